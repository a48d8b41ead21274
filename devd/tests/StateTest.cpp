// The state's bookkeeping of a change, with what it keeps for quick answers
// (the deals that pay themselves, the counts of each account, the feedback
// in order): an undone change leaves them as they were before it.
#include <gtest/gtest.h>

#include "State.h"

using namespace devd;

namespace {

constexpr long long kAutoPay = 30;

struct Answers {
    bool due;
    int count, positive;
    size_t feedback;
    bool operator==(const Answers& o) const {
        return due == o.due && count == o.count && positive == o.positive && feedback == o.feedback;
    }
};

Answers AnswersOf(const State& s) {
    const Tally tally = s.TallyOf("SELLER");
    size_t feedback = 0;
    s.EachFeedback(true, nullptr, nullptr, [&](const DealPtr&) { return ++feedback, true; });
    return {s.AnyDue(kAutoPay), tally.seller.count, tally.seller.positive, feedback};
}

TEST(State, UndoneChangesLeaveTheQuickAnswersAsTheyWere) {
    State s(kAutoPay, 1);
    Deal d;
    d.code = "CODE1";
    d.payAddress = "tb1qone";
    d.seller = "SELLER";
    d.customer = "CUSTOMER";
    d.state = kWaiting;
    const Answers none = AnswersOf(s);
    s.Add(d);
    const Change created = s.Finish();
    const Answers waiting = AnswersOf(s);
    EXPECT_TRUE(waiting == (Answers{true, 1, 0, 0}));
    s.Edit(*s.FindDeal("CODE1"))->state = kPaid;
    const Change paid = s.Finish();
    const Answers isPaid = AnswersOf(s);
    EXPECT_TRUE(isPaid == (Answers{false, 1, 0, 0}));
    {
        std::shared_ptr<Deal> done = s.Edit(*s.FindDeal("tb1qone"));
        done->state = kCompleted;
        done->feedback = Feedback{"positive", "", 0, 0, false, s.NextFeedbackSeq()};
    }
    const Change completed = s.Finish();
    EXPECT_TRUE(AnswersOf(s) == (Answers{false, 1, 1, 1}));

    s.Undo(completed);
    EXPECT_TRUE(AnswersOf(s) == isPaid);
    s.Undo(paid);
    EXPECT_TRUE(AnswersOf(s) == waiting);
    s.Undo(created);
    EXPECT_TRUE(AnswersOf(s) == none);
    EXPECT_EQ(s.FindDeal("CODE1"), nullptr);
    EXPECT_EQ(s.FindDeal("tb1qone"), nullptr);
}

// A change that is abandoned (its request refused) leaves no trace, and the
// copies a reader held stay as they were.
TEST(State, AnAbandonedChangeLeavesNoTraceAndReadersKeepTheirCopies) {
    State s(std::nullopt, 1);
    Deal d;
    d.code = "CODE1";
    d.payAddress = "tb1qone";
    d.state = kWaiting;
    s.Add(d);
    s.Finish();
    const DealPtr seen = s.FindDeal("CODE1");
    s.Edit(*seen)->state = kCancelled;
    Deal other = d;
    other.code = "CODE2";
    other.payAddress = "tb1qtwo";
    s.Add(other);
    EXPECT_EQ(seen->state, kWaiting) << "an edit altered a copy a reader holds";
    s.Abandon();
    EXPECT_FALSE(s.Changing());
    EXPECT_EQ(s.FindDeal("CODE1")->state, kWaiting);
    EXPECT_EQ(s.FindDeal("CODE2"), nullptr);
    EXPECT_EQ(s.Take().deals.size(), 1u);
}

}  // namespace
