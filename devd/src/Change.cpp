// The bookkeeping of a change: the first edit of a deal or an account keeps
// its value from before, so that the change can be saved as one record of
// what it touched, or undone when that save fails.
#include <algorithm>

#include "Service.h"

namespace devd {

Deal& Service::Edit(Deal& deal) {
    const size_t index = (size_t)(&deal - deals_.data());
    auto& seen = change_.deals;
    if (std::none_of(seen.begin(), seen.end(), [index](const auto& d) { return d.first == index; }))
        seen.emplace_back(index, deal);
    return deal;
}

Account& Service::Edit(Account& account) {
    auto& seen = change_.accounts;
    if (std::none_of(seen.begin(), seen.end(), [&](const auto& a) { return a.first == account.address; }))
        seen.emplace_back(account.address, account);
    return account;
}

void Service::AddDeal(Deal deal) {
    deals_.push_back(std::move(deal));
    IndexDeal(deals_.size() - 1);
    change_.deals.emplace_back(deals_.size() - 1, std::nullopt);
}

// Newest first, so that an added deal is the last one when it goes.
void Service::Undo(const Change& change) {
    for (auto it = change.deals.rbegin(); it != change.deals.rend(); ++it) {
        if (it->second) {
            deals_[it->first] = *it->second;
        } else if (it->first + 1 == deals_.size()) {
            dealIndex_.erase(deals_.back().code);
            dealIndex_.erase(deals_.back().payAddress);
            deals_.pop_back();
        }
    }
    for (auto it = change.accounts.rbegin(); it != change.accounts.rend(); ++it) {
        if (it->second)
            accounts_[it->first] = *it->second;
        else
            accounts_.erase(it->first);
    }
    feedbackSeq_ = change.feedbackSeq;
}

}  // namespace devd
