#pragma once

// Every help screen of the program, verbatim: an English and a Russian text.
struct HelpScreen {
    const char* en;
    const char* ru;
};

extern const HelpScreen kGlobalHelp;
extern const HelpScreen kAccountStatusHelp;
extern const HelpScreen kAccountUpdateHelp;
extern const HelpScreen kDealCreateHelp;
extern const HelpScreen kDealStatusHelp;
extern const HelpScreen kDealCompleteHelp;
extern const HelpScreen kDealCancelHelp;
extern const HelpScreen kDealNegativeHelp;
