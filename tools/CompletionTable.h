#pragma once
#include <string>
#include <vector>

// What the completions of every shell know, as records of one form:
// "context<TAB>word<TAB>what<TAB>description", where
//   context  "." for the first word, a group word, "group/command", "global" for
//            the global options, or "group/command/spelling" for the value
//            words of that option;
//   what     group, command, switch, value (any value), text (a message
//            text: never read as a word of the line), file, choice (a value
//            word), or said (a description alone, of a word offered as a
//            global option).
// The descriptions are the help screens' own texts where a screen has one.
std::vector<std::string> CompletionRecords();
