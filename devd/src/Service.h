// The daemon's state and every endpoint, free of any HTTP library so that
// tests can drive it directly. One lock guards the whole state.
#pragma once
#include <ctime>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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

struct ServiceOptions {
    std::string stateFile;               // empty: memory only
    std::optional<long long> autoPay;    // seconds after creation a deal pays itself
    std::function<std::time_t()> clock;  // defaults to time(nullptr)
    unsigned long long seed = 0;         // 0: random
};

class Service {
public:
    explicit Service(ServiceOptions options);

    // Loads the state file if it exists; returns an error text, empty on success.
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

    // State.cpp
    void FromJson(const nlohmann::json& state);
    void SaveIfChanged();

    ServiceOptions options_;
    std::mutex mutex_;
    std::mt19937_64 rng_;
    std::vector<Deal> deals_;
    std::map<std::string, Account> accounts_;
    long long feedbackSeq_ = 0;
    bool dirty_ = false;
};

// {"result":{"success":..,"message":..},"payload":base64("<pre>"+text+"</pre>")}
nlohmann::json Envelope(bool success, const std::string& message, const std::string& preText);

}  // namespace devd
