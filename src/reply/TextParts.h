#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// Large texts made and handed on in parts, never held whole: each part is at
// most about kTextPart bytes and splits no UTF-8 sequence, so that whatever
// takes the parts (the terminal's filter, the JSON escaping) reads them as
// it would read the whole.

using Put = std::function<void(std::string_view part)>;

constexpr std::size_t kTextPart = std::size_t{1} << 16;

// Text appended in pieces of any size, handed on to put once it is large.
class PartWriter {
public:
    explicit PartWriter(const Put& put);
    // Where the pieces are appended.
    std::string& text() { return text_; }
    // Hands on what is held once it is large, but for a sequence it cuts off.
    void partDone();
    // Appends text, or hands it on as it is after what is held when it is
    // large: it must split no sequence then.
    void add(std::string_view text);
    // Hands on what is held.
    void finish();

private:
    void handOn(std::size_t upTo);

    const Put& put_;
    std::string text_;
};

// base64 decoded in parts.
void PutDecoded(std::string_view base64, const Put& put);
// The same, then cleaned as cleanup_html cleans it: the decoded text is
// gone over twice, once to find where the cleaning cuts it, once to write.
void PutCleaned(std::string_view base64, const Put& put);
