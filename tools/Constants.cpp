/*
 * Fills the placeholders of a template with the program's own constants, so that a text such as
 * the man page follows the code when a limit changes. The table holds each value already formatted
 * as text, and WithConstants looks every placeholder up in it while copying the rest through.
 */
#include "Constants.h"

#include <map>
#include <regex>
#include <stdexcept>

#include "AccountStatus.h"
#include "AddressCheck.h"
#include "Context.h"
#include "DealValues.h"
#include "DealWait.h"
#include "ExecCommand.h"
#include "InputFile.h"
#include "NoCommand.h"
#include "NotJson.h"
#include "Quantities.h"
#include "ReplyReader.h"
#include "Suggest.h"
#include "TimeLimits.h"

namespace {

// Built once, on the first call. A template can use a new constant only after it has an entry
// here.
const std::map<std::string, std::string>& Constants() {
    static const std::map<std::string, std::string> constants = {
        {"kDefaultAddress", kDefaultAddress},
        {"kDefaultTimeout", std::to_string(kDefaultTimeout)},
        {"kMaxTimeoutSeconds", std::to_string(kMaxTimeoutSeconds)},
        {"kDefaultEvery", std::to_string(kDefaultEvery.count())},
        {"kMaxWaitSeconds", std::to_string(kMaxWaitSeconds)},
        {"kMaxEverySeconds", std::to_string(kMaxEverySeconds)},
        // The same bounds as the wait's refusals write them: "1d".
        {"kMaxWaitTime", OffsetText(kMaxWaitSeconds)},
        {"kMaxEveryTime", OffsetText(kMaxEverySeconds)},
        {"kWaitForms", kWaitForms},
        {"kMaxReply", Mebibytes(kMaxReply)},
        {"kMaxArgument", WithThousands(kMaxArgument)},
        {"kMaxInputFileBytes", Mebibytes(kMaxInputFileBytes)},
        {"kShownCharacters", std::to_string(kShownCharacters)},
        {"kFeedbackLimit", std::to_string(kFeedbackLimit)},
        {"kMaxPort", std::to_string(kMaxPort)},
        {"kNearEdits", InWords(kNearEdits)},
        // Not a constant: the table's list, as the message writes it.
        {"DealSubcommands", SubcommandList("deal")},
    };
    return constants;
}

}  // namespace

std::string WithConstants(const std::string& text) {
    // Only letters are allowed in a name: "@{a_b}" or "@{a1}" is no placeholder and stays in the
    // text as it is.
    static const std::regex placeholder(R"(@\{([A-Za-z]+)\})");
    std::string filled;
    // Marks the end of what has been copied so far. For "a @{kMaxPort} b" the loop appends "a "
    // and the value, then moves past the brace, leaving " b" for the last append. Inserted values
    // are not searched again.
    auto from = text.cbegin();
    for (std::sregex_iterator it(text.begin(), text.end(), placeholder), end; it != end; ++it) {
        const auto found = Constants().find((*it)[1]);
        if (found == Constants().end()) throw std::runtime_error("no constant " + (*it)[1].str());
        filled.append(from, (*it)[0].first).append(found->second);
        from = (*it)[0].second;
    }
    return filled.append(from, text.cend());
}
