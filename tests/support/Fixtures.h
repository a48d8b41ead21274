#pragma once
#include <fstream>
#include <sstream>
#include <string>

// A file under tests/fixtures, byte for byte.
inline std::string ReadFixture(const std::string& relative) {
    std::ifstream in(std::string(VELK_FIXTURES) + "/" + relative, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
