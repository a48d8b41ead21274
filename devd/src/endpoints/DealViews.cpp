#include "DealViews.h"

#include <sstream>

#include "Text.h"

namespace devd {

namespace {

std::string Capitalised(std::string s) {
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = (char)(s[0] - 'a' + 'A');
    return s;
}

void WriteClosing(std::ostream& t, const Deal& d) {
    if (d.state == kCancelled) {
        t << "Cancelled at: " << FormatUtc(d.closedAt) << "\n";
        if (!d.cancelReason.empty()) t << "Reason: " << PlainUserText(d.cancelReason) << "\n";
        if (d.paidAt) t << "The payment goes back to the customer.\n";
    } else if (d.closedAt) {
        t << "Closed: " << FormatUtc(d.closedAt) << "\n";
    }
}

void WriteFeedback(std::ostream& t, const Feedback& f) {
    t << "Feedback: " << f.status;
    if (f.refund > 0) t << ", " << f.refund << "% of the sum back to the customer";
    if (f.byCustomer) t << " (from the customer)";
    if (!f.comments.empty()) t << ": " << PlainUserText(f.comments);
    t << "\n";
}

}  // namespace

json Record(const Deal& d) {
    json rec;  // the library's name-ordered object, as the client expects
    rec["at"] = d.at;
    rec["code"] = d.code;
    rec["type"] = d.type;
    rec["date"] = FormatUtc(d.date);
    rec["salt"] = d.salt;
    rec["state"] = d.state;
    rec["seller"] = {{"address", d.seller}};
    rec["customer"] = {{"address", d.customer}};
    rec["payment"] = {{"address", d.payAddress}, {"sum", d.sum}, {"until", FormatUtc(d.until)}};
    rec["feedback"] = {{"leave_before", FormatUtc(d.leaveBefore)}};
    if (d.feedback) {
        rec["feedback"]["status"] = Capitalised(d.feedback->status);
        rec["feedback"]["comments"] = d.feedback->comments;
        if (d.feedback->refund > 0) rec["feedback"]["refund"] = d.feedback->refund;
    } else if (!d.cancelReason.empty()) {
        rec["feedback"]["comments"] = d.cancelReason;
    }
    return rec;
}

// Only the state line may hold a paid word: every text that came from a user
// goes through UserText.
std::string DealText(const Deal& d) {
    std::ostringstream t;
    t << "Deal " << d.code << "\n"
      << "State: " << d.state << "\n"
      << "Type: " << PlainUserText(d.type) << "\n";
    if (!d.at.empty()) t << "Site: " << PlainUserText(d.at) << "\n";
    t << "Sum: " << d.sum << " BTC\n"
      << "Payment address: " << d.payAddress << "\n"
      << "Seller: " << PlainUserText(d.seller) << "\n"
      << "Customer: " << PlainUserText(d.customer) << "\n"
      << "Created: " << FormatUtc(d.date) << "\n"
      << "Pay until: " << FormatUtc(d.until) << "\n"
      << "Leave feedback before: " << FormatUtc(d.leaveBefore) << "\n";
    if (d.paidAt) t << "Payment received: " << FormatUtc(d.paidAt) << "\n";
    WriteClosing(t, d);
    if (d.feedback) WriteFeedback(t, *d.feedback);
    return t.str();
}

}  // namespace devd
