#include "help.h"

#include <cstdlib>
#include <cstring>

const char* GetEnv(const char* tag, const char* def) {
    const char* value = std::getenv(tag);
    return value ? value : def;
}

bool IsRuLang() {
    const char* lang = GetEnv("LANG", nullptr);
    return lang != nullptr && std::strcmp(lang, "ru_RU.UTF-8") == 0;
}

std::string HelpText(const HelpScreen& screen, bool isRussian) {
    return std::string(isRussian ? screen.ru : screen.en) + "\n";
}

Outcome show_help(bool isRulang) { return {HelpText(kGlobalHelp, isRulang), 0}; }
