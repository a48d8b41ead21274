#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// The text of the first "<pre>" element with every tag removed; a text
// without "<pre>" yields the whole text with its tags removed. Linear time.
std::string cleanup_html(const std::string& encoded_string);
// The same written over the text itself.
void cleanup_html_in_place(std::string& text);

// The same cleaning of a text that comes in parts, in two passes: HtmlCuts
// sees every part once to find where the cleaning cuts the text, then
// HtmlCleaner cleans the same parts in the same order.

// Where the kept stretch begins and ends, and where its last ">" stands:
// a tag is a "<" up to the next ">", and after the last ">" none is.
struct HtmlCutPlaces {
    std::size_t begin = 0, end = 0;
    std::size_t lastClose = std::string::npos;  // npos: no ">" in the stretch
};

class HtmlCuts {
public:
    void see(std::string_view part);
    HtmlCutPlaces done() const;

private:
    // The first place of needle in the text seen, found in this part or
    // across its start (carry holds the bytes before it).
    void find(std::string_view part, std::string_view needle, std::size_t& found) const;

    std::size_t seen_ = 0;
    std::string carry_;
    std::size_t open_ = std::string::npos, close_ = std::string::npos;
    std::size_t lastGt_ = std::string::npos;         // anywhere
    std::size_t lastGtBeforeClose_ = std::string::npos;
};

class HtmlCleaner {
public:
    explicit HtmlCleaner(HtmlCutPlaces places) : places_(places) {}
    // Appends what is kept of the next part to out.
    void clean(std::string_view part, std::string& out);
    // Writes it at out, which may be the part itself or lie before it;
    // returns how many bytes it wrote.
    std::size_t clean(std::string_view part, char* out);

private:
    HtmlCutPlaces places_;
    std::size_t at_ = 0;  // where the part begins in the whole text
    bool inTag_ = false;
};

// How 64 bytes at a time are cleaned: by shuffles (SSSE3, chosen where the
// machine has it), by runs (SSE2), or byte by byte. For the tests, which
// hold each way to the others; false for a way this machine lacks.
enum class HtmlBlocks { kShuffled, kRuns, kBytes };
bool CleanHtmlBlocksBy(HtmlBlocks way);
