// The service driven directly, as the HTTP layer would: request in, status
// and JSON reply out, on a clock the test sets.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Service.h"

namespace devd_test {

using devd::Reply;
using devd::Service;
using devd::ServiceOptions;
using json = nlohmann::json;

constexpr std::time_t kNow = 1900000000;  // 2030-03-17 17:46:40 UTC

// Collects six bits per character and emits a byte whenever eight are there. "TQ==" gives 19 and
// 16, so v is 1232 with 12 bits; shifted right by 4 that is 77, "M". The first "=" ends it and the
// leftover bits are dropped. Old bits pile up at the top of v, but the mask with 255 ignores them.
inline std::string Decode(const std::string& b64) {
    static const std::string chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned v = 0;
    int bits = 0;
    for (char c : b64) {
        size_t p = chars.find(c);
        if (p == std::string::npos) break;
        v = v << 6 | (unsigned)p;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += (char)(v >> bits & 255);
        }
    }
    return out;
}

// Gives each test its own service. Requests go through PostText or Get, which leave the code of
// the latest reply in status, so a helper that sends several requests leaves that of its last one.
class DevdTest : public ::testing::Test {
protected:
    // Declared before service, so it is set before the service is built and outlives it.
    std::time_t now = kNow;
    ServiceOptions Opts() {
        ServiceOptions o;
        // Reads the member at every call, so a test moves the service's time by assigning to now.
        o.clock = [this] { return now; };
        o.seed = 42;
        return o;
    }
    std::unique_ptr<Service> service = std::make_unique<Service>(Opts());
    int status = 0;
    std::string location;

    json Post(const std::string& path, const json& body, std::multimap<std::string, std::string> query = {}) {
        return PostText(path, body.dump(), query);
    }
    json PostText(const std::string& path, const std::string& body,
                  std::multimap<std::string, std::string> query = {}) {
        // The body goes in as given, so a test can send malformed JSON. The reply has to be JSON,
        // or parse throws.
        Reply r = service->Handle("POST", path, query, body);
        status = r.status;
        location = r.location;
        return json::parse(r.body);
    }
    json Get(const std::string& path, std::multimap<std::string, std::string> query) {
        Reply r = service->Handle("GET", path, query, "");
        // Unlike PostText, leaves location as the last POST set it.
        status = r.status;
        return json::parse(r.body);
    }
    // Static because NewDeal calls it in a default argument, where no object is available.
    static json CreateBody() {
        return {{"at", "shop.example"},
                {"type", "prepayment"},
                {"seller", {{"address", "SELLER1"}}},
                {"customer", {{"address", "CUSTOMER1"}}},
                {"payment", {{"sum", "0.5"}}}};
    }
    // Creates a deal; returns its record.
    json NewDeal(json body = CreateBody()) {
        json r = Post("/api/v1/deal/create", body);
        EXPECT_EQ(r["result"]["success"], true) << r.dump();
        // The create reply is used only for the payment address; the full record comes from this
        // second request.
        return Post("/api/v1/deal/status", {{"address", r["deal"]["payment"]["address"]}})["deal"];
    }
    std::string PayAddress(const json& record) { return record["payment"]["address"].get<std::string>(); }
    // Asks again by address, since a json record held by a test is a snapshot that later changes
    // don't reach.
    json Record(const json& record) { return Post("/api/v1/deal/status", {{"address", PayAddress(record)}})["deal"]; }
    std::string StatusText(const json& record) {
        return Decode(Post("/api/v1/deal/status", {{"address", PayAddress(record)}})["payload"].get<std::string>());
    }
    void Pay(const json& record) {
        EXPECT_EQ(Post("/dev/v1/deal/pay", {{"address", PayAddress(record)}})["result"]["success"], true);
    }
    // What velk-cli's complete sends: the record with status (and refund), " UTC" removed.
    json CompleteBody(json rec, int refund = 0) {
        rec["feedback"]["status"] = refund > 0 ? "Negative" : "Positive";
        if (refund > 0) rec["feedback"]["refund"] = refund;
        // Pointers, so that the loop edits rec itself; rec is a copy, and the caller's record
        // keeps its suffixes.
        for (json* t : {&rec["date"], &rec["payment"]["until"], &rec["feedback"]["leave_before"]}) {
            std::string s = *t;
            // "2030-03-17 17:46:40 UTC" becomes "2030-03-17 17:46:40". A time without the suffix
            // would make erase throw, so a body can't be completed twice.
            s.erase(s.find(" UTC"), 4);
            *t = s;
        }
        return rec;
    }
    // The body velk-cli's negative feedback sends, built from a deal record.
    json NegativeBody(const json& rec, const std::string& text, const std::string& sign = "SIG") {
        json d2 = json::object();
        d2["order"] = "feedback";
        // Copied unchanged: the times here keep their " UTC", unlike in CompleteBody.
        for (const char* m : {"type", "at", "date", "salt"}) d2[m] = rec[m];
        d2["seller"] = {{"address", rec["seller"]["address"]}};
        d2["customer"] = {{"address", rec["customer"]["address"]}, {"signature", sign}};
        d2["payment"] = {
            {"address", rec["payment"]["address"]}, {"until", rec["payment"]["until"]}, {"sum", rec["payment"]["sum"]}};
        // The request spells the key with a hyphen, the record with an underscore.
        d2["feedback"] = {{"leave-before", rec["feedback"]["leave_before"]}, {"comments", text}};
        return d2;
    }
    json Negative(const json& body) {
        const std::multimap<std::string, std::string> q = {{"server", "127.0.0.1:4999"}};
        json first = Post("/api/v1/deal/feedback", body, q);
        EXPECT_EQ(status, 307);
        // The query map holds the plain colon, while the redirect target has to carry it
        // percent-encoded.
        EXPECT_EQ(location, "/api/v1/deal/feedback/commit?server=127.0.0.1%3A4999");
        // A 307 keeps method and body, so the same body is posted again, as an HTTP client
        // following it would do. The caller gets the reply to the commit.
        return Post("/api/v1/deal/feedback/commit", body, q);
    }
    json Cancel(json rec, const std::string& reason, const std::string& sign = "SIG") {
        // A cancellation carries the seller's signature, negative feedback the customer's.
        rec["seller"]["signature"] = sign;
        rec["feedback"]["comments"] = reason;
        Post("/api/v1/deal/cancel", rec);
        EXPECT_EQ(status, 307);
        EXPECT_EQ(location, "/api/v1/deal/cancel/commit");
        return Post("/api/v1/deal/cancel/commit", rec);
    }
};

}  // namespace devd_test
