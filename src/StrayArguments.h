#pragma once
#include <string>

#include "LineReading.h"

struct Command;
struct Option;

// A word that no option takes and that is not the account or the deal would
// be ignored, and the run would go on without what it meant: "deal complete
// 50 X" completing with the full sum, "-m out of stock X" sending "out".
// For a command whose last token names the account or the deal, throws a
// Failure, before anything is sent, for:
//   - the last token an option or an option's value and one free token
//     before it: that token belongs at the end, and the line with it there
//     is shown;
//   - the last token an option's value and no free token: the value was
//     forgotten, and the account or the deal taken for it;
//   - any free token but the last: "unexpected argument", with a hint to
//     quote a value of several words when it follows the value of one of
//     the command's options.
//   - no free token at all: the account or the deal is missing, and the
//     line's shape is shown; an empty last token: it is empty;
//   - a help or version switch as the value of an option other than the
//     message text: the value was forgotten.
// For a command that names none, any free token is unexpected.
void RefuseStrayArguments(const LineReading& reading, const Command& command);

// "-g | --sum", "--timeout": how a refusal names an option.
std::string OptionNames(const Option& option);
