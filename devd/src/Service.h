// The daemon's state and every endpoint, free of any HTTP library so that
// tests can drive it directly. One lock guards the whole state.
#pragma once
#include <condition_variable>
#include <ctime>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "Journal.h"

namespace devd {

struct Reply {
    int status = 200;
    std::string body;      // JSON text
    std::string location;  // set for redirects
};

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
    std::string state;  // "Waiting for payment", "Paid", "Completed", "Cancelled"
    std::string cancelReason;
    std::optional<Feedback> feedback;
};

struct Account {
    std::string address;
    std::time_t created = 0;
    std::vector<std::string> urls, bitmessages;
    std::string pgp;
};

// What one request changed, with the values from before it, so that it can
// be written as one record or undone.
struct Change {
    std::vector<std::pair<size_t, std::optional<Deal>>> deals;  // index; no value: added
    std::vector<std::pair<std::string, std::optional<Account>>> accounts;
    long long feedbackSeq = 0;
    bool Empty() const { return deals.empty() && accounts.empty(); }
};

struct ServiceOptions {
    std::string stateFile;               // empty: memory only
    std::optional<long long> autoPay;    // seconds after creation a deal pays itself
    std::function<std::time_t()> clock;  // defaults to time(nullptr)
    unsigned long long seed = 0;         // 0: random
};

class Service {
public:
    explicit Service(ServiceOptions options);

    // Loads the state file if it exists, removes what an interrupted save left
    // and compacts it; returns an error text, empty on success (the file is
    // then left as it is).
    std::string Load();

    // One request: method, path, decoded query values, body text.
    Reply Handle(const std::string& method, const std::string& path,
                 const std::multimap<std::string, std::string>& query, const std::string& body);

    // Serialised state, as it is saved.
    nlohmann::json StateJson() const;

private:
    // Service.cpp: from a request to its endpoint.
    Reply Dispatch(const std::string& method, const std::string& path,
                   const std::multimap<std::string, std::string>& query, const std::string& body);

    // AccountEndpoints.cpp
    Reply AccountStatus(const std::multimap<std::string, std::string>& query);
    Reply Profile(const nlohmann::json& body);
    Reply FeedbackList(const nlohmann::json& body);
    Reply ClientUpdate(const nlohmann::json& body);
    Account& KnownAccount(const std::string& address);  // refuses an unknown one
    Account& TouchAccount(const std::string& address, std::time_t now);

    // DealEndpoints.cpp
    Reply Create(const nlohmann::json& body);
    Reply Status(const nlohmann::json& body);
    Reply Complete(const nlohmann::json& body);
    Reply Cancel(const nlohmann::json& body);
    Reply Negative(const nlohmann::json& body, const std::multimap<std::string, std::string>& query);
    Reply Pay(const nlohmann::json& body);
    Deal* FindDeal(const std::string& addressOrCode);
    Deal& KnownDeal(const std::string& addressOrCode);  // refuses an unknown one
    Deal& DealOfRecord(const nlohmann::json& body);
    void Settle(std::time_t now);
    std::string Random(const char* alphabet, size_t n);

    // DealViews.cpp
    nlohmann::json Record(const Deal& deal) const;
    std::string DealText(const Deal& deal) const;

    // Change.cpp: every change to the state goes through these.
    Deal& Edit(Deal& deal);
    Account& Edit(Account& account);
    void AddDeal(Deal deal);
    void Undo(const Change& change);

    // State.cpp
    void FromJson(const nlohmann::json& state);
    void ApplyRecord(const nlohmann::json& record, bool isSnapshot);
    nlohmann::json RecordJson(const Change& change) const;
    void IndexDeal(size_t index);

    // Commit.cpp: a change is answered once it is saved.
    struct Pending {
        Change change;
        long long end = 0;  // where its record ends in the journal
        bool done = false;
        std::string error;  // set when the save failed and the change was undone
    };
    Reply Commit(std::unique_lock<std::mutex>& lock, Reply reply);
    std::string Save(const Change& change);
    std::string Compact();
    void SyncPending(std::unique_lock<std::mutex>& lock);
    void FailPending(const std::string& error);

    ServiceOptions options_;
    std::mutex mutex_;
    std::mt19937_64 rng_;
    std::vector<Deal> deals_;
    std::unordered_map<std::string, size_t> dealIndex_;  // code and payment address to index
    std::map<std::string, Account> accounts_;
    long long feedbackSeq_ = 0;
    Change change_;  // of the request being handled

    Journal journal_;
    std::vector<Pending*> pending_;  // appended, waiting for a sync, oldest first
    bool syncing_ = false;
    std::condition_variable synced_;
};

// {"result":{"success":..,"message":..},"payload":base64("<pre>"+text+"</pre>")}
nlohmann::json Envelope(bool success, const std::string& message, const std::string& preText);

}  // namespace devd
