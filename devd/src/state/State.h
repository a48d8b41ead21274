// The deals, the accounts and the bookkeeping of a change. Every change goes
// through Edit and Add, which keep the values from before it, so that the
// change can be saved as one record of what it touched, or undone.
// Not thread-safe: the service holds its lock, shared to read, exclusive to change.
#pragma once
#include <cstddef>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "DealIndexes.h"
#include "KeyIndex.h"
#include "Model.h"

namespace devd {

// What one change did: each deal and account it touched, as it was and as
// it is after the change.
struct Change {
    struct DealEdit {
        size_t index;
        DealPtr before, after;  // before is null when the change added the deal
    };
    struct AccountEdit {
        std::string address;
        AccountPtr before, after;  // before is null when the change created the account
    };
    std::vector<DealEdit> deals;
    std::vector<AccountEdit> accounts;
    long long feedbackSeqBefore = 0, feedbackSeq = 0;

    bool Empty() const { return deals.empty() && accounts.empty(); }
};

// The whole state at one moment, to be saved without the lock.
struct Snapshot {
    std::vector<DealPtr> deals;
    std::vector<AccountPtr> accounts;
    long long feedbackSeq = 0;
};

class State {
public:
    State(std::optional<long long> autoPay, unsigned long long seed);

    // ---- reading
    DealPtr FindDeal(const std::string& codeOrPaymentAddress) const;  // null when there is none
    AccountPtr FindAccount(const std::string& address) const;
    Tally TallyOf(const std::string& address) const { return indexes_.TallyOf(address); }
    // See DealIndexes::EachFeedback; here `take` gets the deals themselves.
    void EachFeedback(bool newestFirst, const std::string* seller, const std::string* customer,
                      const std::function<bool(const DealPtr&)>& take) const;
    bool AnyDue(std::time_t now) const { return autoPay_ && indexes_.AnyDue(now); }
    Snapshot Take() const;

    // ---- changing: the edits of one change, until Finish or Abandon
    // A copy of the stored `deal` (one found here) for the change to alter.
    std::shared_ptr<Deal> Edit(const Deal& deal);
    // The stored account of that address becomes `account`.
    AccountPtr Replace(Account account);
    DealPtr Add(Deal deal);
    AccountPtr Add(Account account);
    long long NextFeedbackSeq();
    std::string Random(const char* alphabet, size_t n);
    // The waiting deals whose --auto-pay time has come become paid at that time.
    void Settle(std::time_t now);
    bool Changing() const { return !change_.Empty() || feedbackSeq_ != change_.feedbackSeqBefore; }
    // Ends the change and gives it back.
    Change Finish();
    // Ends the change, undoing what it did.
    void Abandon();
    // Undoes a finished change; of several, the newest first.
    void Undo(const Change& change);

    // ---- loading, before any change: a deal or account of a snapshot is
    // new; one of a record replaces the one of its code or address, if any.
    void Load(DealPtr deal, bool fromRecord);
    void Load(Account account, bool fromRecord);
    void LoadFeedbackSeq(long long seq);
    // Room for about this many deals, before they are loaded.
    void Reserve(size_t deals);
    // Forgets what a failed read had loaded.
    void Clear();
    // Builds what is kept for quick answers, once everything is loaded.
    void Loaded();

private:
    // Puts back what `change` found (newest first), with the quick answers or without.
    void Revert(const Change& change, bool reindex);
    void Reset();

    std::optional<long long> autoPay_;
    std::mt19937_64 rng_;
    std::vector<DealPtr> deals_;
    KeyIndex dealIndex_;  // code and payment address to index
    std::map<std::string, AccountPtr> accounts_;
    long long feedbackSeq_ = 0;
    // The change being made, and its own copies, which only it may alter
    // (one for each entry of change_.deals and change_.accounts).
    Change change_;
    std::vector<std::shared_ptr<Deal>> dealCopies_;
    std::vector<std::shared_ptr<Account>> accountCopies_;
    DealIndexes indexes_;
};

}  // namespace devd
