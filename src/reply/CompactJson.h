#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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
