// The state as JSON, in snapshots and records of changes, and the state file
// read at start.
#include "Log.h"
#include "Service.h"
#include "ServiceHelpers.h"

namespace devd {

namespace {

// The first format was one JSON document; the second is a journal: such a
// document (the snapshot) on the first line, then a record per change.
const char* const kFormat = "velk-devd state 2";
const char* const kFirstFormat = "velk-devd state 1";

// Each stored member is named once, in the field lists below; Writer and
// Reader make the same list save or load it.
struct Writer {
    json& j;
    template <class T>
    void operator()(const char* name, const T& value) const {
        j[name] = value;
    }
};

struct Reader {
    const json& j;
    template <class T>
    void operator()(const char* name, T& value) const {
        j.at(name).get_to(value);
    }
};

template <class D, class F>
void DealFields(D& d, F&& field) {
    field("code", d.code);
    field("payAddress", d.payAddress);
    field("at", d.at);
    field("type", d.type);
    field("seller", d.seller);
    field("customer", d.customer);
    field("sum", d.sum);
    field("salt", d.salt);
    field("date", d.date);
    field("until", d.until);
    field("leaveBefore", d.leaveBefore);
    field("paidAt", d.paidAt);
    field("closedAt", d.closedAt);
    field("state", d.state);
    field("cancelReason", d.cancelReason);
}

template <class B, class F>
void FeedbackFields(B& f, F&& field) {
    field("status", f.status);
    field("comments", f.comments);
    field("date", f.date);
    field("refund", f.refund);
    field("byCustomer", f.byCustomer);
    field("seq", f.seq);
}

template <class A, class F>
void AccountFields(A& a, F&& field) {
    field("address", a.address);
    field("created", a.created);
    field("urls", a.urls);
    field("bitmessages", a.bitmessages);
    field("pgp", a.pgp);
}

json DealJson(const Deal& d) {
    json j = json::object();
    DealFields(d, Writer{j});
    if (d.feedback) {
        json f = json::object();
        FeedbackFields(*d.feedback, Writer{f});
        j["feedback"] = f;
    }
    return j;
}

Deal DealFromJson(const json& j) {
    Deal d;
    DealFields(d, Reader{j});
    if (j.contains("feedback")) {
        Feedback f;
        FeedbackFields(f, Reader{j.at("feedback")});
        d.feedback = f;
    }
    return d;
}

json AccountJson(const Account& a) {
    json j = json::object();
    AccountFields(a, Writer{j});
    return j;
}

Account AccountFromJson(const json& j) {
    Account a;
    AccountFields(a, Reader{j});
    return a;
}

}  // namespace

json Service::StateJson() const {
    json state;
    state["format"] = kFormat;
    state["feedbackSeq"] = feedbackSeq_;
    state["deals"] = json::array();
    for (const Deal& d : deals_) state["deals"].push_back(DealJson(d));
    state["accounts"] = json::array();
    for (auto& [address, a] : accounts_) state["accounts"].push_back(AccountJson(a));
    return state;
}

// Only what the change touched, as it is now.
json Service::RecordJson(const Change& change) const {
    json record = json::object();
    record["feedbackSeq"] = feedbackSeq_;
    if (!change.deals.empty()) {
        json& deals = record["deals"] = json::array();
        for (auto& [index, before] : change.deals) deals.push_back(DealJson(deals_[index]));
    }
    if (!change.accounts.empty()) {
        json& accounts = record["accounts"] = json::array();
        for (auto& [address, before] : change.accounts) {
            auto it = accounts_.find(address);
            if (it != accounts_.end()) accounts.push_back(AccountJson(it->second));
        }
    }
    return record;
}

void Service::IndexDeal(size_t index) {
    const Deal& d = deals_[index];
    for (const std::string* key : {&d.code, &d.payAddress}) {
        auto [it, fresh] = dealIndex_.emplace(*key, index);
        if (!fresh && it->second != index)
            throw std::runtime_error("the deal code or payment address " + *key + " appears twice");
    }
}

void Service::FromJson(const json& s) {
    const std::string format = s.value("format", "");
    if (format != kFormat && format != kFirstFormat)
        throw std::runtime_error(std::string("not a velk-devd state file (no \"format\": \"") + kFormat + "\")");
    deals_.clear();
    dealIndex_.clear();
    accounts_.clear();
    feedbackSeq_ = 0;
    ApplyRecord(s, true);
}

// A snapshot and a record have the same members. The deals and accounts of a
// record replace those of the same code or address, or come in addition; in
// a snapshot each appears once.
void Service::ApplyRecord(const json& r, bool isSnapshot) {
    for (const json& j : r.value("deals", json::array())) {
        Deal d = DealFromJson(j);
        if (d.feedback && d.feedback->seq < 0) throw std::runtime_error("deal " + d.code + ": negative feedback seq");
        auto it = dealIndex_.find(d.code);
        if (it != dealIndex_.end() && isSnapshot) throw std::runtime_error("deal code " + d.code + " appears twice");
        if (it != dealIndex_.end()) {
            if (deals_[it->second].payAddress != d.payAddress)
                throw std::runtime_error("deal " + d.code + " changes its payment address");
            deals_[it->second] = std::move(d);
            continue;
        }
        deals_.push_back(std::move(d));
        IndexDeal(deals_.size() - 1);
    }
    for (const json& j : r.value("accounts", json::array())) {
        Account a = AccountFromJson(j);
        if (isSnapshot && accounts_.count(a.address))
            throw std::runtime_error("account " + a.address + " appears twice");
        accounts_[a.address] = std::move(a);
    }
    feedbackSeq_ = r.at("feedbackSeq").get<long long>();
    if (feedbackSeq_ < 0) throw std::runtime_error("feedbackSeq is negative: " + std::to_string(feedbackSeq_));
}

std::string Service::Load() {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string& path = options_.stateFile;
    if (path.empty()) return "";
    JournalText text;
    bool missing = false;
    if (std::string error = ReadJournal(path, text, missing); !error.empty()) return path + ": " + error;
    if (!missing) {
        try {
            FromJson(text.snapshot);
        } catch (const std::exception& e) { return path + ": " + e.what(); }
        for (size_t i = 0; i < text.records.size(); ++i) {
            try {
                ApplyRecord(text.records[i], false);
            } catch (const std::exception& e) { return path + ": line " + std::to_string(i + 2) + ": " + e.what(); }
        }
        if (text.dropped)
            Log("velk-devd: " + path + ": dropped its last record, " + std::to_string(text.dropped) +
                " bytes cut short by a crash (it was never acknowledged)");
    }
    journal_.RemoveStaleTemps();
    // When no fresh snapshot can be written, changes go on after the last whole record.
    if (std::string error = Compact(); !error.empty()) {
        Log("velk-devd: state not compacted at start: " + error);
        if (!missing) error = journal_.Reopen(text.wholeSize);
        if (!error.empty()) Log("velk-devd: " + error + "; changes fail until the state file can be written");
    }
    return "";
}

}  // namespace devd
