// The help screens that users read agree with the command table that the
// client runs by: every option a screen lists is its command's, and every
// option of a command stands on its screen.
#include <gtest/gtest.h>

#include <sstream>

#include <regex>
#include <set>
#include <string>

#include "Commands.h"
#include "help.h"

namespace {

using Spellings = std::set<std::string>;

// What a screen lists: "-r|--refund" on an indented line, or an indented
// "--debug" alone.
Spellings Listed(const std::string& screen) {
    static const std::regex pair(R"(^ +(-[a-z])\|(--[a-z_-]+))");
    static const std::regex single(R"(^  (--[a-z]+))");
    Spellings found;
    std::size_t start = 0;
    while (start < screen.size()) {
        std::size_t end = screen.find('\n', start);
        if (end == std::string::npos) end = screen.size();
        const std::string line = screen.substr(start, end - start);
        std::smatch m;
        if (std::regex_search(line, m, pair)) {
            found.insert(m[1]);
            found.insert(m[2]);
        } else if (std::regex_search(line, m, single)) {
            found.insert(m[1]);
        }
        start = end + 1;
    }
    return found;
}

// A command's options as its screen shows them: the help switch, older
// spellings and the options added since the screen was fixed are not listed.
Spellings Shown(const Command& command) {
    Spellings shown;
    for (const CommandOption& entry : command.options) {
        if (entry.option.kind == OptionKind::kHelp || !entry.option.onHelpScreen) continue;
        for (const char* spelling : {entry.option.shortName, entry.option.longName})
            if (spelling) shown.insert(spelling);
    }
    return shown;
}

// The fixed global screen leaves out the options added since.
Spellings ShownGlobally() {
    Spellings shown;
    for (const Option& option : GlobalOptions())
        if (option.onHelpScreen && option.longName != std::string(kJsonOption) &&
            option.longName != std::string(kTimeoutOption))
            shown.insert(option.longName);
    return shown;
}

TEST(CommandTable, EachScreenListsExactlyItsCommandsOptions) {
    for (const Command& command : CommandTable())
        for (const bool russian : {false, true}) {
            SCOPED_TRACE(command.words() + (russian ? " (ru)" : " (en)"));
            EXPECT_EQ(Listed(HelpText(command.help, russian)), Shown(command));
        }
}

TEST(CommandTable, GlobalScreenListsTheGlobalOptions) {
    for (const bool russian : {false, true}) EXPECT_EQ(Listed(HelpText(kGlobalHelp, russian)), ShownGlobally());
}

// The global screen lists every command of the table, in its order, in
// both languages, and no other.
TEST(CommandTable, GlobalScreenListsEveryCommand) {
    std::vector<std::string> table;
    for (const Command& command : CommandTable()) table.push_back("velk-cli " + command.words());
    for (const bool russian : {false, true}) {
        std::vector<std::string> listed;
        std::istringstream screen(HelpText(kGlobalHelp, russian));
        for (std::string line; std::getline(screen, line);) {
            const std::size_t at = line.find("velk-cli ");
            if (at == std::string::npos || line.compare(0, at, std::string(at, ' ')) != 0 || at == 0) continue;
            std::istringstream words(line.substr(at));
            std::string program, group, name;
            words >> program >> group >> name;
            listed.push_back(program + " " + group + " " + name);
        }
        EXPECT_EQ(listed, table) << (russian ? "ru" : "en");
    }
}

// Each group of the table's commands has its row, with what the completions
// say of it.
TEST(CommandTable, EveryGroupIsDescribed) {
    std::set<std::string> groups;
    for (const Command& command : CommandTable()) groups.insert(command.group);
    std::set<std::string> described;
    for (const Group& group : GroupTable())
        if (group.description && *group.description) described.insert(group.word);
    EXPECT_EQ(described, groups);
}

// Dispatch tries the table in order; a second row with the same words, or a
// spelling used twice in one row, would never be reached.
TEST(CommandTable, WordsAndSpellingsAreUnique) {
    std::set<std::string> words;
    for (const Command& command : CommandTable()) {
        EXPECT_TRUE(words.insert(command.words()).second) << command.words();
        Spellings spellings;
        for (const CommandOption& entry : command.options)
            for (const std::string& spelling : entry.option.spellings())
                EXPECT_TRUE(spellings.insert(spelling).second) << command.words() << " " << spelling;
    }
}

}  // namespace
