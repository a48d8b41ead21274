#include "PlainBytes.h"

namespace {

bool IsPlain(unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

}  // namespace

std::size_t PlainBytesEndByteByByte(std::string_view text, std::size_t from) {
    while (from < text.size() && IsPlain(static_cast<unsigned char>(text[from]))) ++from;
    return from;
}
