#pragma once
#include <functional>
#include <string>
#include <string_view>

// Decodes standard base64 up to the first "=" or the first byte outside the
// alphabet; never fails, bad input only shortens the result.
std::string base64_decode(const std::string& encoded_string);
// The same for text that lies inside a larger one, which is not copied.
std::string base64_decode(std::string_view encoded);
// The same, appended to out.
void base64_decode(std::string_view encoded, std::string& out);
// The same, written at out, which may be the text itself or lie before it
// (the decoding never overtakes the reading); returns how many bytes it wrote.
std::size_t base64_decode(std::string_view encoded, char* out);
// The same with the table alone, 4 characters at a time: what the wide
// blocks of the above are held to, and where they leave off.
std::size_t base64_decode_by_table(std::string_view encoded, char* out);
// The same in parts: each part of at most partSize characters (a multiple
// of 4) is decoded onto the end of held, then take looks at held and erases
// what it is done with; what it leaves stays before the next part. A long
// text is so never held decoded.
void base64_decode_in_parts(std::string_view encoded, std::size_t partSize, std::string& held,
                            const std::function<void()>& take);
