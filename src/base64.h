#pragma once
#include <string>

// Decodes standard base64 up to the first "=" or the first byte outside the
// alphabet; never fails, bad input only shortens the result.
std::string base64_decode(const std::string& encoded_string);
