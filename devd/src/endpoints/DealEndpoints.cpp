// The deal endpoints: create, status, pay, complete, cancel and the
// customer's negative feedback, with the bookkeeping they share.
#include "DealViews.h"
#include "Endpoints.h"
#include "Members.h"
#include "Text.h"

namespace devd {

namespace {

std::string OptionalText(const json& body, const char* name) {
    const json* m = Member(body, name);
    if (!m) return "";
    if (!m->is_string()) Refuse(400, std::string(name) + " must be a text");
    return m->get<std::string>();
}

std::string ReadDealType(const json& body) {
    const json* type = Member(body, "type");
    if (!type || !type->is_string() || (*type != "prepayment" && *type != "postpayment"))
        Refuse(400, "type must be \"prepayment\" or \"postpayment\"");
    return type->get<std::string>();
}

std::string ReadSum(const json& payment) {
    const json* sum = Member(payment, "sum");
    if (!sum || !sum->is_string() || !IsPositiveDecimal(sum->get<std::string>()))
        Refuse(400, "payment.sum must be a positive decimal text of BTC, such as \"0.5\" (at most 8 decimals)");
    return sum->get<std::string>();
}

std::time_t ReadFutureTime(const json* m, const std::string& what, std::time_t now, std::time_t fallback) {
    if (!m) return fallback;
    if (!m->is_string()) Refuse(400, what + " must be a text: YYYY-MM-DD [HH:MM:SS] [UTC]");
    auto t = ParseUtc(m->get<std::string>());
    if (!t)
        Refuse(400, what + " must be a date-time YYYY-MM-DD [HH:MM:SS] [UTC], not \"" + m->get<std::string>() + "\"");
    if (*t <= now) Refuse(400, what + " lies in the past: " + FormatUtc(*t));
    return *t;
}

const json* LeaveBefore(const json& body) {
    const json* feedback = Member(body, "feedback");
    if (feedback && !feedback->is_object()) Refuse(400, "feedback must be an object");
    return feedback ? Member(*feedback, "leave-before") : nullptr;
}

// A new deal from the create body, all but its code, payment address and salt.
Deal ReadNewDeal(const json& body, std::time_t now) {
    Deal d;
    d.at = OptionalText(body, "at");
    d.type = ReadDealType(body);
    d.seller = NeedText(NeedObject(body, "seller", "seller"), "address", "seller.address", true);
    d.customer = NeedText(NeedObject(body, "customer", "customer"), "address", "customer.address", true);
    if (d.seller == d.customer) Refuse(400, "seller.address and customer.address must differ");
    const json& payment = NeedObject(body, "payment", "payment");
    d.sum = ReadSum(payment);
    d.until = ReadFutureTime(Member(payment, "until"), "payment.until", now, now + kDay);
    d.leaveBefore = ReadFutureTime(LeaveBefore(body), "feedback.leave-before", now, now + 14 * kDay);
    if (d.leaveBefore <= d.until)
        Refuse(400, "feedback.leave-before (" + FormatUtc(d.leaveBefore) + ") must come after payment.until (" +
                        FormatUtc(d.until) + ")");
    d.date = now;
    d.state = kWaiting;
    return d;
}

std::string CreatedText(const Deal& d) {
    return "Deal " + d.code +
           " created\n"
           "Code: " +
           d.code +
           "\n"
           "Payment address: " +
           d.payAddress +
           "\n"
           "Sum: " +
           d.sum +
           " BTC\n"
           "Created: " +
           FormatUtc(d.date) +
           "\n"
           "Pay until: " +
           FormatUtc(d.until) +
           "\n"
           "Leave feedback before: " +
           FormatUtc(d.leaveBefore) + "\n";
}

// The refund percent of a completion: 0 for Positive, 1 to 100 for Negative.
int ReadRefund(const json& fb) {
    const std::string status = NeedText(fb, "status", "feedback.status", true);
    if (status != "Positive" && status != "Negative")
        Refuse(400, "feedback.status must be \"Positive\" or \"Negative\"");
    if (status == "Positive") return 0;
    const json* r = Member(fb, "refund");
    if (!r || !r->is_number_integer() || r->get<long long>() < 1 || r->get<long long>() > 100)
        Refuse(400, "feedback.refund must be a whole percent from 1 to 100 with a Negative completion");
    return (int)r->get<long long>();
}

std::string CancelReason(const json& body) {
    const json* fb = Member(body, "feedback");
    const json* c = fb ? Member(*fb, "comments") : nullptr;
    if (!c) return "";
    if (!c->is_string()) Refuse(400, "feedback.comments must be a text");
    return c->get<std::string>();
}

Feedback NewFeedback(const std::string& status, const std::string& comments, int refund, std::time_t date) {
    Feedback f;
    f.status = status;
    f.comments = comments;
    f.refund = refund;
    f.date = date;
    return f;
}

DealPtr KnownDeal(const State& state, const std::string& key) {
    DealPtr d = state.FindDeal(key);
    if (!d) Refuse(404, "no deal with the payment address or code " + key);
    return d;
}

// The deal that an action body (a deal record sent back) stands for.
DealPtr DealOfRecord(const State& state, const json& body) {
    const json& payment = NeedObject(body, "payment", "payment");
    const std::string address = NeedText(payment, "address", "payment.address", true);
    DealPtr d = state.FindDeal(address);
    if (!d || d->payAddress != address) Refuse(404, "no deal with the payment address " + address);
    const json* salt = Member(body, "salt");
    if (!salt || !salt->is_string() || *salt != d->salt)
        Refuse(400, "salt does not match deal " + d->code + ": send the record of a fresh lookup");
    return d;
}

void TouchAccount(State& state, const std::string& address, std::time_t now) {
    if (state.FindAccount(address)) return;
    Account acc;
    acc.address = address;
    acc.created = now;
    state.Add(std::move(acc));
}

// The reply that shows a deal after a look-up or an action.
Reply Shown(DealPtr d, std::string message, bool withRecord) {
    return Later([d = std::move(d), message = std::move(message), withRecord] {
        return withRecord ? Ok(message, DealText(*d), {{"deal", Record(*d)}}) : Ok(message, DealText(*d));
    });
}

}  // namespace

Reply Create(State& state, const Request& r) {
    Deal d = ReadNewDeal(r.body, r.now);
    do d.code = state.Random("ABCDEFGHJKLMNPQRSTUVWXYZ23456789", 8);
    while (state.FindDeal(d.code));
    // A testnet-looking address that can never be a real one: "b" and "o" are
    // not in the bech32 alphabet.
    do d.payAddress = "tb1qdevbox" + state.Random("qpzry9x8gf2tvdw0s3jn54khce6mua7l", 32);
    while (state.FindDeal(d.payAddress));
    d.salt = state.Random("0123456789abcdef", 32);
    TouchAccount(state, d.seller, r.now);
    TouchAccount(state, d.customer, r.now);
    DealPtr added = state.Add(std::move(d));
    return Later([added] {
        return Ok("deal " + added->code + " created", CreatedText(*added), {{"deal", Record(*added)}});
    });
}

Reply DealStatus(const State& state, const Request& r) {
    DealPtr d = KnownDeal(state, NeedText(r.body, "address", "address", true));
    return Shown(d, "deal " + d->code, true);
}

Reply Pay(State& state, const Request& r) {
    DealPtr found = KnownDeal(state, NeedText(r.body, "address", "address", true));
    if (found->state != kWaiting) Refuse(409, "deal " + found->code + " is not waiting for payment: " + found->state);
    std::shared_ptr<Deal> d = state.Edit(*found);
    d->state = kPaid;
    d->paidAt = r.now;
    return Shown(d, "deal " + d->code + " paid", true);
}

Reply Complete(State& state, const Request& r) {
    DealPtr found = DealOfRecord(state, r.body);
    if (found->state != kPaid)
        Refuse(409, "only a paid deal can be completed; deal " + found->code + " is " + found->state);
    const int refund = ReadRefund(NeedObject(r.body, "feedback", "feedback"));
    std::shared_ptr<Deal> d = state.Edit(*found);
    d->state = kCompleted;
    d->closedAt = r.now;
    if (d->feedback && d->feedback->byCustomer) {
        if (refund) d->feedback->refund = refund;  // the customer's negative word stays
    } else {
        d->feedback = refund ? NewFeedback("negative", "refund of " + std::to_string(refund) + "% to the customer",
                                           refund, r.now)
                             : NewFeedback("positive", "", 0, r.now);
        d->feedback->seq = state.NextFeedbackSeq();
    }
    if (refund)
        return Shown(d,
                     "deal " + d->code + " completed; " + std::to_string(refund) +
                         "% of the sum goes back to the customer",
                     false);
    return Shown(d, "deal " + d->code + " completed with positive feedback", false);
}

Reply Cancel(State& state, const Request& r) {
    DealPtr found = DealOfRecord(state, r.body);
    NeedText(NeedObject(r.body, "seller", "seller"), "signature", "seller.signature", true);
    const std::string reason = CancelReason(r.body);
    if (found->state == kCompleted || found->state == kCancelled)
        Refuse(409, "deal " + found->code + " cannot be cancelled: it is " + found->state);
    std::shared_ptr<Deal> d = state.Edit(*found);
    d->state = kCancelled;
    d->closedAt = r.now;
    d->cancelReason = reason;
    return Shown(d,
                 d->paidAt ? "deal " + d->code + " cancelled; the payment goes back to the customer"
                           : "deal " + d->code + " cancelled",
                 false);
}

Reply Negative(State& state, const Request& r) {
    if (QueryValue(r.query, "server").empty()) Refuse(400, "the query must name the server: ?server=HOST:PORT");
    if (NeedText(r.body, "order", "order", true) != "feedback") Refuse(400, "order must be \"feedback\"");
    DealPtr found = DealOfRecord(state, r.body);
    const json& customer = NeedObject(r.body, "customer", "customer");
    if (NeedText(customer, "address", "customer.address", true) != found->customer)
        Refuse(400, "customer.address is not the customer of deal " + found->code);
    NeedText(customer, "signature", "customer.signature", true);
    const std::string text =
        NeedText(NeedObject(r.body, "feedback", "feedback"), "comments", "feedback.comments", true);
    if (found->state != kPaid && found->state != kCompleted)
        Refuse(409, "negative feedback needs a paid or completed deal; deal " + found->code + " is " + found->state);
    if (found->feedback && found->feedback->byCustomer)
        Refuse(409, "the customer has already left negative feedback on deal " + found->code);
    Feedback f = NewFeedback("negative", text, found->feedback ? found->feedback->refund : 0, r.now);
    f.byCustomer = true;
    f.seq = state.NextFeedbackSeq();
    std::shared_ptr<Deal> d = state.Edit(*found);
    d->feedback = std::move(f);
    return Shown(d, "negative feedback recorded for deal " + d->code, false);
}

}  // namespace devd
