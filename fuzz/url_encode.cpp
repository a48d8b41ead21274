// url_encode: only unreserved bytes and "%XX" triplets, decoding back to the input.
#include "FuzzCheck.h"
#include "urlEncode.h"

namespace {

// Written-out ranges keep the answer independent of the locale; bytes above 0x7F match none of
// them.
bool IsUnreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~';
}

// Lower-case digits give -1, so "%2f" fails the check although it would decode to the same byte as
// "%2F".
int UpperHexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string input = TextOf(data, size);
    const std::string encoded = url_encode(input);
    std::string decoded;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != '%') {
            FUZZ_REQUIRE(IsUnreserved(encoded[i]));
            decoded += encoded[i];
            continue;
        }
        // Ensures both digits exist before they are read; an output ending in "%4" fails here.
        FUZZ_REQUIRE(i + 2 < encoded.size());
        const int high = UpperHexValue(encoded[i + 1]);
        const int low = UpperHexValue(encoded[i + 2]);
        FUZZ_REQUIRE(high >= 0 && low >= 0);
        const char byte = static_cast<char>(high * 16 + low);
        FUZZ_REQUIRE(!IsUnreserved(byte));  // unreserved bytes are never encoded
        decoded += byte;
        // Skips the two digits; the loop's own step then passes the percent sign.
        i += 2;
    }
    FUZZ_REQUIRE(decoded == input);
    return 0;
}
