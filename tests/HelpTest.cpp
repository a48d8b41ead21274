/*
 * Holds the help and version output to its exact text and checks how the language is chosen. The
 * command screens are compared with the command table in both directions: a command needs a
 * fixture in each language, and a file in the fixture directory must belong to a command or to the
 * global screen. The tests of IsRuLang and GetEnv change the environment of the test process,
 * while the others hand their changes to RunCli for the one run. The last tests cover what ends a
 * run early, --version and a search path without curl.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <set>

#include "Fixtures.h"
#include "RunCli.h"
#include "Commands.h"
#include "help.h"

namespace {

std::string Fixture(const std::string& name) { return ReadFixture("help/" + name); }

struct LangCase {
    // std::nullopt stands for a variable that is not set, which is kept apart from one set to the
    // empty text.
    std::optional<std::string> lang;
    bool russian;
};

const LangCase kLangs[] = {
    {std::nullopt, false},  {"", false},
    {"ru_RU.UTF-8", true},  {"ru_RU.utf8", false},
    {"ru_RU", false},       {"ru_RU.UTF-8@euro", false},
    {"RU_ru.UTF-8", false}, {"en_US.UTF-8", false},
};

TEST(IsRuLang, OnlyTheExactValueChoosesRussian) {
    for (const auto& c : kLangs) {
        if (c.lang)
            setenv("LANG", c.lang->c_str(), 1);
        else
            unsetenv("LANG");
        EXPECT_EQ(IsRuLang(), c.russian) << c.lang.value_or("(unset)");
    }
    // The loop ends with LANG set to its last value; it is removed so that later tests in this
    // process do not inherit it.
    unsetenv("LANG");
}

TEST(GetEnv, DefaultOnlyWhenUnset) {
    setenv("VELK_TEST_EMPTY", "", 1);
    // A variable set to nothing still counts as set, so the default "d" must not appear.
    EXPECT_STREQ(GetEnv("VELK_TEST_EMPTY", "d"), "");
    EXPECT_STREQ(GetEnv("VELK_TEST_SURELY_UNSET", "d"), "d");
}

struct ScreenCase {
    std::vector<std::string> args;
    EnvChanges env;
    std::string fixture;
};

// A group without a command, and a command the group does not have, end in the global screen with
// exit code 0. The last two rows show that LANG alone decides: LC_ALL and LANGUAGE point the other
// way and change nothing.
const ScreenCase kGlobalScreens[] = {
    {{}, {}, "GlobalHelp.en.txt"},
    {{"--help"}, {}, "GlobalHelp.en.txt"},
    {{"--debug", "--address", "x:1"}, {}, "GlobalHelp.en.txt"},
    {{"account"}, {}, "GlobalHelp.en.txt"},
    {{"account", "info", "X"}, {}, "GlobalHelp.en.txt"},
    {{}, {{"LANG", "ru_RU.UTF-8"}}, "GlobalHelp.ru.txt"},
    {{"--help"}, {{"LANG", "ru_RU.UTF-8"}, {"LC_ALL", "en_US.UTF-8"}}, "GlobalHelp.ru.txt"},
    {{}, {{"LANG", "en_US.UTF-8"}, {"LC_ALL", "ru_RU.UTF-8"}, {"LANGUAGE", "ru"}}, "GlobalHelp.en.txt"},
};

TEST(GlobalHelp, ByteForByteInBothLanguages) {
    for (const auto& c : kGlobalScreens) {
        const CliRun run = RunCli(c.args, c.env);
        EXPECT_EQ(run.out, Fixture(c.fixture)) << c.fixture;
        EXPECT_EQ(run.code, 0);
        EXPECT_EQ(run.err, "");
    }
}

// "deal create" -> "DealCreateHelp": the fixture of a command's screen.
std::string FixtureName(const Command& command) {
    std::string name;
    for (const char* word : {command.group, command.name}) {
        name += word;
        // Once the word is appended, the size less the word's length is the index of its first
        // letter. For "deal" and "create" that is 10 - 6 = 4, the c that becomes C.
        name[name.size() - std::string(word).size()] = static_cast<char>(std::toupper(word[0]));
    }
    return name + "Help";
}

// Every command of the table has its screen in both languages, byte for byte.
TEST(CommandHelp, EveryCommandOfTheTableHasItsFixtures) {
    for (const Command& command : CommandTable())
        for (const bool russian : {false, true}) {
            const std::string fixture = FixtureName(command) + (russian ? ".ru.txt" : ".en.txt");
            SCOPED_TRACE(fixture);
            EnvChanges env;
            if (russian) env["LANG"] = "ru_RU.UTF-8";
            const CliRun run = RunCli({command.group, command.name, "--help"}, env);
            // Without this check an empty fixture and an empty output would be equal, and the
            // comparison below would pass.
            EXPECT_FALSE(Fixture(fixture).empty()) << "no fixture " << fixture;
            EXPECT_EQ(run.out, Fixture(fixture));
            EXPECT_EQ(run.code, 0);
        }
}

// And every fixture of a screen is one of those, or the global one's.
TEST(CommandHelp, EveryFixtureIsOfACommandOfTheTable) {
    std::set<std::string> screens = {"GlobalHelp"};
    for (const Command& command : CommandTable()) screens.insert(FixtureName(command));
    std::size_t seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(VELK_FIXTURES) + "/help")) {
        const std::string name = entry.path().filename().string();
        // The name is cut at its first dot, so "DealCreateHelp.ru.txt" and "DealCreateHelp.en.txt"
        // both look up "DealCreateHelp".
        EXPECT_EQ(screens.count(name.substr(0, name.find('.'))), 1u) << name << " is of no command";
        ++seen;
    }
    // Two files for each screen: a third language or a missing file shows up here, though each
    // name by itself passed the check above.
    EXPECT_EQ(seen, 2 * screens.size());
}

TEST(GlobalHelp, ScreensEndAsDrawn) {
    auto endsWith = [](const std::string& text, const std::string& end) {
        // The size is compared first because the subtraction is unsigned and would wrap for a text
        // shorter than the end.
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    };
    const std::string en = RunCli({}).out;
    EXPECT_EQ(en.substr(0, 7), "\nUsage:");
    EXPECT_TRUE(endsWith(en, "\n        Leave negative feedback\n\n"));
    const std::string ru = RunCli({}, {{"LANG", "ru_RU.UTF-8"}}).out;
    // The screen closes with eight blanks on the last word's line and a line of eight more. They
    // are part of the expected bytes, so an editor that strips trailing blanks from the fixture
    // breaks the tests.
    EXPECT_TRUE(endsWith(ru, "\xd0\xbe\xd1\x82\xd0\xb7\xd1\x8b\xd0\xb2        \n        \n"));
}

TEST(Version, WinsOverEveryCommand) {
    // The option is found at any of these places, even behind --help, whose screen is then not
    // printed.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--version"}, {"deal", "create", "--version"}, {"account", "status", "--help", "--version"}}) {
        const CliRun run = RunCli(args);
        EXPECT_EQ(run.out, "Version: 1.0.1\n");
        EXPECT_EQ(run.code, 0);
    }
}

TEST(Version, IsMessageTextAfterDashM) {
    // "--version" as a feedback text must not stop the command; with no
    // daemon listening the run ends in the no-response line instead.
    const CliRun run = RunCli({"--address", "127.0.0.1:1", "deal", "cancel", "-m", "--version", "X"});
    EXPECT_EQ(run.out, "No response from the server.\n");
    EXPECT_EQ(run.code, 1);
}

// The check comes before the arguments count for anything: an empty line, --version and -h, which
// need no daemon, all end in the same message and exit code 1.
TEST(StartUpCheck, WithoutCurlEveryCommandLineSaysSo) {
    for (const auto& args : std::vector<std::vector<std::string>>{{}, {"--version"}, {"deal", "status", "-h"}}) {
        for (const std::optional<std::string>& path :
             {std::optional<std::string>("/nonexistent"), std::optional<std::string>("")}) {
            const CliRun run = RunCli(args, {{"PATH", path}});
            EXPECT_EQ(run.out, "curl: not found\n");
            EXPECT_EQ(run.code, 1);
            EXPECT_EQ(run.err, "");
        }
    }
}

}  // namespace
