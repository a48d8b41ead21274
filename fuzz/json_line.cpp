// The --json lines of an arbitrary reply, against the library's own reading
// and writing of it (ReplyReference): the same lines, but for numbers, which
// are kept as the daemon wrote them, and repeated names, which stay repeated.
#include <set>

#include "CompactJson.h"
#include "FuzzCheck.h"
#include "JsonEscape.h"
#include "JsonOutput.h"
#include "OldRoads.h"
#include "ReplyReference.h"

namespace {

// Tells whether a reply holds what the library writes back otherwise: a
// number in another form, or a member name repeated in one object.
class Rewritten : public nlohmann::json_sax<json> {
public:
    static bool In(const std::string& reply) {
        // An integer "-0" comes back as "0"; the reading does not tell it from 0.
        Rewritten found;
        found.any_ = reply.find("-0") != std::string::npos;
        static_cast<void>(json::sax_parse(reply, &found));
        return found.any_;
    }
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t value, const string_t& text) override {
        any_ = any_ || json(value).dump() != text;
        return true;
    }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override {
        names_.emplace_back();
        return true;
    }
    bool key(string_t& name) override {
        any_ = any_ || !names_.back().insert(name).second;
        return true;
    }
    bool end_object() override {
        names_.pop_back();
        return true;
    }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    bool any_ = false;
    std::vector<std::set<std::string>> names_;
};

// The same reading as the library's: a line where it reads the reply, which
// it writes back as the reference; byte for byte unless the reply holds what
// it rewrites. Refused only where the library refuses, or for depth.
template <class Line, class Reference>
void CheckLine(const std::string& reply, Line line, Reference reference) {
    std::optional<std::string> expected;
    try {
        expected = reference(reply);
    } catch (const nlohmann::json::exception&) {}
    try {
        const std::string got = line(reply);
        FUZZ_REQUIRE(expected.has_value());
        FUZZ_REQUIRE(LibraryLine(got) == *expected);
        FUZZ_REQUIRE(got == *expected || Rewritten::In(reply));
    } catch (const Failure& e) {
        FUZZ_REQUIRE(IsInvalidLine(e.what()));
        FUZZ_REQUIRE(!expected.has_value() || NestsTooDeeply(reply));
    }
}

// Places picked by the reply's first byte: every n-th element, and the same
// backwards with the first one twice.
std::vector<std::vector<std::size_t>> PlacesFor(const std::string& reply) {
    const std::size_t step = reply.empty() ? 1 : 1 + static_cast<unsigned char>(reply[0]) % 3;
    std::vector<std::size_t> forward;
    for (std::size_t place = 0; place < 8; place += step) forward.push_back(place);
    std::vector<std::size_t> backward(forward.rbegin(), forward.rend());
    backward.push_back(backward.back());
    return {{}, {0}, forward, backward};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string reply = TextOf(data, size);
    for (const PayloadForm form : {PayloadForm::kDecoded, PayloadForm::kCleaned})
        CheckLine(
            reply, [&](const std::string& r) { return ReplyJsonLine(r, form); },
            [&](const std::string& r) { return ReplyLineForm(r, form == PayloadForm::kCleaned); });
    for (const auto& places : PlacesFor(reply))
        CheckLine(
            reply, [&](const std::string& r) { return ElementsJsonLine(r, places); },
            [&](const std::string& r) { return ElementsLineForm(r, places); });

    // Made as they are written, against the lines held whole.
    for (const PayloadForm form : {PayloadForm::kDecoded, PayloadForm::kCleaned})
        CheckSameRoad(
            reply, [&](const std::string& r) { return ReplyJsonLine(r, form); },
            [&](const std::string& r) { return OldReplyJsonLine(r, form); });
    for (const auto& places : PlacesFor(reply))
        CheckSameRoad(
            reply, [&](const std::string& r) { return ElementsJsonLine(r, places); },
            [&](const std::string& r) { return OldElementsJsonLine(r, places); });

    // Written over itself, the same copy, or the same refusal; an object is
    // left untouched.
    std::optional<std::string> appended;
    try {
        std::string out;
        AppendCompact(reply, out);
        appended = out;
    } catch (const Failure&) {}
    std::string over = reply;
    try {
        if (CompactInPlace(over))
            FUZZ_REQUIRE(appended && over == *appended);
        else
            FUZZ_REQUIRE(over == reply);
    } catch (const Failure&) { FUZZ_REQUIRE(!appended); }

    // Any text as the one member of an error line.
    const ordered_json error = {{"error", reply}};
    FUZZ_REQUIRE(ErrorJsonLine(reply) == error.dump(-1, ' ', false, ordered_json::error_handler_t::replace) + "\n");
    std::string escaped = "{";
    AppendEscaped(reply, escaped);
    FUZZ_REQUIRE(escaped.size() == 1 + EscapedSize(reply));
    std::string inPlace = "{" + reply;
    EscapeInPlace(inPlace, 1, 0);
    FUZZ_REQUIRE(inPlace == escaped);
    return 0;
}
