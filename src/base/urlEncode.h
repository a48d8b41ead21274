#pragma once
#include <string>

// Percent-encodes every byte but ASCII letters, digits and "-_.~", with
// upper-case hex digits.
std::string url_encode(const std::string& value);
