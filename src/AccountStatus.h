#pragma once
#include <string>

#include "ApiRequest.h"
#include "Context.h"
#include "Output.h"

// account status: the status query (default), --info, --rating, --feedbacks.
// Each query is a request half (options -> ApiRequest) and a reply half
// (reply text -> printed text and exit code); the public functions join them
// on the one road of a request.

enum FeedbackFilter { kAllFeedbacks = 0, kPositiveFeedbacks = 1, kNegativeFeedbacks = 2 };

ApiRequest AccountStatusRequest(const std::string& address, const std::string& bkaddress);
Outcome AccountStatusReply(const std::string& reply, const std::string& commandLine, const Context& context);

ApiRequest ProfileRequest(const std::string& address, const std::string& bkaddress);
Outcome AccountInfoReply(const std::string& reply, const std::string& bkaddress, const std::string& commandLine,
                         const Context& context);
Outcome AccountRaitingReply(const std::string& reply, const std::string& commandLine, const Context& context);

ApiRequest FeedbackListRequest(const std::string& address, const std::string& bkaddress);
Outcome AccountFeedbacksReply(const std::string& reply, int fb, const std::string& commandLine, const Context& context);

Outcome AccountStatus(const Context& context, const std::string& bkaddress);
Outcome AccountInfo(const Context& context, const std::string& bkaddress);
Outcome AccountRaiting(const Context& context, const std::string& bkaddress);
Outcome AccountFeedbacks(const Context& context, const std::string& bkaddress, int fb);

Outcome AccountHelp(bool isRussian);
