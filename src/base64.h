#pragma once
#include <string>
#include <string_view>

// Decodes standard base64 up to the first "=" or the first byte outside the
// alphabet; never fails, bad input only shortens the result.
std::string base64_decode(const std::string& encoded_string);
// The same for text that lies inside a larger one, which is not copied.
std::string base64_decode(std::string_view encoded);
// The same, appended to out.
void base64_decode(std::string_view encoded, std::string& out);
