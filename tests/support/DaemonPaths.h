#pragma once

// The daemon paths the commands send to, as the stand-in sees them.

// The account group.
constexpr char kStatusPath[] = "/api/v1/account/status";
constexpr char kProfilePath[] = "/api/v1/user/profile";
constexpr char kListPath[] = "/api/v1/deal/feedback/list";
constexpr char kUpdatePath[] = "/api/v1/client/update";

// The deal group.
constexpr char kLookup[] = "/api/v1/deal/status";
constexpr char kCreate[] = "/api/v1/deal/create";
constexpr char kComplete[] = "/api/v1/deal/complete";
constexpr char kCancel[] = "/api/v1/deal/cancel";
constexpr char kFeedback[] = "/api/v1/deal/feedback";
