// The service without HTTP: request in, status and JSON reply out.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "DevdFixture.h"
#include "Service.h"
#include "Text.h"

using namespace devd;
using json = nlohmann::json;

using namespace devd_test;

namespace {

// The status texts use these words once money has moved. A deal still unpaid, a refusal or a text
// typed by a user must not show one of them as a whole word.
bool NamesPaidWord(const std::string& text) {
    return HasWholeWord(text, "Paid") || HasWholeWord(text, "Completed") || HasWholeWord(text, "Executed");
}

}  // namespace

// The reply gives the deal twice, as a JSON record and as an encoded text in the payload. The test
// takes code and address from the record and looks for the same values in the text, so the two
// cannot drift apart.
TEST_F(DevdTest, CreateAnswersCodeAddressSumAndTimes) {
    json r = Post("/api/v1/deal/create", CreateBody());
    EXPECT_EQ(status, 200);
    EXPECT_EQ(r["result"]["success"], true);
    const json& deal = r["deal"];
    const std::string code = deal["code"], address = deal["payment"]["address"];
    EXPECT_EQ(code.size(), 8u);
    // With position 0, rfind can match only at the start of the string, so this reads "begins
    // with"; the same form is used further down.
    EXPECT_EQ(address.rfind("tb1qdevbox", 0), 0u);
    std::string text = Decode(r["payload"]);
    EXPECT_EQ(text.rfind("Deal " + code + " created\n", 0), 0u) << "plain text, no <pre>: " << text;
    EXPECT_NE(text.find("Code: " + code), std::string::npos);
    EXPECT_NE(text.find("Payment address: " + address), std::string::npos);
    EXPECT_NE(text.find("Sum: 0.5 BTC"), std::string::npos);
    // Defaults of the create help screen: payment within 1 day, deal end 14 days.
    EXPECT_NE(text.find("Pay until: " + FormatUtc(kNow + 86400)), std::string::npos);
    // 14 days are 14 * 86400 = 1,209,600 seconds, counted from the creation and not from the
    // payment limit.
    EXPECT_NE(text.find("Leave feedback before: " + FormatUtc(kNow + 14 * 86400)), std::string::npos);
    EXPECT_FALSE(NamesPaidWord(text));
}

// Only the payloads that the client cleans of their HTML are HTML.
TEST_F(DevdTest, OnlyTheAccountPayloadsAreHtmlInAPreElement) {
    // The deal must exist before the table below is built: its code is used in the first row, and
    // its creation brings the account SELLER1 into being for the account rows.
    const json rec = NewDeal();
    const std::string code = rec["code"];
    // The requests are sent while the table is initialised, in the order of its rows; the loop
    // afterwards only inspects the stored replies.
    const struct {
        const char* what;
        json reply;
        bool html;
    } cases[] = {
        {"deal status", Post("/api/v1/deal/status", {{"address", code}}), false},
        {"a deal refused", Post("/api/v1/deal/status", {{"address", "<b>Paid</b>"}}), false},
        {"a deal's payment", Post("/dev/v1/deal/pay", {{"address", "NOSUCHDEAL"}}), false},
        {"account status", Get("/api/v1/account/status", {{"address", "SELLER1"}}), true},
        {"an account refused", Get("/api/v1/account/status", {{"address", "<b>NOBODY</b>"}}), true},
        {"an account update refused", Post("/api/v1/client/update", {{"address", "SELLER1"}}), true},
    };
    for (const auto& c : cases) {
        const std::string text = Decode(c.reply["payload"]);
        // The closing tag has 6 characters, so finding the first one at size - 6 means that it
        // ends the text and that none stands earlier.
        EXPECT_EQ(text.rfind("<pre>", 0) == 0 && text.find("</pre>") == text.size() - 6, c.html) << c.what << ": " << text;
        // An escaped "<" is expected in just one row, the refused account whose name holds tags.
        // The refused deal's address holds tags too, but its text is plain, so an entity there
        // would reach the reader undecoded.
        EXPECT_EQ(text.find("&lt;") != std::string::npos, c.html && text.find("NOBODY") != std::string::npos)
            << c.what << ": " << text;
        // This also covers the refused address "<b>Paid</b>": the refusal may not show that word
        // on its own.
        EXPECT_FALSE(NamesPaidWord(text)) << c.what << ": " << text;
    }
}

// One time comes with its zone and one without. Both are read as UTC and come back in the same
// full form. The request spells the member "leave-before", while the record spells it
// "leave_before".
TEST_F(DevdTest, CreateTakesTheTimeFormsTheClientSends) {
    json body = CreateBody();
    body["payment"]["until"] = "2030-03-20 00:00:00 UTC";          // YYYY-MM-DD from GetDate
    body["feedback"] = {{"leave-before", "2030-04-01 12:30:00"}};  // a relative time from GetDate
    json rec = NewDeal(body);
    EXPECT_EQ(rec["payment"]["until"], "2030-03-20 00:00:00 UTC");
    EXPECT_EQ(rec["feedback"]["leave_before"], "2030-04-01 12:30:00 UTC");
}

TEST_F(DevdTest, CreateSaysWhichMemberIsWrong) {
    // A row puts one value at a JSON pointer into an otherwise valid body and names a piece of the
    // message expected. A null value stands for a member left out.
    struct Case {
        const char* pointer;
        json value;
        const char* says;
    };
    // The sum must be a text: the number 0.5 is refused although the text "0.5" is what a valid
    // deal carries. SELLER1 as the customer is refused because the body already names it as the
    // seller.
    const Case cases[] = {
        {"/type", "barter", "type must be"},
        {"/type", nullptr, "type must be"},
        {"/type", 5, "type must be"},
        {"/payment/sum", "0", "payment.sum"},
        {"/payment/sum", "-1", "payment.sum"},
        {"/payment/sum", "abc", "payment.sum"},
        {"/payment/sum", "", "payment.sum"},
        {"/payment/sum", 0.5, "payment.sum"},
        {"/seller/address", "", "seller.address"},
        {"/seller", "SELLER1", "seller must be an object"},
        {"/customer/address", "", "customer.address"},
        {"/customer/address", "SELLER1", "must differ"},
        {"/payment/until", "tomorrow", "payment.until"},
        {"/payment/until", "2020-01-01 00:00:00 UTC", "payment.until lies in the past"},
        {"/feedback", json{{"leave-before", "2030-03-18 00:00:00"}}, "must come after payment.until"},
        {"/at", 7, "at must be a text"},
        {"/payment", "0.5", "payment must be an object"},
    };
    for (const Case& c : cases) {
        // A fresh body for each row keeps one row's wrong value from causing the next row's
        // refusal.
        json body = CreateBody();
        // This branch erases "type" whatever the pointer says, so a null row for another member
        // would need the branch changed.
        if (c.value.is_null())
            body.erase("type");
        else
            body[json::json_pointer(c.pointer)] = c.value;
        json r = Post("/api/v1/deal/create", body);
        EXPECT_EQ(r["result"]["success"], false) << c.pointer;
        EXPECT_NE(r["result"]["message"].get<std::string>().find(c.says), std::string::npos)
            << c.pointer << ": " << r["result"]["message"];
        // A refusal carries no record, so a client cannot take it for a created deal.
        EXPECT_FALSE(r.contains("deal"));
    }
    EXPECT_EQ(Post("/api/v1/deal/status", {{"address", "nothing"}})["result"]["success"], false);
}

TEST_F(DevdTest, StatusFindsByAddressOrCodeAndGivesTheRecord) {
    json rec = NewDeal();
    // Asking by code must give the very record that NewDeal returned, member for member, since
    // later requests are built from that record.
    json byCode = Post("/api/v1/deal/status", {{"address", rec["code"]}});
    EXPECT_EQ(byCode["deal"], rec);
    for (const char* m : {"at", "type", "date", "salt", "code"}) EXPECT_TRUE(rec[m].is_string()) << m;
    EXPECT_EQ(rec["seller"]["address"], "SELLER1");
    EXPECT_EQ(rec["customer"]["address"], "CUSTOMER1");
    EXPECT_EQ(rec["payment"]["sum"], "0.5");
    EXPECT_EQ(rec["date"], FormatUtc(kNow));
    // "2030-04-01 12:30:00 UTC" shows the form: 10 characters of day, a blank, 8 of time and 4 for
    // " UTC" make 23.
    EXPECT_EQ(rec["date"].get<std::string>().size(), 23u);
    std::string text = StatusText(rec);
    EXPECT_NE(text.find("State: Waiting for payment"), std::string::npos);
    // "Waiting for payment" must not count as a paid word, or an unpaid deal would read as paid.
    EXPECT_FALSE(NamesPaidWord(text));
}

// The message repeats the address asked for, so that the user sees what was not found, but there
// is no "deal" member and no word in the payload that could pass for a paid state.
TEST_F(DevdTest, UnknownDealHasNoRecord) {
    json r = Post("/api/v1/deal/status", {{"address", "tb1qnothing"}});
    EXPECT_EQ(r["result"]["success"], false);
    EXPECT_NE(r["result"]["message"].get<std::string>().find("tb1qnothing"), std::string::npos);
    EXPECT_FALSE(r.contains("deal"));
    EXPECT_FALSE(NamesPaidWord(Decode(r["payload"])));
}

// The deal is still waiting for payment while its site and both addresses are the very words that
// announce a later state, one of them inside tags. None may appear as a whole word in the status
// text, because a reader searching it for those words could not tell a user's text from the
// daemon's own.
TEST_F(DevdTest, UserTextsCannotFakeAPaidState) {
    json body = CreateBody();
    body["at"] = "Paid";
    body["seller"]["address"] = "Completed";
    body["customer"]["address"] = "<b>Executed</b>";
    std::string text = StatusText(NewDeal(body));
    EXPECT_FALSE(NamesPaidWord(text)) << text;
}

// Walks one deal through waiting, paid and completed, trying a step too early or a second time on
// the way. The order matters: each refusal is checked against the state that the lines before it
// produced.
TEST_F(DevdTest, LifeOfADeal) {
    json rec = NewDeal();
    EXPECT_EQ(Post("/api/v1/deal/complete", CompleteBody(rec))["result"]["success"], false);  // not paid
    Pay(rec);
    // Payment is addressed to the deal's payment address, and a deal takes it once; the second
    // attempt is refused rather than ignored.
    EXPECT_EQ(Post("/dev/v1/deal/pay", {{"address", PayAddress(rec)}})["result"]["success"], false);  // twice
    std::string paid = StatusText(rec);
    EXPECT_TRUE(HasWholeWord(paid, "Paid")) << paid;
    // The record is fetched again after the payment, so that the completion is built from the deal
    // as it now stands.
    json done = Post("/api/v1/deal/complete", CompleteBody(Record(rec)));
    EXPECT_EQ(done["result"]["success"], true) << done.dump();
    EXPECT_TRUE(HasWholeWord(StatusText(rec), "Completed"));
    // Completing without a refund counts as positive feedback; the Refund test below shows the
    // other outcome.
    EXPECT_EQ(Record(rec)["feedback"]["status"], "Positive");
    EXPECT_EQ(Post("/api/v1/deal/complete", CompleteBody(Record(rec)))["result"]["success"], false);  // twice

    // The order text has a leading blank here and none in the ordering test further down; both
    // spellings must be accepted.
    json list = Post("/api/v1/deal/feedback/list",
                     {{"search", {{{"field", "sellercode"}, {"compare", "EQL"}, {"value", "SELLER1"}}}},
                      {"orderby", {" date DESC"}},
                      {"reclimit", 100},
                      {"recoffset", 0}});
    // A successful list is a bare array without the "result" member of other replies; only a
    // refused query returns an object with one.
    ASSERT_TRUE(list.is_array());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["statustext"], "positive");
    EXPECT_EQ(list[0]["deal"], rec["code"]);

    json profile = Post("/api/v1/user/profile", {{"code", "SELLER1"}});
    // Each account keeps separate counts for its two roles: this deal adds 1 to SELLER1 as seller
    // and nothing to it as customer, and the reverse for CUSTOMER1.
    EXPECT_EQ(profile["seller"], json({{"count", 1}, {"positive", 1}}));
    EXPECT_EQ(profile["customer"], json({{"count", 0}, {"positive", 0}}));
    // The account's creation time is that of its first deal, as the clock has not moved in this
    // test.
    EXPECT_EQ(profile["created"], FormatUtc(kNow));
    EXPECT_TRUE(profile["btckey"].is_string());
    EXPECT_EQ(Post("/api/v1/user/profile", {{"code", "CUSTOMER1"}})["customer"], json({{"count", 1}, {"positive", 1}}));
}

// Each body is a copy of the paid deal's valid one with a single member spoiled, so the member
// named in the message must be the cause of the refusal.
TEST_F(DevdTest, CompleteChecksTheRecord) {
    json rec = NewDeal();
    Pay(rec);
    rec = Record(rec);
    json stale = CompleteBody(rec);
    stale["salt"] = "other";
    EXPECT_NE(Post("/api/v1/deal/complete", stale)["result"]["message"].get<std::string>().find("salt"),
              std::string::npos);
    json noAddress = CompleteBody(rec);
    noAddress["payment"].erase("address");
    EXPECT_NE(Post("/api/v1/deal/complete", noAddress)["result"]["message"].get<std::string>().find("payment.address"),
              std::string::npos);
    json badStatus = CompleteBody(rec);
    badStatus["feedback"]["status"] = "Great";
    EXPECT_EQ(Post("/api/v1/deal/complete", badStatus)["result"]["success"], false);
    // The refund is a percentage, and 101 is the first whole number above its limit of 100.
    for (int refund : {101, 250}) {
        json r = Post("/api/v1/deal/complete", CompleteBody(rec, refund));
        EXPECT_NE(r["result"]["message"].get<std::string>().find("feedback.refund"), std::string::npos);
    }
    // After all these refusals the deal must still not be completed: a check that fails may not
    // leave the change half made.
    EXPECT_EQ(StatusText(rec).find("Completed"), std::string::npos);
}

// A refund of 40 percent completes the deal but turns its feedback negative. The figure must agree
// in the reply's message, the record, the status text and the feedback list, and the seller gains
// no positive count.
TEST_F(DevdTest, Refund) {
    json rec = NewDeal();
    Pay(rec);
    json r = Post("/api/v1/deal/complete", CompleteBody(Record(rec), 40));
    EXPECT_EQ(r["result"]["success"], true) << r.dump();
    EXPECT_NE(r["result"]["message"].get<std::string>().find("40%"), std::string::npos);
    json after = Record(rec);
    EXPECT_EQ(after["feedback"]["status"], "Negative");
    EXPECT_EQ(after["feedback"]["refund"], 40);
    std::string text = StatusText(rec);
    EXPECT_TRUE(HasWholeWord(text, "Completed"));
    EXPECT_NE(text.find("40% of the sum back to the customer"), std::string::npos);
    json list = Post("/api/v1/deal/feedback/list",
                     {{"search", {{{"field", "sellercode"}, {"compare", "EQL"}, {"value", "SELLER1"}}}}});
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["statustext"], "negative");
    EXPECT_EQ(list[0]["refund"], 40);
    EXPECT_EQ(Post("/api/v1/user/profile", {{"code", "SELLER1"}})["seller"]["positive"], 0);
}

TEST_F(DevdTest, CancelRedirectsThenCancels) {
    json rec = NewDeal();
    // The empty third argument is the seller's signature. The refusal leaves the deal as it was,
    // which the successful cancellation right after it depends on.
    EXPECT_NE(Cancel(rec, "out of stock", "")["result"]["message"].get<std::string>().find("seller.signature"),
              std::string::npos);
    json r = Cancel(rec, "out of stock");
    EXPECT_EQ(r["result"]["success"], true) << r.dump();
    std::string text = StatusText(rec);
    EXPECT_NE(text.find("State: Cancelled"), std::string::npos);
    EXPECT_NE(text.find("Reason: out of stock"), std::string::npos);
    EXPECT_FALSE(NamesPaidWord(text));
    // Cancelled is a final state: the deal can be neither cancelled again nor paid.
    EXPECT_EQ(Cancel(Record(rec), "again")["result"]["success"], false);
    EXPECT_EQ(Post("/dev/v1/deal/pay", {{"address", PayAddress(rec)}})["result"]["success"], false);

    // A completed deal can no longer be cancelled, since its outcome is settled.
    json completed = NewDeal();
    Pay(completed);
    Post("/api/v1/deal/complete", CompleteBody(Record(completed)));
    EXPECT_EQ(Cancel(Record(completed), "late")["result"]["success"], false);

    // A paid deal can still be cancelled, unlike a completed one, and the message then has to say
    // where the money goes.
    json paid = NewDeal();
    Pay(paid);
    json p = Cancel(Record(paid), "changed my mind");
    EXPECT_EQ(p["result"]["success"], true);
    EXPECT_NE(p["result"]["message"].get<std::string>().find("goes back to the customer"), std::string::npos);
}

// A customer may complain only about a paid deal, only with a signature and a comment, and only
// once. The refusals come first, on the same deal, and none of them may use up that one chance.
TEST_F(DevdTest, NegativeFeedback) {
    json rec = NewDeal();
    EXPECT_EQ(Negative(NegativeBody(rec, "never paid?"))["result"]["success"], false);  // not paid
    Pay(rec);
    EXPECT_NE(Negative(NegativeBody(rec, "bad", ""))["result"]["message"].get<std::string>().find("customer.signature"),
              std::string::npos);
    EXPECT_NE(Negative(NegativeBody(rec, ""))["result"]["message"].get<std::string>().find("feedback.comments"),
              std::string::npos);
    // The deal is right but the customer is not the one in its record, so knowing a deal's code is
    // not enough to leave feedback on it.
    json wrongCustomer = NegativeBody(rec, "bad");
    wrongCustomer["customer"]["address"] = "SOMEONE";
    EXPECT_EQ(Negative(wrongCustomer)["result"]["success"], false);
    // Posted directly instead of through Negative, so the request lacks the "server" parameter,
    // and the message must name it.
    json noServer = Post("/api/v1/deal/feedback/commit", NegativeBody(rec, "bad"));
    EXPECT_NE(noServer["result"]["message"].get<std::string>().find("server"), std::string::npos);

    // The comment is not ASCII on purpose: it must come back from the list unchanged.
    json r = Negative(NegativeBody(rec, "Товар не пришёл"));
    EXPECT_EQ(r["result"]["success"], true) << r.dump();
    EXPECT_EQ(Negative(NegativeBody(rec, "again"))["result"]["success"], false);
    json list = Post("/api/v1/deal/feedback/list",
                     {{"search", {{{"field", "sellercode"}, {"compare", "EQL"}, {"value", "SELLER1"}}}}});
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["statustext"], "negative");
    EXPECT_EQ(list[0]["comments"], "Товар не пришёл");
    // The customer's word stays when the seller completes afterwards.
    EXPECT_EQ(Post("/api/v1/deal/complete", CompleteBody(Record(rec)))["result"]["success"], true);
    // The same completion without a refund gives "Positive" in LifeOfADeal; here the feedback
    // already given wins over it.
    EXPECT_EQ(Record(rec)["feedback"]["status"], "Negative");
}

TEST_F(DevdTest, FeedbackListOrderLimitOffset) {
    std::vector<std::string> codes;
    for (int i = 0; i < 5; ++i) {
        json rec = NewDeal();
        Pay(rec);
        Post("/api/v1/deal/complete", CompleteBody(Record(rec)));
        codes.push_back(rec["code"]);
        // Moving the clock 10 seconds gives each deal a date of its own; with equal dates the
        // expected order would not be determined.
        now += 10;
    }
    // This deal is the newest of all, so it would head the lists below if the search by seller
    // were not applied.
    json other = CreateBody();
    other["seller"]["address"] = "SELLER2";
    json o = NewDeal(other);
    Pay(o);
    Post("/api/v1/deal/complete", CompleteBody(Record(o)));
    // Merges the extra members into a search for SELLER1 and returns only the deal codes, in the
    // order of the reply.
    auto query = [&](json extra) {
        json body = {{"search", {{{"field", "sellercode"}, {"compare", "EQL"}, {"value", "SELLER1"}}}}};
        body.update(extra);
        std::vector<std::string> got;
        for (const json& rec : Post("/api/v1/deal/feedback/list", body)) got.push_back(rec["deal"]);
        return got;
    };
    EXPECT_EQ(query({{"orderby", {" date DESC"}}}),
              (std::vector<std::string>{codes[4], codes[3], codes[2], codes[1], codes[0]}));
    EXPECT_EQ(query({{"orderby", {"date ASC"}}, {"reclimit", 2}}), (std::vector<std::string>{codes[0], codes[1]}));
    // Without an order the newest come first. Offset 1 skips codes[4], and the limit of 2 then
    // takes codes[3] and codes[2].
    EXPECT_EQ(query({{"reclimit", 2}, {"recoffset", 1}}), (std::vector<std::string>{codes[3], codes[2]}));
    // An offset past the five entries gives an empty list, not a refusal.
    EXPECT_EQ(query({{"recoffset", 9}}), std::vector<std::string>{});
    // A limit of 0 means no entries; it does not mean "no limit".
    EXPECT_EQ(query({{"reclimit", 0}}), std::vector<std::string>{});
    // In turn: a negative limit, an offset given as text, an unknown order, an unknown search
    // field, an unknown comparison and a search that is no list. Each must be refused rather than
    // dropped, since a dropped condition would return entries the client did not ask for.
    for (json bad : {json{{"reclimit", -1}}, json{{"recoffset", "0"}}, json{{"orderby", {"price"}}},
                     json{{"search", {{{"field", "x"}, {"compare", "EQL"}, {"value", "v"}}}}},
                     json{{"search", {{{"field", "sellercode"}, {"compare", "LIKE"}, {"value", "v"}}}}},
                     json{{"search", "sellercode"}}}) {
        json r = Post("/api/v1/deal/feedback/list", bad);
        EXPECT_EQ(r["result"]["success"], false) << bad.dump();
    }
}

TEST_F(DevdTest, AccountStatusAndUpdate) {
    json unknown = Get("/api/v1/account/status", {{"address", "NOBODY"}});
    EXPECT_EQ(unknown["result"]["success"], false);
    EXPECT_EQ(Post("/api/v1/user/profile", {{"code", "NOBODY"}})["result"]["success"], false);
    // SELLER1 has no account until a deal names it; the profile and the updates below need one.
    NewDeal();
    json st = Get("/api/v1/account/status", {{"address", "SELLER1"}});
    EXPECT_EQ(st["result"]["success"], true);
    EXPECT_NE(Decode(st["payload"]).find("Deals as seller: 1"), std::string::npos);

    // Builds a signed update of SELLER1 dated today unless told otherwise, so a call states only
    // the member it is about.
    auto update = [&](json data, std::string date = FormatDay(kNow)) {
        json body = json::object();
        body["address"] = "SELLER1";
        body["date"] = date;
        body.update(data);
        body["sign"] = "SIG";
        return Post("/api/v1/client/update", body);
    };
    EXPECT_EQ(update({{"url", {"+a.example", "b.example"}}})["result"]["success"], true);
    // "-" takes an address out, while "+" or no sign adds it: a and b after the first update, then
    // b and c after this one.
    EXPECT_EQ(update({{"url", {"-a.example", "+c.example"}}})["result"]["success"], true);
    EXPECT_EQ(Post("/api/v1/user/profile", {{"code", "SELLER1"}})["urls"], json({"b.example", "c.example"}));
    // One empty entry refuses the update, although the entry before it is valid.
    EXPECT_EQ(update({{"url", {"x", ""}}})["result"]["success"], false);
    EXPECT_EQ(update({{"bitmessage", {"BM-2cXdevdexample"}}})["result"]["success"], true);
    EXPECT_EQ(
        update({{"pgp",
                 "-----BEGIN PGP PUBLIC KEY BLOCK-----\nx\n-----END PGP PUBLIC KEY BLOCK-----"}})["result"]["success"],
        true);
    json profile = Post("/api/v1/user/profile", {{"code", "SELLER1"}});
    EXPECT_EQ(profile["bitmessages"], json({"BM-2cXdevdexample"}));
    EXPECT_EQ(profile["pgpkey"].get<std::string>().find("-----BEGIN"), 0u);

    // The date may lie one day to either side of the daemon's own, which leaves room for a client
    // in another time zone; two days off is refused, as the loop below checks.
    EXPECT_EQ(update({{"pgp", "k"}}, FormatDay(kNow + 86400))["result"]["success"], true);
    EXPECT_EQ(update({{"pgp", "k"}}, FormatDay(kNow - 86400))["result"]["success"], true);
    for (std::string date : {FormatDay(kNow + 2 * 86400), FormatDay(kNow - 2 * 86400), std::string("2020-01-01"),
                             std::string("today"), std::string("")}) {
        json r = update({{"pgp", "k"}}, date);
        EXPECT_NE(r["result"]["message"].get<std::string>().find("date"), std::string::npos) << date;
    }
    json noSign = {{"address", "SELLER1"}, {"date", FormatDay(kNow)}, {"pgp", "k"}, {"sign", ""}};
    EXPECT_NE(Post("/api/v1/client/update", noSign)["result"]["message"].get<std::string>().find("sign"),
              std::string::npos);
    // An update changes one kind of data at a time: a key together with addresses is refused, and
    // so is an update with neither.
    EXPECT_EQ(update({{"pgp", "k"}, {"url", {"x"}}})["result"]["success"], false);
    EXPECT_EQ(update(json::object())["result"]["success"], false);
}

// Each row goes on from the list the rows before it left.
TEST_F(DevdTest, UrlEditsApplyInOrder) {
    NewDeal();
    // The third row, traced: from b, a the edit "+c" gives b, a, c, then "-c" gives b, a again,
    // and "d" ends with b, a, d.
    const struct {
        std::vector<std::string> edits;
        std::vector<std::string> urls;
    } rows[] = {
        {{"+a", "b", "+a"}, {"a", "b"}},  // added once, in order
        {{"-a", "+a"}, {"b", "a"}},       // taken out and put back: at the end
        {{"+c", "-c", "d"}, {"b", "a", "d"}},
        {{"-x", "-b"}, {"a", "d"}},  // taking out what is not there does nothing
    };
    for (const auto& row : rows) {
        json r = Post("/api/v1/client/update",
                      {{"address", "SELLER1"}, {"date", FormatDay(kNow)}, {"sign", "SIG"}, {"url", row.edits}});
        EXPECT_EQ(r["result"]["success"], true) << r.dump();
        EXPECT_EQ(Post("/api/v1/user/profile", {{"code", "SELLER1"}})["urls"], json(row.urls)) << json(row.edits);
    }
}

// With autoPay at 30 the deal counts as paid 30 seconds after its creation without a payment
// request. At 29 seconds it still waits and at exactly 30 it is paid, so the limit itself is
// included.
TEST_F(DevdTest, AutoPay) {
    ServiceOptions o = Opts();
    o.autoPay = 30;
    // The option is read by a new service, so the fixture's own is replaced before the deal is
    // made.
    service = std::make_unique<Service>(o);
    json rec = NewDeal();
    now += 29;
    EXPECT_FALSE(NamesPaidWord(StatusText(rec)));
    now += 1;
    EXPECT_TRUE(HasWholeWord(StatusText(rec), "Paid"));
}

TEST_F(DevdTest, BadRequestsNeverCrash) {
    // These cover an empty body, text that is no JSON, JSON that is no object, members of the
    // wrong type, an object cut short and a byte that is not valid UTF-8. With 9 paths and 11
    // bodies the loops send 99 requests.
    const std::string bodies[] = {"",
                                  "not json",
                                  "[1,2]",
                                  "null",
                                  "\"text\"",
                                  "{\"address\": 5}",
                                  "{\"address\": {}}",
                                  "{",
                                  std::string("{\"address\":\"\xff\"}"),
                                  "{\"payment\": []}",
                                  "{\"payment\": {\"address\": 1}}"};
    const char* paths[] = {"/api/v1/user/profile",       "/api/v1/deal/feedback/list",   "/api/v1/client/update",
                           "/api/v1/deal/create",        "/api/v1/deal/status",          "/api/v1/deal/complete",
                           "/api/v1/deal/cancel/commit", "/api/v1/deal/feedback/commit", "/dev/v1/deal/pay"};
    for (const char* path : paths) {
        for (const std::string& body : bodies) {
            // The "server" parameter is given throughout, so that feedback/commit is refused for
            // its body and not for lacking the parameter.
            json r = PostText(path, body, {{"server", "s"}});
            if (r.is_array() && std::string(path) == "/api/v1/deal/feedback/list")
                continue;  // an object without search: all
            EXPECT_EQ(r["result"]["success"], false) << path << " " << body;
            EXPECT_TRUE(r["result"]["message"].is_string());
            // A refusal shows in the HTTP status as well as in the JSON, so a client that checks
            // either one notices it.
            EXPECT_GE(status, 400);
        }
    }
    json r = PostText("/api/v1/nothing", "{}");
    EXPECT_EQ(status, 404);
    EXPECT_EQ(r["result"]["success"], false);
    // The path exists but takes only POST, hence 405 and not the 404 of an unknown path.
    Get("/api/v1/deal/status", {});
    EXPECT_EQ(status, 405);
    Get("/api/v1/account/status", {});
    EXPECT_EQ(status, 400);
}

TEST_F(DevdTest, StateSurvivesARestart) {
    // A writable array, because mkdtemp replaces the six X characters in place.
    char dir[] = "/tmp/devd-test-XXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    const std::string file = std::string(dir) + "/state.json";
    ServiceOptions o = Opts();
    o.stateFile = file;
    service = std::make_unique<Service>(o);
    // Constructing a service does not read the file; Load does, and returns an empty text when it
    // succeeds.
    EXPECT_EQ(service->Load(), "");  // no file yet: empty state
    json rec = NewDeal();
    Pay(rec);
    Post("/api/v1/deal/complete", CompleteBody(Record(rec), 25));
    json before = service->StateJson();

    // The new service is constructed before the assignment destroys the old one. Load comes on a
    // line of its own, so it runs when the old service is gone and has let go of the file.
    service = std::make_unique<Service>(o);
    EXPECT_EQ(service->Load(), "");
    // Comparing the whole state catches a member that is saved but not read back, or the reverse,
    // without naming each one here.
    EXPECT_EQ(service->StateJson(), before);
    EXPECT_EQ(Record(rec)["feedback"]["refund"], 25);
    EXPECT_EQ(Post("/api/v1/user/profile", {{"code", "SELLER1"}})["seller"]["count"], 1);

    // The temporary stream truncates the file and is closed at the end of this statement, so the
    // broken text is on disk before the next Load. That Load must report an error instead of
    // starting with an empty state.
    std::ofstream(file) << "{ half a file";
    service = std::make_unique<Service>(o);
    EXPECT_NE(service->Load(), "");
    // The service goes first, so that it holds nothing in the directory when that is removed.
    service.reset();
    std::filesystem::remove_all(dir);  // the lock file too
}
