// Command line of fruitroll-devserver: defaults, both value forms, and refusals with reasons.

#include "tools/devserver/options.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace fr::devserver {
namespace {

// The vector parameter lets tests write braced lists. The views point at string literals, so they
// outlive the call.
ParsedOptions parse(std::vector<std::string_view> args) {
    return parse_options(args);
}

TEST(DevServerOptions, DefaultsServeLoopbackOnTheDocumentedPort) {
    const ParsedOptions p = parse({});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.host, "127.0.0.1");
    EXPECT_EQ(p.options.port, 8787);
    EXPECT_EQ(p.options.country, "DE");
    EXPECT_EQ(p.options.region, "BY");
    EXPECT_EQ(p.options.key_env, "FRUITROLL_TRACKING_KEY");
    EXPECT_FALSE(p.options.help);
}

TEST(DevServerOptions, AcceptsSeparateAndEqualsValues) {
    // Both forms are mixed in one command line, with port 0 as the lowest accepted value and a
    // host that itself contains colons.
    const ParsedOptions p = parse(
        {"--country", "US", "--region=CA", "--port=0", "--host", "::1", "--key-env", "QA_KEY_2", "--help"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.country, "US");
    EXPECT_EQ(p.options.region, "CA");
    EXPECT_EQ(p.options.port, 0);
    EXPECT_EQ(p.options.host, "::1");
    EXPECT_EQ(p.options.key_env, "QA_KEY_2");
    EXPECT_TRUE(p.options.help);

    // An empty country plays a lookup that found nothing.
    const ParsedOptions empty = parse({"--country", "", "--region="});
    // Both ways of giving an empty value count as given: a separate empty argument and nothing
    // after the equals sign. An empty --host= is different and is refused in the next test.
    ASSERT_EQ(empty.error, "");
    EXPECT_EQ(empty.options.country, "");
    EXPECT_EQ(empty.options.region, "");
}

TEST(DevServerOptions, RefusesBadCommandLinesWithReason) {
    struct Case {
        std::vector<std::string_view> args;
        std::string reason_part;
    };
    // The port cases sit around the range and the number format: 65536 is one above the maximum,
    // and 80x starts with digits but does not end with them. The variable names fail on a leading
    // digit and on a hyphen.
    const std::vector<Case> cases = {
        {{"--key", "secret"}, "not taken from the command line"},
        {{"--key=secret"}, "not taken from the command line"},
        {{"--verbose"}, "unknown option \"--verbose\""},
        {{"extra"}, "unknown option \"extra\""},
        {{"--port"}, "option --port needs a value"},
        {{"--port", "http"}, "--port \"http\" is not a port number"},
        {{"--port", "65536"}, "is not a port number (0 to 65535)"},
        {{"--port", "-1"}, "is not a port number"},
        {{"--port", "80x"}, "is not a port number"},
        {{"--host="}, "--host needs an address"},
        {{"--key-env", "1BAD"}, "is not an environment variable name"},
        {{"--key-env", "A-B"}, "is not an environment variable name"},
    };
    for (const Case& c : cases) {
        const ParsedOptions p = parse(c.args);
        // A part of the reason is enough, so the wording around it can change without breaking the
        // test.
        EXPECT_NE(p.error.find(c.reason_part), std::string::npos)
            << (c.args.empty() ? "" : std::string(c.args[0])) << " gave: " << p.error;
        // Runs for each case but matters for the first two, whose arguments contain this word.
        EXPECT_EQ(p.error.find("secret"), std::string::npos) << "a key given on the command line was echoed";
    }
}

TEST(DevServerOptions, UsageNamesEveryOption) {
    const std::string text = usage();
    for (const char* option :
         {"--host", "--port", "--country", "--region", "--key-env", "--help", "/json", "/v1/tracking"}) {
        EXPECT_NE(text.find(option), std::string::npos) << option;
    }
}

}  // namespace
}  // namespace fr::devserver
