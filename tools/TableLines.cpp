#include "TableLines.h"

#include "Commands.h"

std::vector<TableLine> TableLines() {
    std::vector<TableLine> lines;
    for (const Command& command : CommandTable()) {
        std::vector<std::string> args = {command.group, command.name};
        args.insert(args.end(), command.example.begin(), command.example.end());
        lines.push_back({command.words(), command.name, args});
        for (const CommandOption& entry : command.options) {
            if (!entry.action) continue;
            std::vector<std::string> withAction = args;
            withAction.insert(withAction.begin() + 2, entry.option.longName);
            lines.push_back({command.words() + " " + entry.option.longName, command.name, withAction});
        }
    }
    return lines;
}
