#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "Outcome.h"

// What --json prints: one line of JSON per run.

// The reply as one line, in one pass and without a tree (CompactJson):
// members in the daemon's order, numbers as the daemon wrote them, a text
// "payload" replaced by its decoded form, written compactly with UTF-8 kept.
// Bytes that are not valid UTF-8 become U+FFFD. It is made as it is written,
// in parts (a piece of the outcome), and never held whole: the reply must
// have been read whole first (by ParseReply or by a scan of CompactJson), so
// that the line cannot turn out unreadable once a part of it is out.
Piece ReplyLinePiece(PayloadForm form);
// The same line held whole; a reply that is not JSON throws InvalidResponse.
std::string ReplyJsonLine(const std::string& reply, PayloadForm form);

// The elements of a list reply at the given places, as one line, the same
// way.
Piece ElementsLinePiece(std::vector<std::size_t> places);
std::string ElementsJsonLine(const std::string& reply, const std::vector<std::size_t>& places);

// The line that stands in the reply already.
Piece StretchesLinePiece(JsonStretches line);

// {"error":"<line>"} and a line end; with a reason, {"error":...,"reason":...}.
std::string ErrorJsonLine(const std::string& line, const std::string& reason = "");
