// CRC-32 (the polynomial of zlib and Ethernet), for the lines of the state file.
#pragma once
#include <cstdint>
#include <string_view>

namespace devd {

uint32_t Crc32(std::string_view bytes);

}  // namespace devd
