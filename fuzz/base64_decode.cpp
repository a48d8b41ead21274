// base64_decode: any text, and the encoding of any bytes.
#include "FuzzCheck.h"
#include "base64.h"

namespace {

const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Standard encoding through a bit accumulator, with or without padding.
std::string Encode(const std::string& bytes, bool pad) {
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (unsigned char byte : bytes) {
        bits = (bits << 8) | byte;
        for (count += 8; count >= 6; count -= 6) out += kAlphabet[(bits >> (count - 6)) & 63];
    }
    if (count > 0) out += kAlphabet[(bits << (6 - count)) & 63];
    while (pad && out.size() % 4 != 0) out += '=';
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string input = TextOf(data, size);

    // Decoding stops at the first byte outside the alphabet and never grows.
    const std::string decoded = base64_decode(input);
    const std::size_t stop = input.find_first_not_of(kAlphabet);
    const std::size_t scanned = stop == std::string::npos ? input.size() : stop;
    FUZZ_REQUIRE(decoded == base64_decode(input.substr(0, scanned)));
    FUZZ_REQUIRE(decoded.size() == scanned / 4 * 3 + (scanned % 4 ? scanned % 4 - 1 : 0));

    // The wide blocks decode what the table does, over the text itself too.
    std::string table(input.size() / 4 * 3 + 2, '\0');
    table.resize(base64_decode_by_table(input, &table[0]));
    FUZZ_REQUIRE(decoded == table);
    std::string inPlace = input;
    inPlace.resize(base64_decode(inPlace, &inPlace[0]));
    FUZZ_REQUIRE(decoded == inPlace);

    // A valid encoding gives the bytes back, padded or not.
    FUZZ_REQUIRE(base64_decode(Encode(input, true)) == input);
    FUZZ_REQUIRE(base64_decode(Encode(input, false)) == input);
    return 0;
}
