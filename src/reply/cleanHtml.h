#pragma once
#include <string>

// The text of the first "<pre>" element with every tag removed; a text
// without "<pre>" yields the whole text with its tags removed. Linear time.
std::string cleanup_html(const std::string& encoded_string);
