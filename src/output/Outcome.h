#pragma once
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Failure.h"
#include "ReplySpan.h"

// How a reply's text "payload" member appears in its --json line: decoded
// from base64, or also cleaned to the text of its "<pre>" element.
enum class PayloadForm { kDecoded, kCleaned };

// A --json line that stands in the reply already, in its compact form: the
// stretches one after the other, or as the elements of a list.
struct JsonStretches {
    std::vector<ReplySpan> stretches;
    bool asList = false;
};

// The --json line of an outcome that came from a reply, which the half has
// read whole (by ParseReply or a scan of CompactJson): the line is made as
// it is written, and nothing in it can turn out unreadable then.
struct JsonView {
    PayloadForm form = PayloadForm::kDecoded;
    // Only these elements of a list reply; absent: the whole reply.
    std::optional<std::vector<std::size_t>> places = std::nullopt;
    // The line as it stands in the reply (places and form then unread).
    std::optional<JsonStretches> stretches = std::nullopt;
};

// A text of the --debug block: its own, or the reply itself (kTheReply),
// which is not copied for it.
using DebugPart = std::optional<std::string>;
inline const DebugPart kTheReply = std::nullopt;

// The parts of the --debug block that a reply half decides.
struct DebugView {
    bool success = true;
    DebugPart result = kTheReply;
    DebugPart payload = kTheReply;
    // The payload shown is the outcome's own text, without its last line end:
    // it is copied only when the block is shown.
    bool payloadIsText = false;
    // The payload shown is the outcome's decoded head, as it was decoded,
    // before it was cleaned, and then payloadEnd: the payload as the daemon
    // sent it, whatever the text around it prints.
    bool payloadIsHead = false;
    std::string payloadEnd = {};
};

// Makes a text from the reply as it is written, handing it to put in parts.
using MadeText = std::function<void(const std::string& reply, const std::function<void(std::string_view)>& put)>;

// A piece of what an outcome prints before or after its text: a text of its
// own, or what the outcome holds, which is copied never: the reply (--debug
// may show it twice), a stretch of the reply's base64 decoded (and cleaned)
// as it is written, the outcome's text without its last line end, or a text
// made from the reply as it is written.
struct Piece {
    enum class Of { kOwn, kReply, kDecoded, kCleaned, kTextLine, kMade };
    std::string text = {};
    Of of = Of::kOwn;
    ReplySpan span = {};  // kDecoded, kCleaned: the base64
    MadeText made = {};   // kMade
};
using Pieces = std::vector<Piece>;
inline Piece ReplyPiece() { return {"", Piece::Of::kReply}; }
inline Piece DecodedPiece(ReplySpan base64) { return {"", Piece::Of::kDecoded, base64}; }
inline Piece TextLinePiece() { return {"", Piece::Of::kTextLine}; }
inline Piece MadePiece(MadeText made) { return {"", Piece::Of::kMade, {}, std::move(made)}; }
// Hands the pieces to put one after the other, with the reply and the text in
// place; a decoded stretch comes in parts of at most 64 KiB, none of which
// splits a UTF-8 sequence.
void ForEachPrinted(const Pieces& pieces, const std::string& reply, const std::string& text,
                    const std::function<void(std::string_view)>& put);
// The pieces as one text.
std::string Flattened(const Pieces& pieces, const std::string& reply, const std::string& text = "");

// What a command prints and the exit code it ends with.
struct Outcome {
    std::string text;
    int code = 0;
    // The daemon answered and refused what was asked ("success": false), which
    // the code above does not always say.
    bool daemonRefused = false;
    // Set: the text is this stretch of the reply's base64, decoded, then
    // text. The road decodes it into the reply's own room when nothing shows
    // the reply after it, and otherwise as it is written: a large payload is
    // never held twice.
    std::optional<ReplySpan> decodedHead = std::nullopt;
    // kCleaned: the decoded head is cleaned as cleanup_html cleans it.
    PayloadForm headForm = PayloadForm::kDecoded;
    // Written before the text and as part of it, made as they are written:
    // a long text that is never held whole.
    Pieces lead = {};
    // --debug lines that come before everything else.
    Pieces preface = {};
    // For an outcome of a reply: what the road adds with --debug and shows
    // with --json. Absent for help screens and other fixed texts.
    std::optional<DebugView> debug = std::nullopt;
    std::optional<JsonView> json = std::nullopt;
    // Written after the text, in order: the --debug block.
    Pieces tail = {};
    // The reply, when a piece shows it.
    std::string reply = {};
    // Why the run went as it did, where the text does not say it: one line
    // for standard error, "" for none.
    std::string reason = {};
};

// The texts one after the other, in room made once: a large text joined
// with "+" would be copied into a buffer of twice its size.
std::string Joined(std::initializer_list<std::string_view> texts);

// All an outcome prints on standard output, in order, once the road has
// delivered it (its decodedHead resolved).
std::string PrintedText(const Outcome& out);
// The text of an outcome that a reply half made from reply, before the road.
std::string TextOf(const Outcome& out, const std::string& reply);
// The pieces of that text before its own: the decoded head, then the lead.
Pieces HeadPieces(const Outcome& out);
