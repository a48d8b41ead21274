#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// Suggestions for a mistyped word.

// The Levenshtein distance between two texts, counted in characters: a
// well-formed UTF-8 sequence is one character, any other byte one too.
std::size_t EditDistance(const std::string& a, const std::string& b);

// How many edits away a word may be from the one it is taken to mean.
constexpr std::size_t kNearEdits = 2;

// The one candidate within kNearEdits edits of word; nothing when none is, or more
// than one is (a guess between two would mislead).
std::optional<std::string> OnlyNear(const std::string& word, const std::vector<std::string>& candidates);
