// A proxy is named only when curl uses it: no_proxy and NO_PROXY read as
// curl reads them, each row held against curl itself. The proxy is a
// stand-in that answers every request with its own error page, so a row
// that goes through it gets that page; one that goes direct finds no daemon.
#include <gtest/gtest.h>

#include "ClosedPort.h"
#include "RawStandIn.h"
#include "RunCli.h"
#include "StandIn.h"

namespace {

const std::string kProxyPage =
    "<html><head><title>403 Forbidden</title></head>\n<body>Access denied by the filter</body></html>\n";
const std::string kPageBegins = "<html><head><title>403 Forbidden</title></head>?<body>Access\xe2\x80\xa6";

// A port where nothing listens: a stand-in's, once it has stopped.

struct ProxyCase {
    std::string address;  // "P" stands for a port where nothing listens
    EnvChanges noProxy;
    bool throughProxy;
};

const ProxyCase kCases[] = {
    {"127.0.0.1:P", {}, true},
    {"127.0.0.1:P", {{"NO_PROXY", "127.0.0.1"}}, false},
    {"127.0.0.1:P", {{"no_proxy", "127.0.0.1"}}, false},
    {"127.0.0.1:P", {{"NO_PROXY", "*"}}, false},
    {"127.0.0.1:P", {{"NO_PROXY", " *"}}, true},  // "*" only as the whole value
    {"127.0.0.1:P", {{"NO_PROXY", "127.0.0.0/8"}}, false},
    {"127.0.0.1:P", {{"NO_PROXY", "10.0.0.0/8"}}, true},
    {"127.0.0.1:P", {{"NO_PROXY", "127.0.0.2"}}, true},
    {"127.0.0.1:P", {{"NO_PROXY", "shop.example 127.0.0.1"}}, false},
    {"127.0.0.1:P", {{"NO_PROXY", "shop.example,,127.0.0.1"}}, false},
    {"127.0.0.1:P", {{"NO_PROXY", "localhost"}}, true},  // names are not resolved
    {"127.0.0.1:P", {{"no_proxy", "shop.example"}, {"NO_PROXY", "127.0.0.1"}}, true},
    {"127.0.0.1:P", {{"no_proxy", ""}, {"NO_PROXY", "127.0.0.1"}}, false},
    {"127.1:P", {{"NO_PROXY", "127.0.0.1"}}, false},
    {"localhost:P", {{"NO_PROXY", "LOCALHOST"}}, false},
    {"deals.shop.invalid:P", {{"NO_PROXY", ".shop.invalid"}}, false},
    {"deals.shop.invalid:P", {{"NO_PROXY", "shop.invalid"}}, false},
    {"deals.shop.invalid:P", {{"NO_PROXY", "hop.invalid"}}, true},
    {"deals.shop.invalid:P", {{"NO_PROXY", "*.shop.invalid"}}, true},
    {"shop.invalid:P", {{"NO_PROXY", "deals.shop.invalid"}}, true},
    {"http://user@deals.shop.invalid.:P", {{"NO_PROXY", "shop.invalid."}}, false},
    {"[::1]:P", {{"NO_PROXY", "::1"}}, false},
    {"[::1]:P", {{"NO_PROXY", "::1/128"}}, true},  // an IPv6 host is matched as text
};

std::string WithPort(std::string address, int port) {
    return address.replace(address.rfind('P'), 1, std::to_string(port));
}

TEST(Proxy, NamedOnlyWhenCurlUsesIt) {
    const RawStandIn proxy({HttpResponse(kProxyPage, 403, "")});
    const int port = ClosedPort();
    std::size_t proxied = 0;
    for (const ProxyCase& c : kCases) {
        const std::string address = WithPort(c.address, port);
        SCOPED_TRACE(address + " " + testing::PrintToString(c.noProxy));
        EnvChanges env = {{"http_proxy", "http://" + proxy.address()},
                          {"no_proxy", std::nullopt},
                          {"NO_PROXY", std::nullopt},
                          {"all_proxy", std::nullopt},
                          {"ALL_PROXY", std::nullopt}};
        for (const auto& [name, value] : c.noProxy) env[name] = value;
        const CliRun run = RunCli(AtDaemon(address, {"deal", "status", "X"}), env);
        EXPECT_EQ(run.code, 1);
        proxied += c.throughProxy;
        EXPECT_EQ(proxy.requestLines().size(), proxied) << "curl took the proxy: " << !c.throughProxy;
        if (c.throughProxy) {
            EXPECT_EQ(run.out, "Invalid response from the server: not JSON\n");
            EXPECT_EQ(run.err, "velk-cli: the reply from " + address + " is not JSON; it begins: " + kPageBegins +
                                   " (through the proxy that http_proxy names: it may be the proxy's own page)\n");
        } else {
            EXPECT_EQ(run.out, "No response from the server.\n");
            EXPECT_EQ(run.err.rfind("velk-cli: no reply from " + address + ": ", 0), 0u) << run.err;
            EXPECT_EQ(run.err.find("proxy"), std::string::npos) << run.err;
        }
    }
}

}  // namespace
