#include "State.h"

#include <cstring>
#include <stdexcept>

namespace devd {

const char* const kWaiting = "Waiting for payment";
const char* const kPaid = "Paid";
const char* const kCompleted = "Completed";
const char* const kCancelled = "Cancelled";

State::State(std::optional<long long> autoPay, unsigned long long seed) : autoPay_(autoPay), indexes_(autoPay) {
    rng_.seed(seed ? seed : std::random_device{}() ^ ((unsigned long long)std::random_device{}() << 32));
}

DealPtr State::FindDeal(const std::string& key) const {
    const size_t* index = dealIndex_.Find(key);
    return index ? deals_[*index] : nullptr;
}

AccountPtr State::FindAccount(const std::string& address) const {
    auto it = accounts_.find(address);
    return it == accounts_.end() ? nullptr : it->second;
}

void State::EachFeedback(bool newestFirst, const std::string* seller, const std::string* customer,
                         const std::function<bool(const DealPtr&)>& take) const {
    indexes_.EachFeedback(newestFirst, seller, customer, [&](size_t index) { return take(deals_[index]); });
}

Snapshot State::Take() const {
    Snapshot s;
    s.deals = deals_;
    s.accounts.reserve(accounts_.size());
    for (auto& [address, account] : accounts_) s.accounts.push_back(account);
    s.feedbackSeq = feedbackSeq_;
    return s;
}

std::shared_ptr<Deal> State::Edit(const Deal& deal) {
    const size_t* found = dealIndex_.Find(deal.code);
    if (!found) throw std::logic_error("an edit of a deal that is not stored");
    const size_t index = *found;
    for (size_t k = 0; k < change_.deals.size(); ++k)
        if (change_.deals[k].index == index) return dealCopies_[k];
    auto copy = std::make_shared<Deal>(*deals_[index]);
    change_.deals.push_back({index, deals_[index], nullptr});
    dealCopies_.push_back(copy);
    deals_[index] = copy;
    return copy;
}

AccountPtr State::Replace(Account account) {
    for (size_t k = 0; k < change_.accounts.size(); ++k) {
        if (change_.accounts[k].address != account.address) continue;
        *accountCopies_[k] = std::move(account);
        return accountCopies_[k];
    }
    AccountPtr& stored = accounts_.at(account.address);
    auto copy = std::make_shared<Account>(std::move(account));
    change_.accounts.push_back({copy->address, stored, nullptr});
    accountCopies_.push_back(copy);
    stored = copy;
    return copy;
}

DealPtr State::Add(Deal deal) {
    const size_t index = deals_.size();
    if (dealIndex_.Find(deal.code) || dealIndex_.Find(deal.payAddress))
        throw std::logic_error("a new deal must have a code and a payment address of its own");
    auto added = std::make_shared<Deal>(std::move(deal));
    dealIndex_.Add(added->code, index);
    dealIndex_.Add(added->payAddress, index);
    deals_.push_back(added);
    change_.deals.push_back({index, nullptr, nullptr});
    dealCopies_.push_back(added);
    return added;
}

AccountPtr State::Add(Account account) {
    auto added = std::make_shared<Account>(std::move(account));
    if (!accounts_.emplace(added->address, added).second) throw std::logic_error("the account exists");
    change_.accounts.push_back({added->address, nullptr, nullptr});
    accountCopies_.push_back(added);
    return added;
}

long long State::NextFeedbackSeq() { return ++feedbackSeq_; }

std::string State::Random(const char* alphabet, size_t n) {
    std::uniform_int_distribution<size_t> pick(0, std::strlen(alphabet) - 1);
    std::string s;
    for (size_t i = 0; i < n; ++i) s += alphabet[pick(rng_)];
    return s;
}

void State::Settle(std::time_t now) {
    if (!autoPay_) return;
    for (auto [index, paidAt] : indexes_.Due(now)) {
        std::shared_ptr<Deal> d = Edit(*deals_[index]);
        d->state = kPaid;
        d->paidAt = paidAt;
    }
}

Change State::Finish() {
    for (size_t k = 0; k < change_.deals.size(); ++k) {
        Change::DealEdit& e = change_.deals[k];
        e.after = dealCopies_[k];
        indexes_.Update(e.index, e.before.get(), e.after.get());
    }
    for (size_t k = 0; k < change_.accounts.size(); ++k) change_.accounts[k].after = accountCopies_[k];
    change_.feedbackSeq = feedbackSeq_;
    Change done = std::move(change_);
    Reset();
    return done;
}

void State::Abandon() {
    Revert(change_, false);
    Reset();
}

void State::Undo(const Change& change) {
    if (Changing()) throw std::logic_error("undo in the middle of a change");
    Revert(change, true);
    Reset();
}

void State::Reset() {
    change_ = Change{};
    change_.feedbackSeqBefore = feedbackSeq_;
    dealCopies_.clear();
    accountCopies_.clear();
}

// An added deal is the last one when it goes: the changes after it went first.
void State::Revert(const Change& change, bool reindex) {
    for (auto it = change.deals.rbegin(); it != change.deals.rend(); ++it) {
        if (reindex) indexes_.Update(it->index, it->after.get(), it->before.get());
        if (it->before) {
            deals_[it->index] = it->before;
        } else {
            dealIndex_.Erase(deals_.back()->code);
            dealIndex_.Erase(deals_.back()->payAddress);
            deals_.pop_back();
        }
    }
    for (auto it = change.accounts.rbegin(); it != change.accounts.rend(); ++it) {
        if (it->before)
            accounts_[it->address] = it->before;
        else
            accounts_.erase(it->address);
    }
    feedbackSeq_ = change.feedbackSeqBefore;
}

void State::Load(DealPtr d, bool fromRecord) {
    if (d->feedback && d->feedback->seq < 0) throw std::runtime_error("deal " + d->code + ": negative feedback seq");
    const size_t index = deals_.size();
    const size_t at = dealIndex_.Add(d->code, index);
    if (at != index && deals_[at]->code == d->code) {
        if (!fromRecord) throw std::runtime_error("deal code " + d->code + " appears twice");
        if (deals_[at]->payAddress != d->payAddress)
            throw std::runtime_error("deal " + d->code + " changes its payment address");
        deals_[at] = std::move(d);
        return;
    }
    for (const std::string* key : {&d->code, &d->payAddress})
        if (dealIndex_.Add(*key, index) != index)
            throw std::runtime_error("the deal code or payment address " + *key + " appears twice");
    deals_.push_back(std::move(d));
}

void State::Load(Account a, bool fromRecord) {
    if (!fromRecord && accounts_.count(a.address)) throw std::runtime_error("account " + a.address + " appears twice");
    const std::string address = a.address;
    accounts_[address] = std::make_shared<const Account>(std::move(a));
}

void State::LoadFeedbackSeq(long long seq) {
    if (seq < 0) throw std::runtime_error("feedbackSeq is negative: " + std::to_string(seq));
    feedbackSeq_ = seq;
}

void State::Reserve(size_t deals) {
    deals_.reserve(deals);
    dealIndex_.Reserve(2 * deals);
}

void State::Clear() {
    deals_.clear();
    dealIndex_.Clear();
    accounts_.clear();
    feedbackSeq_ = 0;
    indexes_.Clear();
    Reset();
}

void State::Loaded() {
    indexes_.Clear();
    for (size_t i = 0; i < deals_.size(); ++i) indexes_.Update(i, nullptr, deals_[i].get());
    Reset();
}

}  // namespace devd
