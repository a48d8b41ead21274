#pragma once
#include <functional>
#include <string>

// Text as it may reach a terminal, so that a daemon cannot move the cursor,
// retitle the window, reorder what is shown or fake output: each of these
// becomes one "?":
//   - a control character but line end and tab: C0, DEL, and C1 in UTF-8;
//   - a byte 0x80..0x9F that is not part of valid UTF-8 (C1 on a terminal
//     that reads 8-bit controls, CSI among them);
//   - a code point that shows nothing itself (IsInvisible: bidirectional
//     marks, embeddings and isolates, zero-width spaces, fillers, tags), and
//     the separators U+2028 and U+2029.
// Other bytes that are not valid UTF-8 stay as they are.
std::string ForTerminal(const std::string& text);

// ForTerminal, tabs and line ends shown as "?" too: a text that must stay on
// one row.
std::string ForOneRow(const std::string& text);

// The same text handed to write in pieces of at most 64 KiB, so that a large
// text is not held twice; stops at the first piece write refuses (false).
void ForTerminalInPieces(const std::string& text, const std::function<bool(const std::string& piece)>& write);
