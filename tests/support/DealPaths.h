#pragma once

// The daemon paths of the deal group, as the stand-in sees them.
constexpr char kLookup[] = "/api/v1/deal/status";
constexpr char kCreate[] = "/api/v1/deal/create";
constexpr char kComplete[] = "/api/v1/deal/complete";
constexpr char kCancel[] = "/api/v1/deal/cancel";
constexpr char kFeedback[] = "/api/v1/deal/feedback";
