// What is kept beside the deals for quick answers: the waiting deals by the
// time they pay themselves (--auto-pay), each account's deal counts, and the
// feedback in the order it was given. Every change of a deal updates them,
// so that no request walks all deals. Trees rather than hash tables: one
// that rehashes all accounts at once would hold the lock long.
#pragma once
#include <cstddef>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Model.h"

namespace devd {

struct RoleCount {
    int count = 0;
    int positive = 0;  // with positive feedback
};

struct Tally {
    RoleCount seller, customer;
};

class DealIndexes {
public:
    explicit DealIndexes(std::optional<long long> autoPay) : autoPay_(autoPay) {}

    // Deal `index` was `before` and is now `after` (either may be null: added or gone).
    void Update(size_t index, const Deal* before, const Deal* after);
    void Clear();

    bool AnyDue(std::time_t now) const { return !due_.empty() && due_.begin()->first <= now; }
    // The deals that have paid themselves by `now`, each with the time it did.
    std::vector<std::pair<size_t, std::time_t>> Due(std::time_t now) const;

    Tally TallyOf(const std::string& address) const;

    // The deals with feedback, newest first or oldest first, narrowed to one
    // seller's or one customer's when given; `take` gets each deal's index until
    // it returns false. The other role of a deal is for the caller to check.
    void EachFeedback(bool newestFirst, const std::string* seller, const std::string* customer,
                      const std::function<bool(size_t)>& take) const;

private:
    using Seqs = std::set<std::pair<long long, size_t>>;  // (feedback seq, deal index)

    std::optional<long long> autoPay_;
    std::set<std::pair<std::time_t, size_t>> due_;  // (time it pays itself, index) of waiting deals
    std::map<std::string, Tally> tallies_;
    Seqs feedback_;
    std::map<std::string, Seqs> feedbackBySeller_, feedbackByCustomer_;
};

}  // namespace devd
