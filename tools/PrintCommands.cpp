// Prints the command table for the packaging tests, so that the completions
// and the man page are held against what the client runs by.
//   velk-commands groups    "<group> <command>" for every command, in order
//   velk-commands options   "<group> <command>\t<spelling>" for every option
//                           spelling of every command (but those accepted
//                           without effect), and "\t<spelling>" for the
//                           global ones
//   velk-commands lines     "<name>\t<argument>\t..." for every line of
//                           TableLines: each way the table runs a command
#include <iostream>

#include "Commands.h"
#include "TableLines.h"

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
    } else {
        std::cerr << "usage: velk-commands groups|options|lines\n";
        return 2;
    }
    return std::cout.flush() ? 0 : 1;
}
