/*
 * Flattens the command table into tab-separated records for the shell completions. Descriptions
 * come from the table where it has them and are otherwise searched for in the text of the English
 * help screens, so the layout of those screens matters here: indentation, wide gaps and the line
 * that follows an entry decide what is found. A text that can't be found becomes an empty
 * description, not an error.
 */
#include "CompletionTable.h"

#include <regex>
#include <sstream>

#include "Commands.h"

namespace {

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string> LinesOf(const char* screen) {
    std::vector<std::string> lines;
    std::istringstream in(screen);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The text a screen gives an option spelling: on the option's line after a
// wide gap, or on the next line; "" when the screen does not list it.
std::string ScreenSays(const char* screen, const std::string& spelling) {
    // An option line is indented and starts with a long spelling, with or without a short one and
    // a bar before it; the outer group takes both.
    static const std::regex option(R"(^ +((-[a-z]\|)?--[a-z_-]+))");
    static const std::regex gap(R"(  +([^ ].*)$)");
    const std::vector<std::string> lines = LinesOf(screen);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::smatch m;
        if (!std::regex_search(lines[i], m, option)) continue;
        // Bars at both ends make the search match whole spellings only: in "|-m|--message|",
        // "|--mess|" is not found.
        const std::string spellings = "|" + m[1].str() + "|";
        if (spellings.find("|" + spelling + "|") == std::string::npos) continue;
        const std::string rest = Trimmed(lines[i]);
        std::smatch text;
        // A gap is two spaces or more, so in "--every TIME   how often" the single space before
        // TIME doesn't count and the text is "how often". The line was trimmed first, or its
        // indentation would pass for the gap.
        if (std::regex_search(rest, text, gap)) return Trimmed(text[1]);
        return i + 1 < lines.size() ? Trimmed(lines[i + 1]) : "";
    }
    return "";
}

// What the global screen says of a command: the line under its usage line.
std::string GlobalScreenSays(const Command& command) {
    const std::vector<std::string> lines = LinesOf(kGlobalHelp.en);
    const std::string usage = "velk-cli " + command.words();
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string line = Trimmed(lines[i]);
        // The added space lets arguments follow the command but keeps a longer word that merely
        // begins the same from matching.
        if (line == usage || line.rfind(usage + " ", 0) == 0) return Trimmed(lines[i + 1]);
    }
    return "";
}

std::string Record(const std::string& context, const std::string& word, const char* what, const std::string& said) {
    return context + "\t" + word + "\t" + what + "\t" + said;
}

const char* What(const Option& option) {
    // Tested first, so that a message option is never reported as a plain value.
    if (option.kind == OptionKind::kMessage) return "text";
    if (!option.takesValue()) return "switch";
    return option.values && option.values->file ? "file" : "value";
}

std::string Said(const Option& option, const std::string& spelling, const char* screen) {
    if (!option.description.empty()) return option.description;
    std::string said = ScreenSays(screen, spelling);
    // A long spelling says what its short one says.
    if (said.empty() && option.shortName) said = ScreenSays(screen, option.shortName);
    return said;
}

bool IsGlobal(const std::string& spelling) {
    for (const Option& option : GlobalOptions())
        if (option.spelled(spelling)) return true;
    return false;
}

void AddCommand(const Command& command, std::vector<std::string>& records) {
    const std::string context = std::string(command.group) + "/" + command.name;
    for (const CommandOption& entry : command.options) {
        const Option& option = entry.option;
        if (option.kind == OptionKind::kIgnored) continue;
        for (const std::string& spelling : option.spellings()) {
            const std::string said = Said(option, spelling, command.help.en);
            // A spelling that is also global already has its kind in the "global" records, so here
            // it adds only this command's description.
            records.push_back(Record(context, spelling, IsGlobal(spelling) ? "said" : What(option), said));
            if (!option.values) continue;
            // Value words go one context deeper, under each spelling of the option, so they are
            // found whichever spelling was typed.
            for (const auto& [word, means] : option.values->words)
                records.push_back(Record(context + "/" + spelling, word, "choice", means));
        }
    }
}

}  // namespace

std::vector<std::string> CompletionRecords() {
    std::vector<std::string> records;
    for (const Group& group : GroupTable()) records.push_back(Record(".", group.word, "group", group.description));
    for (const Command& command : CommandTable())
        records.push_back(Record(command.group, command.name, "command", GlobalScreenSays(command)));
    for (const Option& option : GlobalOptions())
        for (const std::string& spelling : option.spellings())
            records.push_back(Record("global", spelling, What(option), Said(option, spelling, kGlobalHelp.en)));
    for (const Command& command : CommandTable()) AddCommand(command, records);
    return records;
}
