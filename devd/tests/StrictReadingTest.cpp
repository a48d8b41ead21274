// Requests are read strictly before anything serves them: a head or a body
// that two servers could read in two ways is refused, the connection
// closed, and what came after it on the connection is never served. What
// HTTP/1.1 allows still passes.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "Bodies.h"
#include "DaemonProcess.h"
#include "Queries.h"
#include "RawHttp.h"

using namespace devd_test;
using namespace std::chrono_literals;
using json = nlohmann::json;

namespace {

const std::string kStatusBody = R"({"address":"NOSUCHDEAL"})";  // answered 404: no deal
// The size is taken from the body itself: 24 bytes, so "24" here and "18" in kHexSize below. The
// constants build on each other and rely on being defined in this order.
const std::string kSize = std::to_string(kStatusBody.size());
const std::string kLength = "Content-Length: " + kSize + "\r\n";

// A size as a chunk header writes it, in hexadecimal with no 0x before it: 24 becomes "18".
std::string Hex(size_t n) {
    char text[16];
    snprintf(text, sizeof text, "%zx", n);
    return text;
}
const std::string kHexSize = Hex(kStatusBody.size());

// Each line in `headers` must bring its own CRLF; the blank line that ends the head is added here.
// Host is already there, so one more in `headers` makes two. Rows that need no Host, or a fault
// where the request line or the head ends, write their text by hand.
std::string Head(const std::string& headers, const std::string& line = "POST /api/v1/deal/status HTTP/1.1") {
    return line + "\r\nHost: x\r\n" + headers + "\r\n";
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// What comes on `fd` until it holds `count` replies (each envelope names
// "success" once) or `limit` has passed.
std::string ReadReplies(int fd, size_t count, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    std::string text;
    // The whole text is counted again after each read, since a read may end in the middle of the
    // marker. An interim 100 reply has no body, so it is gathered but not counted.
    while (Count(text, "\"success\":") < count && std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        char buf[65536];
        // Waits 10 ms at most, so the time limit is looked at even when nothing comes.
        if (poll(&p, 1, 10) == 1) {
            const ssize_t n = recv(fd, buf, sizeof buf, 0);
            // 0 is the peer's close and a negative value an error: the caller then judges what was
            // gathered so far.
            if (n <= 0) break;
            text.append(buf, (size_t)n);
        }
    }
    // May hold more than `count` replies, as one read can bring several, or fewer after a close or
    // the limit, so callers count for themselves.
    return text;
}

// Sends each row with a well-formed create request right behind it in the same send. A row passes
// when the refusal has the expected status, the connection closes and the create has left no
// account behind. A create that was served would mean the server went on reading after a request
// whose end was in doubt.
TEST(DevdStrictReading, EveryAmbiguousShapeIsRefusedAndNothingAfterItServed) {
    DaemonProcess devd;
    ASSERT_NE(devd.Port(), 0);
    // A whole request used as a body. A server that passed over the body of a GET or a HEAD would
    // take these bytes for the next request on the connection.
    const std::string pay = PostText("/dev/v1/deal/pay", R"({"address":"X"})");
    const std::string payLength = "Content-Length: " + std::to_string(pay.size()) + "\r\n";
    // The rows for 1 MB go one byte past it, 1048577 in decimal and 100001 in hexadecimal, and
    // only announce that size, so the refusal has to come from the figure and not from counting
    // bytes. The chunk longer than its size declares 23 (hexadecimal 17) for 24 bytes, which puts
    // the closing brace where a CRLF must be. The literal "\x01" "2" is in two parts because a hex
    // escape would otherwise take in the 2.
    const struct {
        const char* name;
        std::string request;
        int status;
    } cases[] = {
        {"white space before a colon", Head("Content-Length : " + kSize + "\r\n") + kStatusBody, 400},
        {"a tab before a colon", Head("X-A\t: 1\r\n" + kLength) + kStatusBody, 400},
        {"a folded header line", Head("X-A: 1\r\n  2\r\n" + kLength) + kStatusBody, 400},
        {"a folded first header line", "POST /api/v1/deal/status HTTP/1.1\r\n Host: x\r\n" + kLength + "\r\n" + kStatusBody, 400},
        {"a bare CR in a value", Head("X-A: 1\r2\r\n" + kLength) + kStatusBody, 400},
        {"a bare LF ending a header", Head("X-A: 1\n" + kLength) + kStatusBody, 400},
        {"a bare LF ending the request line", "POST /api/v1/deal/status HTTP/1.1\nHost: x\r\n" + kLength + "\r\n" + kStatusBody, 400},
        {"a bare LF ending the head", "POST /api/v1/deal/status HTTP/1.1\r\nHost: x\r\n" + kLength + "\n" + kStatusBody, 400},
        {"a NUL in a value", Head(std::string("X-A: 1\0" "2\r\n", 8) + kLength) + kStatusBody, 400},
        {"a control character in a value", Head("X-A: 1\x01" "2\r\n" + kLength) + kStatusBody, 400},
        {"DEL in a value", Head("X-A: 1\x7f\r\n" + kLength) + kStatusBody, 400},
        {"a header name that is not a token", Head("X(A): 1\r\n" + kLength) + kStatusBody, 400},
        {"a header line without a colon", Head("X-A 1\r\n" + kLength) + kStatusBody, 400},
        {"chunked twice in one header", Head("Transfer-Encoding: chunked, chunked\r\n") + "0\r\n\r\n", 400},
        {"chunked in two headers", Head("Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n") + "0\r\n\r\n", 400},
        {"another coding before chunked", Head("Transfer-Encoding: gzip, chunked\r\n") + "0\r\n\r\n", 400},
        {"a coding that is not chunked", Head("Transfer-Encoding: identity\r\n" + kLength) + kStatusBody, 400},
        {"Transfer-Encoding in HTTP/1.0", Head("Transfer-Encoding: chunked\r\n", "POST /api/v1/deal/status HTTP/1.0") + "0\r\n\r\n", 400},
        {"Transfer-Encoding with Content-Length", Head("Transfer-Encoding: chunked\r\n" + kLength) + "0\r\n\r\n", 400},
        {"Content-Length given twice, the same", Head(kLength + kLength) + kStatusBody, 400},
        {"a list of lengths", Head("Content-Length: " + kSize + ", " + kSize + "\r\n") + kStatusBody, 400},
        {"a length in hexadecimal", Head("Content-Length: 0x" + kHexSize + "\r\n") + kStatusBody, 400},
        {"a signed length", Head("Content-Length: +" + kSize + "\r\n") + kStatusBody, 400},
        {"a chunk size with 0x", Head("Transfer-Encoding: chunked\r\n") + "0x" + kHexSize + "\r\n" + kStatusBody + "\r\n0\r\n\r\n", 400},
        {"a chunk size after a blank", Head("Transfer-Encoding: chunked\r\n") + " " + kHexSize + "\r\n" + kStatusBody + "\r\n0\r\n\r\n", 400},
        {"a blank after a chunk size", Head("Transfer-Encoding: chunked\r\n") + kHexSize + " \r\n" + kStatusBody + "\r\n0\r\n\r\n", 400},
        {"a tab after a chunk size", Head("Transfer-Encoding: chunked\r\n") + kHexSize + "\t\r\n" + kStatusBody + "\r\n0\r\n\r\n", 400},
        {"a blank after a chunk extension", Head("Transfer-Encoding: chunked\r\n") + kHexSize + ";a=b \r\n" + kStatusBody + "\r\n0\r\n\r\n", 400},
        {"a blank after the last chunk size", Head("Transfer-Encoding: chunked\r\n") + kHexSize + "\r\n" + kStatusBody + "\r\n0 \r\n\r\n", 400},
        {"a chunk longer than its size", Head("Transfer-Encoding: chunked\r\n") + Hex(kStatusBody.size() - 1) + "\r\n" + kStatusBody + "\r\n0\r\n\r\n", 400},
        {"a trailer after the chunks", Head("Transfer-Encoding: chunked\r\n") + kHexSize + "\r\n" + kStatusBody + "\r\n0\r\nX-Sum: 1\r\n\r\n", 400},
        {"a GET with a body", Head(payLength, "GET /api/v1/account/status?address=S HTTP/1.1") + pay, 400},
        {"a HEAD with a body", Head(payLength, "HEAD /api/v1/account/status?address=S HTTP/1.1") + pay, 400},
        {"an OPTIONS with a body", Head(payLength, "OPTIONS /api/v1/deal/status HTTP/1.1") + pay, 400},
        {"a DELETE with a body", Head(payLength, "DELETE /api/v1/deal/status HTTP/1.1") + pay, 400},
        {"a GET with a chunked body", Head("Transfer-Encoding: chunked\r\n", "GET / HTTP/1.1") + "0\r\n\r\n", 400},
        {"two blanks in the request line", Head(kLength, "POST  /api/v1/deal/status HTTP/1.1") + kStatusBody, 400},
        {"a fragment in the target", Head(kLength, "POST /api/v1/deal/status#x HTTP/1.1") + kStatusBody, 400},
        {"a request line without a version", "POST /api/v1/deal/status\r\nHost: x\r\n" + kLength + "\r\n" + kStatusBody, 400},
        {"no Host", "POST /api/v1/deal/status HTTP/1.1\r\n" + kLength + "\r\n" + kStatusBody, 400},
        {"two Host headers", Head("Host: y\r\n" + kLength) + kStatusBody, 400},
        {"HTTP/2.0 as text", Head(kLength, "POST /api/v1/deal/status HTTP/2.0") + kStatusBody, 505},
        {"a length over 1 MB", Head("Content-Length: 1048577\r\n"), 413},
        {"a chunk over 1 MB", Head("Transfer-Encoding: chunked\r\n") + "100001\r\n", 413},
        {"a chunk extension over 64 kB", Head("Transfer-Encoding: chunked\r\n") + kHexSize + ";a=" + std::string(70000, 'a') + "\r\n" + kStatusBody + "\r\n0\r\n\r\n", 400},
        {"a head over 64 kB", Head("X-A: " + std::string(70000, 'a') + "\r\n"), 431},
    };
    int row = 0;
    for (const auto& c : cases) {
        // A seller for each row, AFTERROW1 and on, so that a create served after one row cannot be
        // taken for another's.
        const std::string seller = "AFTERROW" + std::to_string(++row);
        const int fd = Connect(devd.Port());
        ASSERT_TRUE(SendAll(fd, c.request + PostText("/api/v1/deal/create", CreateBody(seller).dump()))) << c.name;
        const HttpReply reply = ReadReply(fd);
        EXPECT_EQ(reply.status, c.status) << c.name;
        EXPECT_NE(reply.body.find("\"success\":false"), std::string::npos) << c.name << ": " << reply.body;
        // The close matters as much as the status: with the end of the request in doubt, nobody
        // can tell where the next one starts.
        EXPECT_TRUE(ClosedByPeer(fd, 2s)) << c.name;
        close(fd);
        EXPECT_EQ(AccountStatus(devd.Port(), seller), 404) << c.name << ": the request after it was served";
    }
    EXPECT_EQ(Post(devd.Port(), "/api/v1/deal/status", kStatusBody).status, 404);  // still serving
}

// The counterpart of the refusals, close to them in shape. A blank before a chunk extension
// passes, though one after a bare chunk size does not; a missing Host passes in HTTP/1.0, though
// not in HTTP/1.1.
TEST(DevdStrictReading, WhatHttp11AllowsIsServed) {
    DaemonProcess devd;
    ASSERT_NE(devd.Port(), 0);
    const std::string chunked = "Transfer-Encoding: chunked\r\n";
    // Two chunks of 10 and 14 bytes, "a" and "e" in hexadecimal, which together give the same body
    // again.
    const std::string half = kStatusBody.substr(0, 10), rest = kStatusBody.substr(10);
    // The extension brings its own ";" and blanks. The rows write the closing chunk of size 0
    // themselves.
    const auto chunk = [](const std::string& data, const std::string& extension = "") {
        return Hex(data.size()) + extension + "\r\n" + data + "\r\n";
    };
    const struct {
        const char* name;
        std::string request;
    } cases[] = {
        {"empty lines before the request line", "\r\n\r\n" + Head(kLength) + kStatusBody},
        {"blanks around a value", Head("Content-Length: \t " + kSize + " \t\r\n") + kStatusBody},
        {"names in any case", Head("content-LENGTH: " + kSize + "\r\n") + kStatusBody},
        {"chunked in any case", Head("Transfer-Encoding: Chunked\r\n") + chunk(kStatusBody) + "0\r\n\r\n"},
        {"chunks with extensions", Head(chunked) + chunk(half, ";a=b") + chunk(rest, " ; q=\"x y\";z") + "0;end\r\n\r\n"},
        {"blanks around an extension's =", Head(chunked) + chunk(kStatusBody, "\t;a = b") + "0\r\n\r\n"},
        {"a chunk size with leading zeros", Head(chunked) + "00" + kHexSize + "\r\n" + kStatusBody + "\r\n0\r\n\r\n"},
        {"bytes over 0x7f in a value", Head("X-Name: caf\xc3\xa9\r\n" + kLength) + kStatusBody},
        {"an empty value", Head("X-A:\r\n" + kLength) + kStatusBody},
        {"HTTP/1.0 without Host", "POST /api/v1/deal/status HTTP/1.0\r\n" + kLength + "\r\n" + kStatusBody},
        {"a GET with an empty body", Head("Content-Length: 0\r\n", "GET /api/v1/deal/status HTTP/1.1")},
    };
    for (const auto& c : cases) {
        const int fd = Connect(devd.Port());
        ASSERT_TRUE(SendAll(fd, c.request)) << c.name;
        const int status = ReadReply(fd).status;
        // Either status means the request was read and got as far as the routes: 404 for the deal
        // that does not exist, 405 for a method the path does not take. A refused reading would
        // give 400.
        EXPECT_TRUE(status == 404 || status == 405) << c.name << ": " << status;
        close(fd);
    }
}

// Three requests in one send, the first two the same byte for byte, so a request that was dropped,
// run twice or answered out of turn shows in the replies or in the seller's count.
TEST(DevdStrictReading, PipelinedRequestsAreEachServedOnce) {
    DaemonProcess devd;
    ASSERT_NE(devd.Port(), 0);
    const int fd = Connect(devd.Port());
    const std::string create = PostText("/api/v1/deal/create", CreateBody("PIPELINED").dump());
    ASSERT_TRUE(SendAll(fd, create + create + PostText("/api/v1/deal/status", kStatusBody)));
    const std::string replies = ReadReplies(fd, 3, 5s);
    EXPECT_EQ(Count(replies, "HTTP/1.1 200 "), 2u) << replies;
    EXPECT_EQ(Count(replies, "HTTP/1.1 404 "), 1u) << replies;
    // The second 200 must stand before the 404: replies keep the order of the requests.
    EXPECT_LT(replies.find("HTTP/1.1 200 ", replies.find("HTTP/1.1 200 ") + 1), replies.find("HTTP/1.1 404 "));
    close(fd);
    // The replies alone would not show a create that ran twice; the seller's count does, 2 for two
    // creates.
    const HttpReply profile = Post(devd.Port(), "/api/v1/user/profile", R"({"code":"PIPELINED"})");
    EXPECT_EQ(json::parse(profile.body)["seller"]["count"], 2) << profile.body;
}

// A client that asks first is told to go on before it sends its body.
TEST(DevdStrictReading, ABodyThatWaitsFor100ContinueIsAskedFor) {
    DaemonProcess devd;
    ASSERT_NE(devd.Port(), 0);
    const int fd = Connect(devd.Port());
    // Only the head goes out here. The body is held back until the first reply has been read, so a
    // server that waited for the body in silence would fail the test.
    ASSERT_TRUE(SendAll(fd, Head("Expect: 100-continue\r\n" + kLength)));
    const HttpReply goOn = ReadReply(fd, 1s);
    EXPECT_EQ(goOn.status, 100);
    ASSERT_TRUE(SendAll(fd, kStatusBody));
    const std::string reply = ReadReplies(fd, 1, 5s);  // after another 100, which the HTTP library sends
    EXPECT_EQ(Count(reply, "HTTP/1.1 404 "), 1u) << reply;
    close(fd);
}

}  // namespace
