// The secrets configuration: the user's secrets file and the environment (the environment wins),
// the address rules (https only, plain http for loopback hosts), and the refusal messages that
// never carry the secret.

#include <sys/stat.h>

#include <fstream>

#include "services/service_config.hpp"
#include "support/services_fixture.hpp"

namespace fr::services {
namespace {

using testing::ServicesTest;

class Config : public ServicesTest {
  protected:
    // Replaces the whole secrets file, so members from an earlier call do not linger. The mode is
    // set explicitly after writing, because a new file's mode depends on the umask and an existing
    // file keeps its old one. The default 0600 avoids the warning about other readers.
    void write_secrets(const std::string& json, mode_t mode = 0600) {
        const auto file = secrets_file_path();
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << json;
        ::chmod(file.c_str(), mode);
        // Has to come last: the file must be complete and carry its final mode before the run
        // reads it again.
        reload_service_config(run());
    }
};

TEST_F(Config, AddressRules) {
    // The problem field is a fragment to be found in the message, not the full text, so the
    // wording around it may change.
    struct Case {
        const char* text;
        bool allow_path;
        const char* result;  // nullptr: refused
        const char* problem;
    };
    // Accepted addresses are brought to one form: the host in lower case, https added where no
    // scheme is given, and the closing slash removed. "127.0.0.1.evil.com" only begins like a
    // loopback address, so comparing the beginning of the host would not be enough. Port 99999 is
    // refused as it exceeds 65535. With allow_path set, a path and query are kept, but a fragment
    // is still refused.
    const Case cases[] = {
        {"https://Track.Example.com", false, "https://track.example.com", ""},
        {"track.example.com", false, "https://track.example.com", ""},
        {"https://track.example.com:8443/", false, "https://track.example.com:8443", ""},
        {"http://127.0.0.1:8787", false, "http://127.0.0.1:8787", ""},
        {"http://localhost:8787", false, "http://localhost:8787", ""},
        {"http://[::1]:8787", false, "http://[::1]:8787", ""},
        {"http://track.example.com", false, nullptr, "plain http is accepted only for a loopback host"},
        {"http://127.0.0.1.evil.com", false, nullptr, "plain http is accepted only for a loopback host"},
        {"ftp://host", false, nullptr, "only https addresses are accepted"},
        {"https://user:pw@host", false, nullptr, "user name or password"},
        {"https://host/v1", false, nullptr, "without a path or query"},
        {"https://host:99999", false, nullptr, "port must be a number"},
        {"https://host:", false, nullptr, "port must be a number"},
        {"https://ho st", false, nullptr, "blanks"},
        {"https://", false, nullptr, "no host"},
        {"https://geo.example.com/json?key=abc", true, "https://geo.example.com/json?key=abc", ""},
        {"https://geo.example.com/api/", true, "https://geo.example.com/api", ""},
        {"https://geo.example.com/#x", true, nullptr, "fragment"},
    };
    for (const Case& c : cases) {
        std::string problem;
        const auto got = normalise_service_address(c.text, c.allow_path, &problem);
        if (c.result) {
            // The assertion ends the test on an empty result, so the dereference on the next line
            // is never reached without a value.
            ASSERT_TRUE(got.has_value()) << c.text << ": " << problem;
            EXPECT_EQ(*got, c.result) << c.text;
        } else {
            EXPECT_FALSE(got.has_value()) << c.text;
            EXPECT_NE(problem.find(c.problem), std::string::npos) << c.text << ": " << problem;
        }
    }
    EXPECT_TRUE(is_loopback_host("127.1.2.3"));
    EXPECT_FALSE(is_loopback_host("127.0.0"));
    EXPECT_FALSE(is_loopback_host("128.0.0.1"));
    EXPECT_EQ(address_without_query("https://geo.example.com/json?key=abc"), "https://geo.example.com/json");
}

TEST_F(Config, EnvironmentWinsOverTheSecretsFileMemberByMember) {
    // The file supplies every member once, with one bad value: "short" is too short for an ad SDK
    // key. That must blank the ad key alone and leave the other members in force.
    write_secrets(R"({"tracking_key": "FileKey-16chars!", "tracking_host": "file.example.com",
                      "geo_url": "https://geo.example.com", "ad_sdk_key": "short"})");
    const ServiceConfig& c = service_config(run());
    EXPECT_EQ(c.tracking_key, "FileKey-16chars!");
    // The configured values are bases, not final addresses. The host gains https and
    // "/v1/tracking", and the geo address gains "/json".
    EXPECT_EQ(c.tracking_endpoint, "https://file.example.com/v1/tracking");
    EXPECT_EQ(c.geo_url, "https://geo.example.com/json");
    EXPECT_EQ(c.ad_sdk_key, "");
    EXPECT_NE(c.ad_sdk_key_problem.find("86 letters"), std::string::npos);
    // The message gives the expected form but must not repeat the refused value, which is why that
    // value's own text is searched for.
    EXPECT_EQ(c.ad_sdk_key_problem.find("short"), std::string::npos);

    // Only the key and the geo address are set here. The tracking host is left to the file, so the
    // endpoint checked below must stay the same while the other two change.
    set_env("FRUITROLL_TRACKING_KEY", std::string(testing::k_test_key));
    set_env("FRUITROLL_GEO_URL", std::string("http://127.0.0.1:8787/"));
    const ServiceConfig& e = service_config(run());
    EXPECT_EQ(e.tracking_key, testing::k_test_key);
    EXPECT_EQ(e.tracking_endpoint, "https://file.example.com/v1/tracking");
    // The value in the environment ends with a slash, yet the result has a single one before
    // "json", because the address is normalised before the path is added.
    EXPECT_EQ(e.geo_url, "http://127.0.0.1:8787/json");
}

TEST_F(Config, BadKeysAndFilesAreRefusedWithoutShowingThem) {
    struct Case {
        const char* key;
        const char* problem;
    };
    // The first key has 15 characters and fails on length. The others are 16 bytes long, so only
    // their content can refuse them: a tab, the byte 0x7f, and two-byte UTF-8 letters. Two
    // literals are split because a hex escape takes in every hex digit that follows, and the "c"
    // or "e" after it would become part of the escape.
    for (const Case c :
         {Case{"fifteen-chars!!", "16 characters"}, Case{"sixteen\tchars !!", "control characters"},
          Case{"sixteen\x7f"
               "chars !!",
               "printable ASCII"},
          Case{"Gr\xC3\xBC\xC3\x9F"
               "e-12345678",
               "printable ASCII"}}) {
        set_env("FRUITROLL_TRACKING_KEY", std::string(c.key));
        const ServiceConfig& cfg = service_config(run());
        EXPECT_EQ(cfg.tracking_key, "") << c.key;
        EXPECT_NE(cfg.tracking_key_problem.find(c.problem), std::string::npos) << cfg.tracking_key_problem;
        EXPECT_EQ(cfg.tracking_key_problem.find(c.key), std::string::npos);
    }

    // Any 16 printable ASCII characters are a key, blanks included.
    set_env("FRUITROLL_TRACKING_KEY", std::string("sixteen chars !!"));
    EXPECT_EQ(service_config(run()).tracking_key, "sixteen chars !!");
    EXPECT_EQ(service_config(run()).tracking_key_problem, "");

    // A secrets file others can read works but is warned about; a malformed one is ignored with
    // its position only, never its text.
    set_env("FRUITROLL_TRACKING_KEY", std::nullopt);
    logs->clear();
    // Mode 0644 lets other users read the file. This leads to one warning, but the key is still
    // used.
    write_secrets(R"({"tracking_key": "FileKey-16chars!"})", 0644);
    EXPECT_EQ(service_config(run()).tracking_key, "FileKey-16chars!");
    EXPECT_EQ(lines_with("can be read by other users").size(), 1u);
    logs->clear();
    // The second string follows without a comma, so the file is not valid JSON. The key in front
    // of the error must not be used either: a malformed file is dropped as a whole.
    write_secrets(R"({"tracking_key": "FileKey-16chars!" "oops"})");
    EXPECT_EQ(service_config(run()).tracking_key, "");
    write_secrets("{\"tracking_key\": \"FileKey-16chars!\n\"}");  // a raw line break inside the string
    EXPECT_EQ(service_config(run()).tracking_key, "");
    write_secrets(R"({"tracking_key": "FileKey-16chars!", "n": 1e400})");  // too large for a double
    EXPECT_EQ(service_config(run()).tracking_key, "");
    ASSERT_EQ(lines_with("its settings are ignored").size(), 3u);
    // Column 43 is where the number 1e400 begins, counted from one: the key's value ends at column
    // 35, "n" fills 38 to 40, and a colon and a blank follow.
    EXPECT_EQ(
        lines_with("secrets.json:1:43: malformed JSON: number overflow; its settings are ignored").size(),
        1u);
    for (const auto& l : logs->texts()) EXPECT_EQ(l.find("FileKey"), std::string::npos) << l;
    // This file is valid JSON with unsuitable members, so each gets its own warning instead of the
    // file being ignored.
    write_secrets(R"({"tracking_key": 5, "unknown": "x"})");
    EXPECT_EQ(lines_with("\"tracking_key\" must be a string").size(), 1u);
    EXPECT_EQ(lines_with("unknown member \"unknown\"").size(), 1u);
}

// With neither a file nor variables set, a value stays empty and its problem text names the
// environment variable that would supply it. The reason is thus available to whatever reports the
// feature as off.
TEST_F(Config, NothingConfiguredLeavesEveryFeatureOffWithAReason) {
    const ServiceConfig& c = service_config(run());
    EXPECT_EQ(c.tracking_key, "");
    EXPECT_EQ(c.tracking_endpoint, "");
    EXPECT_EQ(c.geo_url, "");
    EXPECT_NE(c.tracking_key_problem.find("FRUITROLL_TRACKING_KEY"), std::string::npos);
    EXPECT_NE(c.tracking_host_problem.find("FRUITROLL_TRACKING_HOST"), std::string::npos);
    EXPECT_NE(c.geo_url_problem.find("FRUITROLL_GEO_URL"), std::string::npos);
    EXPECT_NE(c.ad_sdk_key_problem.find("FRUITROLL_AD_SDK_KEY"), std::string::npos);
    // The path lies inside the test's temporary directory, so these tests do not read or overwrite
    // the secrets of the user running them.
    EXPECT_EQ(secrets_file_path(), temp_dir / "config" / "fruitroll" / "secrets.json");
}

}  // namespace
}  // namespace fr::services
