/*
 * Builds a command's words for messages and searches its options in the order of its row.
 */
#include "CommandRow.h"

#include "ProgramName.h"

std::string Command::words() const { return std::string(group) + " " + name; }

std::string Command::seeHelp() const { return std::string("see ") + kProgramName + " " + words() + " --help"; }

std::vector<std::string> Command::spellings() const {
    std::vector<std::string> all;
    for (const CommandOption& entry : options)
        for (std::string& spelling : entry.option.spellings()) all.push_back(std::move(spelling));
    return all;
}

// The pointer leads into this row's own options, so it is good only while that vector stays
// unchanged.
const Option* Command::find(const std::string& spelling) const {
    for (const CommandOption& entry : options)
        if (entry.option.spelled(spelling)) return &entry.option;
    return nullptr;
}
