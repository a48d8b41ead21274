/*
 * Holds the program's command line as data: rows that give a command its words, help screen,
 * options and the lambda that runs it, beside the tables of groups and of the options that belong
 * to no single command. Each table is built inside its function on the first call and handed out
 * by reference afterwards, so pointers to its options can be kept and compared for the rest of the
 * run. The lookups at the end search the global options first and then the commands in table
 * order.
 */
#include "Commands.h"

#include <algorithm>

#include "AccountStatus.h"
#include "CommandCall.h"
#include "AccountUpdate.h"
#include "DealValues.h"
#include "DealWait.h"
#include "Deals.h"

namespace {

using K = OptionKind;

// The rows hold the addresses of these, so they must live as long as the table. A row without one,
// such as deal create, takes no last argument, and RefuseUnknownOptions then checks its final
// token like the others.
const LastArgument kAccountLast{"bitcoin address", "ADDRESS"};
const LastArgument kDealLast{"deal code", "CODE"};

constexpr char kHelpSaid[] = "print this command's help screen";
// It needs no action: RunCommandLine looks for options of kind kHelp before it looks at actions.
const CommandOption kHelp{{"-h", kHelpOption, K::kHelp, nullptr, true, nullptr, kHelpSaid}};
// The account screens answer "--help" alone; "-h", the deal subcommands'
// help switch, is accepted there but does nothing.
const CommandOption kAccountHelp{{nullptr, kHelpOption, K::kHelp, nullptr, true, nullptr, kHelpSaid}};
// The kind kIgnored makes HelpAsked pass over it. The null long name is allowed because the entry
// has no action: RunCommandLine hands the long name to has() for entries with an action, so those
// must have one.
const CommandOption kAccountShortHelp{{"-h", nullptr, K::kIgnored, nullptr, false}};

const ValueWords kFeedbackFilters{{{"p", "only positive feedbacks"}, {"n", "only negative (and neutral) feedbacks"}}};
const ValueWords kDealTypes{{{"prepayment", "prepayment deal"}, {"postpayment", "postpayment deal"}}};
// The word list is empty because the value is a file name, with no fixed choices to offer.
const ValueWords kAFile{{}, true};

// The reason or feedback text of cancel and negative feedback, and the
// signature over it.
std::vector<CommandOption> SignedTextOptions() {
    // The kind kMessage, not kValue, is what lets the text be empty or begin like a joined option
    // ("--sum=1 was wrong"): RefuseEmptyValues and RefuseJoinedValues make their exceptions by it.
    return {kHelp, {{"-m", "--message", K::kMessage}}, {{"-s", "--signature", K::kValue}}};
}


}  // namespace


// An option's own lambda replaces the row's run. In account status both -s and the row's run call
// AccountStatus, so a line with no switch gets the same answer as one with -s.
const std::vector<Command>& CommandTable() {
    static const std::vector<Command> table = {
        {"account",
         "status",
         kAccountStatusHelp,
         {
             kAccountHelp,
             kAccountShortHelp,
             {{"-i", "--info", K::kSwitch}, [](const CommandCall& c) { return AccountInfo(c.context, c.last()); }},
             {{"-r", "--rating", K::kSwitch}, [](const CommandCall& c) { return AccountRaiting(c.context, c.last()); }},
             {{"-s", "--status", K::kSwitch}, [](const CommandCall& c) { return AccountStatus(c.context, c.last()); }},
             {{"-f", "--feedbacks", K::kOptionalValue, nullptr, true, &kFeedbackFilters},
              [](const CommandCall& c) { return AccountFeedbacks(c.context, c.last(), FeedbackFilterOf(c)); }},
         },
         [](const CommandCall& c) { return AccountStatus(c.context, c.last()); },
         {"1Addr"},
         &kAccountLast},
        {"account",
         "update",
         kAccountUpdateHelp,
         {
             kAccountHelp,
             kAccountShortHelp,
             {{"-d", "--date", K::kValue}},
             {{"-s", "--signature", K::kValue}},
             {{"-p", "--pgp", K::kValue}},
             {{"-u", "--url", K::kValue}},
             {{"-b", "--bitmessage", K::kValue}},
             {{nullptr, "--pgp-file", K::kValue, nullptr, false, &kAFile,
               "read the armored pgp key from this file (- for standard input)"}},
         },
         [](const CommandCall& c) { return AccountUpdate(c).Update(); },
         {"-d", "2020-01-01", "-s", "SIG", "-u", "+a.example", "1Addr"},
         &kAccountLast,
         /*checksEmptyValues=*/true},
        {"deal",
         "create",
         kDealCreateHelp,
         {
             kHelp,
             {{"-a", "--at", K::kValue}},
             {{"-s", "--seller", K::kValue}},
             {{"-c", "--customer", K::kValue}},
             {{"-t", "--type", K::kValue, nullptr, true, &kDealTypes}},
             {{"-g", "--sum", K::kValue}},
             {{"-l", "--leave-before", K::kValue, "--leave_before"}},
             {{"-p", "--pay", K::kValue}},
         },
         [](const CommandCall& c) { return Deals(c).Create(); },
         {"-a", "shop", "-g", "1"}},
        {"deal",
         "status",
         kDealStatusHelp,
         {
             kHelp,
             {{"-i", "--is-paid", K::kSwitch}},
             {{nullptr, "--wait", K::kValue, nullptr, false, nullptr,
               std::string("wait up to this long (") + kWaitForms + ") until the deal is paid (implies -i)", true}},
             {{nullptr, "--every", K::kValue, nullptr, false, nullptr,
               "the time from one lookup of --wait to the next (seconds, or a time such as 5m; at most " +
                   OffsetText(kMaxEverySeconds) + "; default " + std::to_string(kDefaultEvery.count()) + ")",
               true}},
         },
         [](const CommandCall& c) { return DealStatus(c); },
         {"X"},
         &kDealLast},
        {"deal",
         "complete",
         kDealCompleteHelp,
         {
             kHelp,
             {{"-p", "--positive", K::kSwitch}},
             {{"-r", "--refund", K::kValue}},
         },
         [](const CommandCall& c) { return Deals(c).Complete(); },
         {"X"},
         &kDealLast},
        {"deal", "cancel", kDealCancelHelp, SignedTextOptions(),
         [](const CommandCall& c) { return Deals(c).Cancel(); },
         {"-m", "why", "-s", "S", "X"},
         &kDealLast},
        {"deal", "negative", kDealNegativeHelp, SignedTextOptions(),
         [](const CommandCall& c) { return Deals(c).Negative(); },
         {"-m", "bad", "-s", "S", "X"},
         &kDealLast},
    };
    return table;
}

const std::vector<Group>& GroupTable() {
    // With "deal" alone the flag makes RunCommandLine throw NoSubcommand; "account" alone falls
    // through to the global help.
    static const std::vector<Group> groups = {
        {"account", false, "Show or update account data"},
        {"deal", true, "Create, show, complete or cancel a deal, or leave negative feedback"},
    };
    return groups;
}

const std::vector<Option>& GlobalOptions() {
    static const std::vector<Option> options = {
        {nullptr, kDebugOption, K::kSwitch},   {nullptr, kAddressOption, K::kValue}, {nullptr, kHelpOption, K::kHelp},
        {nullptr, kVersionOption, K::kSwitch},
        {nullptr, kTimeoutOption, K::kValue, nullptr, true, nullptr,
         "give up on a request after this many seconds (default " + std::to_string(kDefaultTimeout) + ")"},
        {nullptr, kJsonOption, K::kSwitch, nullptr, true, nullptr, "print one line of JSON instead of text"},
        {nullptr, kDetailedExitOption, K::kSwitch, nullptr, false, nullptr,
         "exit codes that tell what happened: 2 line refused, 3 nothing changed, 4 outcome unknown"},
        {nullptr, kDryRunOption, K::kSwitch, nullptr, false, nullptr,
         "print the request instead of sending it (complete, cancel and negative send their lookup)"},
    };
    return options;
}

// Nothing drops repeats: a spelling that several commands use, such as -s, comes once for each of
// them.
std::vector<std::string> AllSpellings() {
    std::vector<std::string> all;
    for (const Option& option : GlobalOptions())
        for (std::string& spelling : option.spellings()) all.push_back(std::move(spelling));
    for (const Command& command : CommandTable())
        for (std::string& spelling : command.spellings()) all.push_back(std::move(spelling));
    return all;
}

// The global options win: "--help" gives the global entry even when the command has a --help of
// its own. Callers that compare the pointer with command.find() depend on this.
const Option* OptionSpelled(const std::string& token, const Command* command) {
    for (const Option& option : GlobalOptions())
        if (option.spelled(token)) return &option;
    // A known command's answer is final, nullptr included, so another command's options stay
    // unknown to it.
    if (command) return command->find(token);
    // Without a command the first row that knows the token decides: "-s" gives the switch of
    // account status, though it takes a value in deal create.
    for (const Command& each : CommandTable())
        if (const Option* option = each.find(token)) return option;
    return nullptr;
}
