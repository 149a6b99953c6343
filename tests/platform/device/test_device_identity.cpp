// Device identity: the platform setting, the machine description, the application identity asset
// and the analytics session identifiers.

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "platform/core/log.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/resources.hpp"
#include "platform/core/run_context.hpp"
#include "platform/device/device_info.hpp"

namespace fr::device {
namespace {

// Accepts non-empty text of bytes 0x20 to 0x7e with no space at either end. The empty check must
// come first, because front() and back() are undefined on an empty string. The cast makes a UTF-8
// byte such as 0xC3 compare as 195 whether or not char is signed, so the upper bound rejects it.
bool header_safe(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) return false;
    return s.front() != ' ' && s.back() != ' ';
}

TEST(DeviceIdentity, ThisBuildPresentsItselfAsAndroidAndNeverAsTheEditor) {
    EXPECT_EQ(platform(), Platform::android);
    EXPECT_EQ(platform_name(platform()), "Android");
    {
        // The override lasts as long as this object; the check after the block shows that the
        // earlier platform is back.
        ScopedPlatform iphone(Platform::iphone);
        EXPECT_EQ(platform(), Platform::iphone);
        EXPECT_EQ(platform_name(platform()), "IPhonePlayer");
    }
    EXPECT_EQ(platform(), Platform::android);
    EXPECT_FALSE(is_editor());
    for (const auto p : {Platform::android, Platform::iphone, Platform::linux_desktop,
                         Platform::windows_desktop, Platform::mac_desktop})
        EXPECT_EQ(platform_from_name(platform_name(p)), p);
    // Names are matched with their case: "Android" is known, "android" is not.
    EXPECT_FALSE(platform_from_name("android").has_value());
}

TEST(DeviceIdentity, ModelAndSystemArePlainTextFitForAHeader) {
    EXPECT_TRUE(header_safe(device_model())) << device_model();
    EXPECT_TRUE(header_safe(operating_system())) << operating_system();
    EXPECT_EQ(device_model(), device_model());  // stable for the run
}

TEST(DeviceIdentity, AppIdentityComesFromItsAssetWithDefaultsForWhatIsMissing) {
    {
        RunContext repo;
        EXPECT_EQ(app_identity(repo).identifier, "com.fruitroll.game");  // the repository's asset
    }

    std::random_device rd;
    // The random suffix keeps test runs on the same machine out of each other's directory.
    const auto root = std::filesystem::temp_directory_path() / ("fr_device_" + std::to_string(rd()));
    std::filesystem::create_directories(root / "App");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before anything reads it. The text holds one good member, one of the wrong kind and one
    // unknown, and leaves out the product name.
    std::ofstream(root / "App" / "AppIdentity.json")
        << R"({"identifier": "com.example.x", "version": 2, "colour": "red"})";
    RunContext run;
    run.set_resources_root(root);
    // The capture has to be in place before the first app_identity call on this run, since that
    // call reads the file and logs the complaints.
    log::LogCapture logs;
    const AppIdentity& id = app_identity(run);
    EXPECT_EQ(id.identifier, "com.example.x");
    EXPECT_EQ(id.version, "1.0");  // the wrong kind of value keeps the default
    EXPECT_EQ(id.product_name, "FruitRoll");
    EXPECT_TRUE(logs.contains("\"version\" must be a non-empty string"));
    EXPECT_TRUE(logs.contains("unknown member \"colour\""));

    // With the file gone, a second read could only give the defaults, so an unchanged identifier
    // proves that the run kept its first result.
    std::filesystem::remove(root / "App" / "AppIdentity.json");
    EXPECT_EQ(app_identity(run).identifier, "com.example.x") << "read once per run";
    // Setting nullopt drops the kept identity. The next call looks for the file again, does not
    // find it, logs that and falls back to the defaults.
    set_app_identity(run, std::nullopt);
    EXPECT_EQ(app_identity(run).identifier, "com.fruitroll.game");
    EXPECT_TRUE(logs.contains("was not found"));
    std::filesystem::remove_all(root);
}

TEST(DeviceIdentity, AnalyticsSessionHasAUserIdAndAPositiveSessionNumber) {
    RunContext run;
    const AnalyticsSession& s = analytics_session(run);
    EXPECT_EQ(s.user_id.size(), 32u);
    // Finding no other character means lowercase hexadecimal throughout. An empty string would
    // pass this too, which is why the length is checked as well.
    EXPECT_EQ(s.user_id.find_first_not_of("0123456789abcdef"), std::string::npos) << s.user_id;
    EXPECT_GT(s.session_id, 0);
    // Comparing addresses shows that the run holds one session and hands out the same object,
    // rather than making an equal one.
    EXPECT_EQ(&analytics_session(run), &s);
    // Another run has its own session (an in-memory store keeps no user id either).
    RunContext next;
    EXPECT_NE(analytics_session(next).user_id, s.user_id);
}

}  // namespace
}  // namespace fr::device
