/*
 * Takes a read line to its outcome: the command's help if asked for, else the action of a given
 * option, else the command's default run. Without a command, a group word that needs one throws,
 * and what remains gets the global help with a reason attached.
 */
#include "Dispatch.h"

#include "Commands.h"
#include "NoCommand.h"
#include "help.h"

namespace {

Outcome Help(const Command& command, bool isRussian) { return {HelpText(command.help, isRussian), 0}; }

}  // namespace

bool HelpAsked(const Command& command, const LineReading& reading) {
    for (const CommandOption& entry : command.options)
        if (entry.option.kind == OptionKind::kHelp)
            for (const std::string& spelling : entry.option.spellings())
                if (reading.has(spelling)) return true;
    return false;
}

CommandCall CallOf(const LineReading& reading, const Context& context, const Command& command) {
    std::vector<CommandCall::Given> options;
    for (const CommandOption& entry : command.options) {
        CommandCall::Given given{entry.option.spellings(), {}};
        // One value for each spelling, in the same order: with "-a shop", the values for -a and
        // --at are "shop" and none.
        for (const std::string& spelling : given.spellings) given.values.push_back(reading.value(spelling));
        options.push_back(std::move(given));
    }
    return CommandCall(context, command.name, reading.input().getLast(), std::move(options));
}

Outcome RunCommandLine(const LineReading& reading, const Context& context) {
    if (const Command* command = reading.command()) {
        if (HelpAsked(*command, reading)) return Help(*command, context.isRussian);
        const CommandCall call = CallOf(reading, context, *command);
        // The order of the row decides, not that of the line: "account status -s -i ADDR" runs the
        // action of -i, which stands first in the table.
        for (const CommandOption& entry : command->options)
            if (entry.action && call.has(entry.option.longName)) return entry.action(call);
        return command->run(call);
    }
    for (const Group& group : GroupTable())
        if (group.needsCommand && NamesWord(reading, group.word)) throw NoSubcommand(group.word, reading);
    Outcome help = show_help(context.isRussian);
    help.reason = UnknownGroupReason(reading);
    return help;
}
