/*
 * Keeps ordered sets and per-address counts in step with the deals, so that queries need not go
 * through the deals themselves. Update takes out what a deal's old form put in, then enters its
 * new form; the queries read the result. The old form must therefore match the one last entered,
 * or stale entries and wrong counts remain.
 */
#include "DealIndexes.h"

namespace devd {

namespace {

bool IsPositive(const Deal& d) { return d.feedback && d.feedback->status == "positive"; }

// `sign` is 1 to add the deal and -1 to take it out; a deal without positive feedback changes only
// the count.
void Count(RoleCount& c, const Deal& d, int sign) {
    c.count += sign;
    c.positive += sign * IsPositive(d);
}

using Seqs = std::set<std::pair<long long, size_t>>;

void Forget(std::map<std::string, Seqs>& by, const std::string& key, std::pair<long long, size_t> entry) {
    auto it = by.find(key);
    if (it == by.end()) return;
    it->second.erase(entry);
    // An emptied set goes too, so the map holds only keys that have feedback.
    if (it->second.empty()) by.erase(it);
}

}  // namespace

void DealIndexes::Update(size_t index, const Deal* before, const Deal* after) {
    if (before) {
        // The key is built as at insertion: a deal dated 1000 with an auto-pay of 60 sits at 1060
        // and is due from then on.
        if (autoPay_ && before->state == kWaiting) due_.erase({before->date + *autoPay_, index});
        Count(tallies_[before->seller].seller, *before, -1);
        Count(tallies_[before->customer].customer, *before, -1);
        if (before->feedback) {
            const std::pair<long long, size_t> entry{before->feedback->seq, index};
            feedback_.erase(entry);
            Forget(feedbackBySeller_, before->seller, entry);
            Forget(feedbackByCustomer_, before->customer, entry);
        }
    }
    if (after) {
        if (autoPay_ && after->state == kWaiting) due_.insert({after->date + *autoPay_, index});
        Count(tallies_[after->seller].seller, *after, 1);
        Count(tallies_[after->customer].customer, *after, 1);
        if (after->feedback) {
            const std::pair<long long, size_t> entry{after->feedback->seq, index};
            feedback_.insert(entry);
            feedbackBySeller_[after->seller].insert(entry);
            feedbackByCustomer_[after->customer].insert(entry);
        }
    }
}

void DealIndexes::Clear() {
    due_.clear();
    tallies_.clear();
    feedback_.clear();
    feedbackBySeller_.clear();
    feedbackByCustomer_.clear();
}

std::vector<std::pair<size_t, std::time_t>> DealIndexes::Due(std::time_t now) const {
    std::vector<std::pair<size_t, std::time_t>> due;
    for (auto it = due_.begin(); it != due_.end() && it->first <= now; ++it) due.emplace_back(it->second, it->first);
    return due;
}

Tally DealIndexes::TallyOf(const std::string& address) const {
    auto it = tallies_.find(address);
    return it == tallies_.end() ? Tally{} : it->second;
}

void DealIndexes::EachFeedback(bool newestFirst, const std::string* seller, const std::string* customer,
                               const std::function<bool(size_t)>& take) const {
    static const Seqs kNone;
    auto of = [](const std::map<std::string, Seqs>& by, const std::string* key) -> const Seqs* {
        if (!key) return nullptr;
        auto it = by.find(*key);
        return it == by.end() ? &kNone : &it->second;
    };
    const Seqs* seqs = &feedback_;
    // The smaller set is walked: with 500 entries for the seller and 3 for the customer, only the
    // 3 are visited. An address without feedback gives the empty set, so `take` is not called.
    for (const Seqs* narrower : {of(feedbackBySeller_, seller), of(feedbackByCustomer_, customer)})
        if (narrower && (seqs == &feedback_ || narrower->size() < seqs->size())) seqs = narrower;
    if (newestFirst) {
        for (auto it = seqs->rbegin(); it != seqs->rend(); ++it)
            if (!take(it->second)) return;
    } else {
        for (const auto& entry : *seqs)
            if (!take(entry.second)) return;
    }
}

}  // namespace devd
