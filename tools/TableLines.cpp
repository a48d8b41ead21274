/*
 * Turns the command table into complete argument lists, in table order, so that a caller can go
 * through each way of running a command without a list of its own.
 */
#include "TableLines.h"

#include "Commands.h"

std::string TableCommandsOf(const std::string& group) {
    std::string words;
    // An unknown group matches nothing and gives "".
    for (const Command& command : CommandTable())
        if (group == command.group) words += std::string(words.empty() ? "" : ", ") + command.name;
    return words;
}

std::vector<TableLine> TableLines() {
    std::vector<TableLine> lines;
    for (const Command& command : CommandTable()) {
        std::vector<std::string> args = {command.group, command.name};
        args.insert(args.end(), command.example.begin(), command.example.end());
        lines.push_back({command.words(), command.name, args});
        for (const CommandOption& entry : command.options) {
            if (!entry.action) continue;
            std::vector<std::string> withAction = args;
            // Position 2 is just after the group and the command word, so the option comes before
            // the example's arguments: "account", "status", "--info", then the rest.
            withAction.insert(withAction.begin() + 2, entry.option.longName);
            lines.push_back({command.words() + " " + entry.option.longName, command.name, withAction});
        }
    }
    return lines;
}
