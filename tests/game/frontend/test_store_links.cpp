// Store and share addresses: encoding of the query values, the host setting and its checks.

#include <gtest/gtest.h>

#include <cstdlib>

#include "game/frontend/store_links.hpp"
#include "platform/core/log.hpp"
#include "platform/core/run_context.hpp"

using namespace fr::game;

// Letters, digits, dot, hyphen, underscore and tilde pass unchanged. Other bytes turn into a
// percent sign and two upper-case hex digits, so the two bytes of the accented letter give two
// groups. An empty value stays empty.
TEST(StoreLinks, QueryValuesArePercentEncoded) {
    struct Case {
        const char* value;
        const char* encoded;
    } cases[] = {
        {"com.fruitroll.game", "com.fruitroll.game"},
        {"Fruit & Co", "Fruit%20%26%20Co"},
        {"a=b?c#d/e+f", "a%3Db%3Fc%23d%2Fe%2Bf"},
        {"under_score-tilde~", "under_score-tilde~"},
        {"Caf\xC3\xA9", "Caf%C3%A9"},  // UTF-8 bytes one by one
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(percent_encode_query_value(c.value), c.encoded) << c.value;
}

TEST(StoreLinks, AddressesAndShareTextCarryTheEncodedValues) {
    // The host has no slash at its end, because the address functions add a path that begins with
    // one.
    const std::string host = "https://store.test";
    EXPECT_EQ(app_details_url(host, "a.b.c"), "https://store.test/store/apps/details?id=a.b.c");
    EXPECT_EQ(developer_url(host, "Fruit & Co"),
              "https://store.test/store/apps/developer?id=Fruit%20%26%20Co");
    EXPECT_EQ(share_message("Foo", host, "a.b.c"),
              "Download Foo from https://store.test/store/apps/details?id=a.b.c&hl=en");
    // The ampersand in the id becomes %26, so the one before hl remains the real separator between
    // parameters.
    EXPECT_EQ(share_message("Foo Bar", host, "id&x"),
              "Download Foo Bar from https://store.test/store/apps/details?id=id%26x&hl=en")
        << "the product name is prose; the address's value is encoded";
}

// A missing scheme becomes https and a slash at the end is dropped, while a port or path prefix is
// kept. Another scheme, a query, a user part, a space or an empty host is refused.
TEST(StoreLinks, TheHostSettingIsCheckedAndNormalised) {
    struct Case {
        const char* text;
        const char* normalised;  // nullptr: refused
    } cases[] = {
        {"https://store.test", "https://store.test"},
        {"store.test", "https://store.test"},
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080"},
        {"https://store.test/prefix/", "https://store.test/prefix"},
        {"ftp://store.test", nullptr},
        {"https://store.test/?id=x", nullptr},
        {"https://user@store.test", nullptr},
        {"https://", nullptr},
        {"", nullptr},
        {"https://store.test/a b", nullptr},
    };
    for (const auto& c : cases) {
        std::string problem;
        // A refusal comes back as an empty result with the reason written to problem, so both are
        // checked together.
        auto got = normalise_store_host(c.text, &problem);
        if (c.normalised) {
            ASSERT_TRUE(got) << c.text << ": " << problem;
            EXPECT_EQ(*got, c.normalised);
        } else {
            EXPECT_FALSE(got) << c.text;
            EXPECT_FALSE(problem.empty()) << c.text;
        }
    }
}

TEST(StoreLinks, TheEnvironmentOverridesTheAssetAndARefusedHostIsReported) {
    fr::RunContext run;
    ::setenv("FRUITROLL_STORE_HOST", "shop.test/", 1);
    EXPECT_EQ(store_links(run).host, "https://shop.test");
    EXPECT_TRUE(store_links(run).problem.empty());

    ::setenv("FRUITROLL_STORE_HOST", "javascript:alert(1)", 1);
    EXPECT_EQ(store_links(run).host, "https://shop.test") << "read once per run";
    // Passing nullopt drops the kept value, so the next call reads the environment again.
    set_store_links(run, std::nullopt);
    {
        // The capture has to exist before the next call, because the refusal is logged at the
        // moment the setting is read.
        fr::log::LogCapture capture;
        EXPECT_EQ(store_links(run).host, "");
        EXPECT_NE(store_links(run).problem.find("FRUITROLL_STORE_HOST"), std::string::npos)
            << store_links(run).problem;
        EXPECT_TRUE(capture.contains("store host")) << "reported once when read";
    }
    ::unsetenv("FRUITROLL_STORE_HOST");
}
