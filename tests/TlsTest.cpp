// An https daemon: its certificate is checked by curl, against the trusted
// ones or the bundle that curl's own settings name.
#include <gtest/gtest.h>

#include "DaemonPaths.h"
#include "RunCli.h"
#include "SelfSigned.h"
#include "StandIn.h"
#include "TempFolder.h"

namespace {

TEST(Tls, ASelfSignedDaemonIsReadOnlyWhenTrusted) {
    const SelfSigned certificate;
    StandIn daemon(certificate.certificate(), certificate.key());
    daemon.script(kLookup, StandIn::Reply{Envelope(true, "", "Paid")});
    ASSERT_EQ(daemon.address().rfind("https://127.0.0.1:", 0), 0u);
    // No curl settings of the user's: an empty home and no bundle named.
    const TempFolder home;
    EnvChanges env = {{"HOME", home.path()},
                      {"CURL_HOME", home.path()},
                      {"XDG_CONFIG_HOME", home.path()},
                      {"CURL_CA_BUNDLE", std::nullopt},
                      {"SSL_CERT_FILE", std::nullopt},
                      {"SSL_CERT_DIR", std::nullopt}};
    const Args args = AtDaemon(daemon.address(), {"deal", "status", "X"});

    const CliRun untrusted = RunCli(args, env);
    EXPECT_EQ(untrusted.out, "No response from the server.\n");
    EXPECT_EQ(untrusted.err, "velk-cli: no reply from " + daemon.address() + ": the certificate is not trusted or does not name the host\n");
    EXPECT_EQ(untrusted.code, 1);
    EXPECT_TRUE(daemon.requests().empty());

    env["CURL_CA_BUNDLE"] = certificate.certificate();
    const CliRun trusted = RunCli(args, env);
    EXPECT_EQ(trusted.out, "Paid\n\n");
    EXPECT_EQ(trusted.err, "");
    EXPECT_EQ(trusted.code, 0);
    EXPECT_EQ(daemon.requests().size(), 1u);
}

// Each way an https run fails names its cause: the certificate of a trusted
// authority for another name, https to a daemon that speaks plain HTTP, a
// CA file that is not there.
TEST(Tls, EachFailureNamesItsCause) {
    const SelfSigned otherName("DNS:other.example");
    StandIn misnamed(otherName.certificate(), otherName.key());
    StandIn plain;
    plain.script(kLookup, StandIn::Reply{Envelope(true, "", "Paid")});
    const TempFolder home;
    const std::tuple<const char*, std::string, std::string, std::string> cases[] = {
        {"another name", misnamed.address(), otherName.certificate(),
         "the certificate is not trusted or does not name the host"},
        {"plain HTTP", "https://" + plain.address(), otherName.certificate(),
         "the TLS handshake failed (is it an https daemon?)"},
        {"no CA file", misnamed.address(), home.file("missing.pem"),
         "the CA file cannot be read (is CURL_CA_BUNDLE right?)"},
    };
    for (const auto& [name, address, bundle, cause] : cases) {
        SCOPED_TRACE(name);
        const EnvChanges env = {{"HOME", home.path()}, {"CURL_HOME", home.path()}, {"XDG_CONFIG_HOME", home.path()},
                                {"CURL_CA_BUNDLE", bundle}, {"SSL_CERT_FILE", std::nullopt},
                                {"SSL_CERT_DIR", std::nullopt}};
        const CliRun run = RunCli(AtDaemon(address, {"deal", "status", "X"}), env);
        EXPECT_EQ(run.out, "No response from the server.\n");
        EXPECT_EQ(run.err, "velk-cli: no reply from " + address + ": " + cause + "\n");
        EXPECT_EQ(run.code, 1);
    }
    EXPECT_TRUE(misnamed.requests().empty());
    EXPECT_TRUE(plain.requests().empty());
}

}  // namespace
