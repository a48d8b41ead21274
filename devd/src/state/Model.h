// What the daemon keeps: deals, their feedback, and accounts. Values only;
// State (State.h) owns them and hands them out as shared, unchanging copies.
#pragma once
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace devd {

// The states of a deal, as the client reads them from the status text.
extern const char* const kWaiting;
extern const char* const kPaid;
extern const char* const kCompleted;
extern const char* const kCancelled;

struct Feedback {
    std::string status;  // "positive" or "negative"
    std::string comments;
    std::time_t date = 0;
    int refund = 0;           // percent of the sum back to the customer, 0 for none
    bool byCustomer = false;  // left through the negative feedback request
    long long seq = 0;        // order of recording, for "newest first"
};

struct Deal {
    std::string code, payAddress, at, type, seller, customer, sum, salt;
    std::time_t date = 0, until = 0, leaveBefore = 0, paidAt = 0, closedAt = 0;
    std::string state;  // kWaiting, kPaid, kCompleted or kCancelled
    std::string cancelReason;
    std::optional<Feedback> feedback;
};

struct Account {
    std::string address;
    std::time_t created = 0;
    std::vector<std::string> urls, bitmessages;
    std::string pgp;
};

// A value once stored is never changed: an edit stores a new copy, so that a
// reply or a save can go on reading the old one without the lock.
using DealPtr = std::shared_ptr<const Deal>;
using AccountPtr = std::shared_ptr<const Account>;

}  // namespace devd
