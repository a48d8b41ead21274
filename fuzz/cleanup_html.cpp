// cleanup_html against the plain erase-and-rescan reading of its rules.
#include "FuzzCheck.h"
#include "cleanHtml.h"

namespace {

std::string EraseAndRescan(std::string text) {
    const std::size_t open = text.find("<pre>");
    const std::size_t close = text.find("</pre>");
    if (open != std::string::npos) {
        const std::size_t from = open + 5;
        // A closing tag ahead of the opening one is ignored: "</pre>a<pre>b" has from 12 and close
        // 0, so the rest, "b", is kept.
        text = close != std::string::npos && close >= from ? text.substr(from, close - from) : text.substr(from);
    }
    // The index moves only when nothing was erased. In "a<b>c" the erase at 1 leaves "ac", and "c"
    // is looked at next.
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t end = text[i] == '<' ? text.find('>', i) : std::string::npos;
        if (end == std::string::npos)
            ++i;
        else
            text.erase(i, end - i + 1);
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string input = TextOf(data, size);
    const std::string cleaned = cleanup_html(input);
    // No complete tag is left: no ">" follows any "<".
    const std::size_t lt = cleaned.find('<');
    FUZZ_REQUIRE(lt == std::string::npos || cleaned.find('>', lt) == std::string::npos);
    FUZZ_REQUIRE(cleaned == EraseAndRescan(input));
    FUZZ_REQUIRE(cleanup_html(cleaned) == cleaned);

    // In parts of a size the input picks, as a stream is cleaned, and in place.
    const std::size_t part = 1 + (size > 0 ? data[0] % 80 : 0);
    HtmlCuts cuts;
    for (std::size_t at = 0; at < size; at += part) cuts.see(std::string_view(input).substr(at, part));
    HtmlCleaner cleaner(cuts.done());
    std::string inParts;
    for (std::size_t at = 0; at < size; at += part) cleaner.clean(std::string_view(input).substr(at, part), inParts);
    FUZZ_REQUIRE(inParts == cleaned);
    std::string over = input;
    cleanup_html_in_place(over);
    FUZZ_REQUIRE(over == cleaned);

    // Every way of cleaning 64 bytes at a time that the machine has, whole
    // and in place, as the machine's own way cleans.
    for (HtmlBlocks way : {HtmlBlocks::kRuns, HtmlBlocks::kBytes, HtmlBlocks::kShuffled}) {
        if (!CleanHtmlBlocksBy(way)) continue;
        FUZZ_REQUIRE(cleanup_html(input) == cleaned);
        std::string again = input;
        cleanup_html_in_place(again);
        FUZZ_REQUIRE(again == cleaned);
    }
    if (!CleanHtmlBlocksBy(HtmlBlocks::kShuffled)) CleanHtmlBlocksBy(HtmlBlocks::kRuns);
    return 0;
}
