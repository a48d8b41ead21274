#pragma once
#include <string>

#include "ExecCommand.h"
#include "Output.h"

// account status: the status query (default), --info, --rating, --feedbacks.
// Each query is a request half (options -> ApiRequest) and a reply half
// (reply text -> printed text and exit code); the public functions join them.

enum FeedbackFilter { kAllFeedbacks = 0, kPositiveFeedbacks = 1, kNegativeFeedbacks = 2 };

ApiRequest AccountStatusRequest(const std::string& address, const std::string& bkaddress);
Outcome AccountStatusReply(const std::string& reply, const std::string& commandLine, bool isDebug);

ApiRequest ProfileRequest(const std::string& address, const std::string& bkaddress);
Outcome AccountInfoReply(const std::string& reply, const std::string& bkaddress, const std::string& commandLine,
                         bool isDebug);
Outcome AccountRaitingReply(const std::string& reply, const std::string& commandLine, bool isDebug);

ApiRequest FeedbackListRequest(const std::string& address, const std::string& bkaddress);
Outcome AccountFeedbacksReply(const std::string& reply, int fb, const std::string& commandLine, bool isDebug);

int AccountStatus(std::string address, const char* bkaddress, bool isDebug);
int AccountInfo(std::string address, const char* bkaddress, bool isDebug);
int AccountRaiting(std::string address, const char* bkaddress, bool isDebug);
int AccountFeedbacks(std::string address, const char* bkaddress, bool isDebug, int fb);

void AccountHelp(bool isRussian);
