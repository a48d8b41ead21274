#include "Constants.h"

#include <map>
#include <regex>
#include <stdexcept>

#include "DealWait.h"
#include "ExecCommand.h"
#include "InputFile.h"
#include "Quantities.h"
#include "ReplyReader.h"
#include "TimeLimits.h"

namespace {

const std::map<std::string, std::string>& Constants() {
    static const std::map<std::string, std::string> constants = {
        {"kDefaultTimeout", std::to_string(kDefaultTimeout)},
        {"kMaxTimeoutSeconds", std::to_string(kMaxTimeoutSeconds)},
        {"kDefaultEvery", std::to_string(kDefaultEvery.count())},
        {"kMaxWaitSeconds", std::to_string(kMaxWaitSeconds)},
        {"kMaxEverySeconds", std::to_string(kMaxEverySeconds)},
        {"kMaxReply", Mebibytes(kMaxReply)},
        {"kMaxArgument", WithThousands(kMaxArgument)},
        {"kMaxInputFileBytes", Mebibytes(kMaxInputFileBytes)},
    };
    return constants;
}

}  // namespace

std::string WithConstants(const std::string& text) {
    static const std::regex placeholder(R"(@\{(k[A-Za-z]+)\})");
    std::string filled;
    auto from = text.cbegin();
    for (std::sregex_iterator it(text.begin(), text.end(), placeholder), end; it != end; ++it) {
        const auto found = Constants().find((*it)[1]);
        if (found == Constants().end()) throw std::runtime_error("no constant " + (*it)[1].str());
        filled.append(from, (*it)[0].first).append(found->second);
        from = (*it)[0].second;
    }
    return filled.append(from, text.cend());
}
