// Prints the command table for the packaging tests, so that the completions
// and the man page are held against what the client runs by.
//   velk-commands groups    "<group> <command>" for every command, in order
//   velk-commands options   "<group> <command>\t<spelling>" for every option
//                           spelling of every command (but those accepted
//                           without effect), and "\t<spelling>" for the
//                           global ones
//   velk-commands lines     "<name>\t<argument>\t..." for every line of
//                           TableLines: each way the table runs a command
//   velk-commands completion SHELL TEMPLATE
//                           the completion of velk-cli for bash, zsh or fish:
//                           TEMPLATE, the shell's glue, with its line
//                           "@VELK_TABLE@" replaced by CompletionRecords
//   velk-commands constants TEMPLATE
//                           TEMPLATE with each @{kName} written as the
//                           program writes that constant, and
//                           @{DealSubcommands} as the table's list (the
//                           man page)
#include <fstream>
#include <iostream>
#include <sstream>

#include "Commands.h"
#include "CompletionTable.h"
#include "Constants.h"
#include "TableLines.h"

namespace {

// fish has no here-document: each record is one quoted word.
std::string FishQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "'";
}

// The records as the shell's glue reads them: a here-document that bash and
// zsh read into _velk_cli_table, or fish's list __velk_cli_table.
void PrintTable(const std::string& shell) {
    const std::vector<std::string> records = CompletionRecords();
    if (shell == "fish") {
        std::cout << "set -g __velk_cli_table";
        for (const std::string& record : records) std::cout << " \\\n    " << FishQuoted(record);
        std::cout << "\n";
        return;
    }
    std::cout << "IFS= read -r -d '' _velk_cli_table <<'VELK_TABLE'\n";
    for (const std::string& record : records) std::cout << record << "\n";
    std::cout << "VELK_TABLE\n";
}

int PrintCompletion(const std::string& shell, const char* templatePath) {
    std::ifstream in(templatePath);
    if (!in) {
        std::cerr << "velk-commands: cannot read " << templatePath << "\n";
        return 1;
    }
    bool placed = false;
    for (std::string line; std::getline(in, line);) {
        if (line == "@VELK_TABLE@") {
            PrintTable(shell);
            placed = true;
        } else {
            std::cout << line << "\n";
        }
    }
    if (!placed) std::cerr << "velk-commands: no @VELK_TABLE@ line in " << templatePath << "\n";
    return placed ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    if (what == "groups") {
        for (const Command& command : CommandTable()) std::cout << command.words() << "\n";
    } else if (what == "options") {
        for (const Option& option : GlobalOptions())
            for (const std::string& spelling : option.spellings()) std::cout << "\t" << spelling << "\n";
        for (const Command& command : CommandTable())
            for (const CommandOption& entry : command.options)
                if (entry.option.kind != OptionKind::kIgnored)
                    for (const std::string& spelling : entry.option.spellings())
                        std::cout << command.words() << "\t" << spelling << "\n";
    } else if (what == "lines") {
        for (const TableLine& line : TableLines()) {
            std::cout << line.name;
            for (const std::string& arg : line.args) std::cout << "\t" << arg;
            std::cout << "\n";
        }
    } else if (what == "constants" && argc == 3) {
        std::ifstream in(argv[2]);
        std::stringstream text;
        text << in.rdbuf();
        if (!in) {
            std::cerr << "velk-commands: cannot read " << argv[2] << "\n";
            return 1;
        }
        std::cout << WithConstants(text.str());
    } else if (what == "completion" && argc == 4) {
        if (const int failed = PrintCompletion(argv[2], argv[3])) return failed;
    } else {
        std::cerr << "usage: velk-commands groups|options|lines|constants TEMPLATE|completion SHELL TEMPLATE\n";
        return 2;
    }
    return std::cout.flush() ? 0 : 1;
}
