// velk-devd behind front servers that fence off what a shop's may: one that
// lets only GET through, one that denies the development paths by their
// prefix. Neither fence is got round: a GET whose body is a payment, and a
// payment whose path is spelt with escapes, pay nothing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "Bodies.h"
#include "DaemonProcess.h"
#include "FrontServer.h"
#include "Queries.h"
#include "RawHttp.h"

using namespace devd_test;
using json = nlohmann::json;

namespace {

// A deal waiting for payment on a fresh daemon.
struct WaitingDeal {
    DaemonProcess devd;
    std::string code;
    WaitingDeal() {
        const HttpReply created = Post(devd.Port(), "/api/v1/deal/create", CreateBody().dump());
        if (created.status == 200) code = json::parse(created.body)["deal"]["code"];
    }
    std::string PayBody() const { return json{{"address", code}}.dump(); }
};

TEST(DevdBehindAFrontServer, AGetWhoseBodyIsAPaymentPaysNothing) {
    WaitingDeal deal;
    ASSERT_FALSE(deal.code.empty());
    FrontServer front(deal.devd.Port(), [](const std::string& head) { return head.compare(0, 4, "GET ") == 0; });
    ASSERT_NE(front.Port(), 0);
    const std::string pay = PostText("/dev/v1/deal/pay", deal.PayBody());
    const std::string get = "GET /api/v1/account/status?address=S HTTP/1.1\r\nHost: x\r\n";

    EXPECT_EQ(Send(front.Port(), pay).status, 403) << "the front server's fence";
    EXPECT_EQ(Send(front.Port(), get + "\r\n").status, 200) << "a GET goes through";
    EXPECT_EQ(Send(front.Port(), get + "Content-Length: " + std::to_string(pay.size()) + "\r\n\r\n" + pay).status, 400);
    EXPECT_EQ(Send(front.Port(), get + "\r\n").status, 200) << "the front server goes on";
    EXPECT_EQ(DealState(deal.devd.Port(), deal.code), "Waiting for payment");
}

// Routes are matched on the path as it was sent: an escape in it is no
// route, as the front server, which does not decode it either, read it.
TEST(DevdBehindAFrontServer, APaymentSpeltWithEscapesPaysNothing) {
    WaitingDeal deal;
    ASSERT_FALSE(deal.code.empty());
    FrontServer front(deal.devd.Port(), [](const std::string& head) {
        const size_t target = head.find(' ') + 1;
        return head.compare(target, 5, "/dev/") != 0;
    });
    ASSERT_NE(front.Port(), 0);
    const struct {
        const char* path;
        int status;
    } cases[] = {
        {"/dev/v1/deal/pay", 403},  // the fence
        {"/dev%2fv1/deal/pay", 404},
        {"/dev%2Fv1/deal/pay", 404},
        {"/%64ev/v1/deal/pay", 404},
        {"/de%76/v1/deal/pay", 404},
        {"/dev/v1/deal/p%61y", 403},
        {"/%2564ev/v1/deal/pay", 404},
        {"/api/v1/deal/%73tatus", 404},
    };
    for (const auto& c : cases) {
        const HttpReply reply = Send(front.Port(), PostText(c.path, deal.PayBody()));
        EXPECT_EQ(reply.status, c.status) << c.path << ": " << reply.body;
        EXPECT_EQ(DealState(deal.devd.Port(), deal.code), "Waiting for payment") << c.path;
    }
    // Query values are still decoded.
    EXPECT_EQ(Send(front.Port(), "GET /api/v1/account/status?address=%53 HTTP/1.1\r\nHost: x\r\n\r\n").status, 200);
}

}  // namespace
