#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ReplySpan.h"
#include "TextParts.h"

class ArrivingText;

// Deeper values are refused: writing one out recurses once per level.
constexpr int kMaxReplyDepth = 512;

// A JSON text copied in one pass into the compact form the JSON library
// writes: no white space, members in the order they come (a repeated name
// stays repeated), strings written as the library writes them (JsonEscape),
// and every number exactly as it was written, so that none is rounded. No
// tree is built: the copy costs the output and little more.
//
// The text is checked as the library reads it (UTF-8 in strings, escapes,
// number forms, a byte order mark at the start, nothing after the value;
// a number too large for a double is refused as the library refuses it).
// A text it would not read throws NotJsonResponse(); one nested
// deeper than kMaxReplyDepth, InvalidResponse("nested too deeply").

// What a text "payload" member of a top-level object becomes, from its text
// (JSON escapes undone): the call appends it to out, where it is then
// escaped in place. The view lasts for the call only.
using PayloadText = std::function<void(std::string_view text, std::string& out)>;

// Appends the compact form of text to out; with payload, each text
// "payload" member of a top-level object holds payload(its text) instead.
// Returns where those texts stand in out, as written there.
std::vector<std::pair<std::size_t, std::size_t>> AppendCompact(const std::string& text, std::string& out,
                                                               const PayloadText& payload = {});

// The compact form written over text itself, which becomes it, with no
// second copy, for a text whose value is no object (an object's payload
// grows when it is decoded); false, and text untouched, for an object. A
// text it would not read throws as above, and is then left written over in
// part.
bool CompactInPlace(std::string& text);

// Appends the elements of the top-level array at the given places, in that
// order, as one compact array. The whole text is checked all the same. A
// place past the end, or places in a text that is no array, throw
// InvalidResponse; no places make "[]" whatever the value.
void AppendCompactElements(const std::string& text, const std::vector<std::size_t>& places, std::string& out);

// AppendCompact written in parts as it is made, never held whole: each text
// "payload" member of a top-level object holds what payload hands to its
// part callback, in parts that split no UTF-8 sequence, each escaped as it
// comes. A text it would not read throws as above once part of it has been
// handed on: check the text first (AppendCompact with a payload that writes
// nothing is that check).
using PayloadParts = std::function<void(std::string_view text, const Put& part)>;
void PutCompact(const std::string& text, const PayloadParts& payload, const Put& put);

// AppendCompactElements written in parts as it is made, for places in
// ascending order without repeats, of a text already checked.
void PutCompactElements(const std::string& text, const std::vector<std::size_t>& places, const Put& put);

// The elements of a top-level list read one at a time, with no tree: each
// one's kind, its stretch of the text, and for an object what is read of
// its members named in names (a repeated name's last value). The text is
// checked as AppendCompact checks it, each element as it ends, before each
// sees it; its depth as it goes.
enum class RecordKind { kObject, kNull, kOther };
struct RecordMembers {
    std::vector<std::string_view> names;
    std::size_t compact = 0;  // the first this many get their compact forms
};
struct MemberRead {
    bool present = false;
    ReplySpan value;      // where it stands in the text
    bool asIs = false;    // no white space or escape in it: its text is its compact form
    std::string compact;  // when asked for
};
using EachRecord = std::function<void(RecordKind kind, const std::vector<MemberRead>& members, ReplySpan element)>;
struct ListRead {
    // How many elements: none for null, nothing for any other value that is
    // no list.
    std::optional<std::size_t> count;
    ReplySpan value;        // where the value stands, white space around it left out
    bool compact = false;   // it stands there in its compact form already
    bool cutShort = false;  // a NUL byte ends the text before its end
};
ListRead ForEachRecord(const std::string& text, const RecordMembers& names, const EachRecord& each);
// The same for a text read as it comes, on the thread that reads it: each
// element is seen once it has come whole, and the text is read to its end
// (what came of it when it did not come whole).
ListRead ForEachArrivingRecord(ArrivingText& text, const RecordMembers& names, const EachRecord& each);
