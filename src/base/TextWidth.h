#pragma once
#include <cstddef>
#include <string_view>

// How much of a terminal's line a text takes, in columns: a wide character
// two, a combining mark none, anything else one (a byte that is not UTF-8
// shows as one replacement character).
std::size_t TextWidth(std::string_view text);

// How many bytes of text make its longest start that takes at most columns,
// cut between characters: the marks that combine with the last character
// kept stay with it.
std::size_t FittingLength(std::string_view text, std::size_t columns);
