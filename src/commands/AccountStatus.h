#pragma once
#include <string>

#include "ApiRequest.h"
#include "Context.h"
#include "Exchange.h"
#include "FeedbackList.h"
#include "Outcome.h"

class CommandCall;

// account status: the status query (default), --info, --rating, --feedbacks.
// Each query is a request half (options -> ApiRequest) and a reply half
// (exchange -> outcome, no I/O); the public functions join them on the one
// road of a request.

// The most feedback records --feedbacks asks the daemon for.
constexpr int kFeedbackLimit = 100;


ApiRequest AccountStatusRequest(const std::string& address, const std::string& bkaddress);
Outcome AccountStatusReply(const Exchange& exchange);

ApiRequest ProfileRequest(const std::string& address, const std::string& bkaddress);
Outcome AccountInfoReply(const Exchange& exchange, const std::string& bkaddress);
Outcome AccountRaitingReply(const Exchange& exchange);

ApiRequest FeedbackListRequest(const std::string& address, const std::string& bkaddress);
// The list's reply; with followed, the reading it did while the reply came
// is taken where it read this reply.
Outcome AccountFeedbacksReply(const Exchange& exchange, int fb, FollowedFeedbacks* followed = nullptr);
// The filter that the values of -f and --feedbacks choose: the last "p" or
// "n" given; anything else leaves every record shown.
int FeedbackFilterOf(const CommandCall& call);

Outcome AccountStatus(const Context& context, const std::string& bkaddress);
Outcome AccountInfo(const Context& context, const std::string& bkaddress);
Outcome AccountRaiting(const Context& context, const std::string& bkaddress);
Outcome AccountFeedbacks(const Context& context, const std::string& bkaddress, int fb);
