// The deal endpoints: create, status, pay, complete, cancel and the
// customer's negative feedback, with the bookkeeping they share.
#include <cstring>

#include "Service.h"
#include "ServiceHelpers.h"
#include "Text.h"

namespace devd {

namespace {

// A missing member gives an empty text, but one of another type is refused, not converted. As in
// the other readers here, the lines after Refuse rely on it not returning.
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

// The sum stays the text that was sent, so no rounding through a floating-point number can change
// it.
std::string ReadSum(const json& payment) {
    const json* sum = Member(payment, "sum");
    if (!sum || !sum->is_string() || !IsPositiveDecimal(sum->get<std::string>()))
        Refuse(400, "payment.sum must be a positive decimal text of BTC, such as \"0.5\" (at most 8 decimals)");
    return sum->get<std::string>();
}

// An absent member gives the fallback without any check. A time that is given must lie strictly
// after `now`: one equal to it is refused too. `what` is the field's name for the messages.
std::time_t ReadFutureTime(const json* m, const std::string& what, std::time_t now, std::time_t fallback) {
    if (!m) return fallback;
    if (!m->is_string()) Refuse(400, what + " must be a text: YYYY-MM-DD [HH:MM:SS] [UTC]");
    auto t = ParseUtc(m->get<std::string>());
    if (!t)
        Refuse(400, what + " must be a date-time YYYY-MM-DD [HH:MM:SS] [UTC], not \"" + m->get<std::string>() + "\"");
    if (*t <= now) Refuse(400, what + " lies in the past: " + FormatUtc(*t));
    return *t;
}

// Null when feedback or its leave-before is absent, which makes ReadFutureTime take its fallback.
// The result points into `body` and is good only as long as that lives.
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
    // This also catches a default: with payment.until at now + 20 * kDay and no leave-before, the
    // latter becomes now + 14 * kDay and the deal is refused.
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
    // A refund sent along with Positive is ignored, not refused. Since a Negative one is at least
    // 1, Complete can use the result as a flag: nonzero means negative.
    const std::string status = NeedText(fb, "status", "feedback.status", true);
    if (status != "Positive" && status != "Negative")
        Refuse(400, "feedback.status must be \"Positive\" or \"Negative\"");
    if (status == "Positive") return 0;
    const json* r = Member(fb, "refund");
    // The type is tested first, so 50.0 and "50" are refused, and the range is tested on the wide
    // type before the cast to int.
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

// Leaves seq and byCustomer to the caller: Complete and Negative take the sequence number only
// once their checks have passed.
Feedback NewFeedback(const std::string& status, const std::string& comments, int refund, std::time_t date) {
    Feedback f;
    f.status = status;
    f.comments = comments;
    f.refund = refund;
    f.date = date;
    return f;
}

}  // namespace

std::string Service::Random(const char* alphabet, size_t n) {
    const size_t len = std::strlen(alphabet);
    std::uniform_int_distribution<size_t> pick(0, len - 1);
    std::string s;
    for (size_t i = 0; i < n; ++i) s += alphabet[pick(rng_)];
    return s;
}

Deal* Service::FindDeal(const std::string& key) {
    auto it = dealIndex_.find(key);
    return it == dealIndex_.end() ? nullptr : &deals_[it->second];
}

Deal& Service::KnownDeal(const std::string& key) {
    Deal* d = FindDeal(key);
    if (!d) Refuse(404, "no deal with the payment address or code " + key);
    return *d;
}

// The deal that an action body (a deal record sent back) stands for.
Deal& Service::DealOfRecord(const json& body) {
    const json& payment = NeedObject(body, "payment", "payment");
    const std::string address = NeedText(payment, "address", "payment.address", true);
    Deal* d = FindDeal(address);
    if (!d || d->payAddress != address) Refuse(404, "no deal with the payment address " + address);
    const json* salt = Member(body, "salt");
    if (!salt || !salt->is_string() || *salt != d->salt)
        Refuse(400, "salt does not match deal " + d->code + ": send the record of a fresh lookup");
    return *d;
}

void Service::Settle(std::time_t now) {
    if (!options_.autoPay) return;
    for (Deal& d : deals_) {
        if (d.state == kWaiting && d.date + *options_.autoPay <= now) {
            Edit(d).state = kPaid;
            d.paidAt = d.date + *options_.autoPay;
        }
    }
}

Reply Service::Create(const json& body) {
    const std::time_t now = options_.clock();
    Deal d = ReadNewDeal(body, now);
    do d.code = Random("ABCDEFGHJKLMNPQRSTUVWXYZ23456789", 8);
    while (FindDeal(d.code));
    // A testnet-looking address that can never be a real one: "b" and "o" are
    // not in the bech32 alphabet.
    do d.payAddress = "tb1qdevbox" + Random("qpzry9x8gf2tvdw0s3jn54khce6mua7l", 32);
    while (FindDeal(d.payAddress));
    d.salt = Random("0123456789abcdef", 32);
    TouchAccount(d.seller, now);
    TouchAccount(d.customer, now);
    AddDeal(d);
    return Ok("deal " + d.code + " created", CreatedText(d), {{"deal", Record(d)}});
}

Reply Service::Status(const json& body) {
    const Deal& d = KnownDeal(NeedText(body, "address", "address", true));
    return Ok("deal " + d.code, DealText(d), {{"deal", Record(d)}});
}

Reply Service::Pay(const json& body) {
    Deal& d = KnownDeal(NeedText(body, "address", "address", true));
    if (d.state != kWaiting) Refuse(409, "deal " + d.code + " is not waiting for payment: " + d.state);
    Edit(d).state = kPaid;
    d.paidAt = options_.clock();
    return Ok("deal " + d.code + " paid", DealText(d), {{"deal", Record(d)}});
}

Reply Service::Complete(const json& body) {
    Deal& d = DealOfRecord(body);
    if (d.state != kPaid) Refuse(409, "only a paid deal can be completed; deal " + d.code + " is " + d.state);
    const int refund = ReadRefund(NeedObject(body, "feedback", "feedback"));
    const std::time_t now = options_.clock();
    Edit(d).state = kCompleted;
    d.closedAt = now;
    if (d.feedback && d.feedback->byCustomer) {
        if (refund) d.feedback->refund = refund;  // the customer's negative word stays
    } else {
        d.feedback =
            refund ? NewFeedback("negative", "refund of " + std::to_string(refund) + "% to the customer", refund, now)
                   : NewFeedback("positive", "", 0, now);
        d.feedback->seq = ++feedbackSeq_;
    }
    if (refund)
        return Ok("deal " + d.code + " completed; " + std::to_string(refund) + "% of the sum goes back to the customer",
                  DealText(d));
    return Ok("deal " + d.code + " completed with positive feedback", DealText(d));
}

Reply Service::Cancel(const json& body) {
    Deal& d = DealOfRecord(body);
    NeedText(NeedObject(body, "seller", "seller"), "signature", "seller.signature", true);
    const std::string reason = CancelReason(body);
    if (d.state == kCompleted || d.state == kCancelled)
        Refuse(409, "deal " + d.code + " cannot be cancelled: it is " + d.state);
    Edit(d).state = kCancelled;
    d.closedAt = options_.clock();
    d.cancelReason = reason;
    return Ok(d.paidAt ? "deal " + d.code + " cancelled; the payment goes back to the customer"
                       : "deal " + d.code + " cancelled",
              DealText(d));
}

Reply Service::Negative(const json& body, const Query& query) {
    if (QueryValue(query, "server").empty()) Refuse(400, "the query must name the server: ?server=HOST:PORT");
    if (NeedText(body, "order", "order", true) != "feedback") Refuse(400, "order must be \"feedback\"");
    Deal& d = DealOfRecord(body);
    const json& customer = NeedObject(body, "customer", "customer");
    if (NeedText(customer, "address", "customer.address", true) != d.customer)
        Refuse(400, "customer.address is not the customer of deal " + d.code);
    NeedText(customer, "signature", "customer.signature", true);
    const std::string text = NeedText(NeedObject(body, "feedback", "feedback"), "comments", "feedback.comments", true);
    if (d.state != kPaid && d.state != kCompleted)
        Refuse(409, "negative feedback needs a paid or completed deal; deal " + d.code + " is " + d.state);
    if (d.feedback && d.feedback->byCustomer)
        Refuse(409, "the customer has already left negative feedback on deal " + d.code);
    Feedback f = NewFeedback("negative", text, d.feedback ? d.feedback->refund : 0, options_.clock());
    f.byCustomer = true;
    f.seq = ++feedbackSeq_;
    Edit(d).feedback = f;
    return Ok("negative feedback recorded for deal " + d.code, DealText(d));
}

}  // namespace devd
