/*
 * Lets a caller name an option by whichever spelling it likes: the command's row supplies the full
 * list of spellings, and the one reading of the line is asked about each.
 */
#include "CommandCall.h"

#include <stdexcept>

#include "CommandRow.h"

const Option& CommandCall::option(const char* spelling) const {
    const Option* found = command.find(spelling);
    // A spelling that the table lacks is a slip in the program, not in the input.
    if (!found) throw std::logic_error(command.words() + " has no option " + spelling);
    return *found;
}

bool CommandCall::has(const char* spelling) const {
    for (const std::string& each : option(spelling).spellings())
        if (reading.has(each)) return true;
    return false;
}

std::vector<std::optional<std::string>> CommandCall::values(const char* spelling) const {
    std::vector<std::optional<std::string>> found;
    // A spelling that is not given keeps its place as an empty entry, so the list stays in the
    // spellings' order, by which WinningValue picks.
    for (const std::string& each : option(spelling).spellings()) found.push_back(reading.value(each));
    return found;
}

std::string CommandCall::value(const char* spelling) const { return WinningValue(values(spelling)); }

const char* CommandCall::word() const { return command.name; }
