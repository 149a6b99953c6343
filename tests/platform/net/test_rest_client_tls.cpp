// TLS verification of RestClient against local TLS servers with throw-away certificates: an
// untrusted certificate and a certificate for another host name fail; the same server passes once
// its certificate is the trusted root. An https URL to a plain HTTP port fails cleanly.

#include "platform/net/rest_client.hpp"

#include "local_server.hpp"
#include "test_certificate.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace fr::net {
namespace {

using testing::LocalServer;
using testing::TestCertificate;

Response fetch(RestClient& client, const std::string& url) {
    Response seen;
    int calls = 0;
    client.get(url, {}, [&](const Response& r) {
        seen = r;
        ++calls;
    });
    EXPECT_TRUE(client.poll_until_idle(300));
    EXPECT_EQ(calls, 1);
    return seen;
}

TEST(RestClientTls, HttpsToAPlainHttpPortFails) {
    LocalServer server;
    server.http().Get("/json", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("{}", "application/json");
    });
    server.start();
    RestClient client;
    const Response r = fetch(client, server.url("/json", "https"));
    EXPECT_FALSE(r.completed());
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.error.find("SSL"), std::string::npos) << r.error;
    // The same port over plain HTTP works, so the failure above is the TLS layer's.
    EXPECT_TRUE(fetch(client, server.url("/json")).ok());
}

TEST(RestClientTls, CertificateAndHostNameAreVerified) {
    struct Case {
        const char* name;
        const char* subject_alt_name;
        bool trust_it;
        bool ok;
        const char* error_part;
    };
    const std::vector<Case> cases = {
        {"self-signed, not trusted", "IP:127.0.0.1", false, false, "certificate"},
        {"trusted root, matching address", "IP:127.0.0.1", true, true, ""},
        {"trusted root, other host name", "DNS:other.invalid", true, false, "127.0.0.1"},
    };
    for (const Case& c : cases) {
        TestCertificate cert(c.subject_alt_name);
        ASSERT_TRUE(cert.valid()) << c.name;
        LocalServer server(std::make_unique<httplib::SSLServer>(cert.cert(), cert.key()));
        server.http().Get("/json", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"countryCode":"DE"})", "application/json");
        });
        server.start();

        RestClientOptions options;
        if (c.trust_it) options.ca_certificates_pem = cert.pem();
        RestClient client(options);
        const Response r = fetch(client, server.url("/json", "https"));
        EXPECT_EQ(r.ok(), c.ok) << c.name << ": " << r.error;
        if (c.ok) {
            EXPECT_EQ(r.body, R"({"countryCode":"DE"})") << c.name;
        } else {
            EXPECT_EQ(r.status, 0) << c.name;
            EXPECT_NE(r.error.find(c.error_part), std::string::npos) << c.name << ": " << r.error;
        }
    }
}

}  // namespace
}  // namespace fr::net
