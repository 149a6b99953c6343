// Links: which addresses may be opened, what reaches the backend, traces; the desktop backends'
// fallbacks where there is no device.

#include <gtest/gtest.h>

#include "platform/core/log.hpp"
#include "platform/core/trace.hpp"
#include "platform/core/world.hpp"
#include "platform/device/links.hpp"
#include "platform/device/sdl_device.hpp"

using namespace fr;
using namespace fr::device;

TEST(Links, OnlyWebAndStoreAddressesAreOpened) {
    // http, https and market pass, whatever the case of their letters. The scheme name alone is
    // not enough: "https:example.com" lacks the slashes and is refused.
    struct Case {
        const char* url;
        bool opens;
    } cases[] = {
        {"https://play.google.com/store/apps/details?id=com.fruitroll.game", true},
        {"http://example.com", true},
        {"HTTPS://EXAMPLE.COM/", true},
        {"market://details?id=com.fruitroll.game", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},
        {"https://example.com/a b", false},       // a space would split the address
        {"https://example.com/\n--flag", false},  // so would a line break
        {"https:example.com", false},
        {"", false},
        {"mailto:someone@example.com", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_openable_url(c.url), c.opens) << c.url;
}

TEST(Links, RequestsReachTheBackendAndAreTracedRefusalsAreWarned) {
    World world;
    auto& links = world.system<LinksSystem>();
    trace::enable("links");
    log::LogCapture capture;
    log::set_stdout_enabled(false);
    // Brings the frame count to 1, the value expected in the first record.
    world.step_frame(1.0f / 60);
    EXPECT_TRUE(links.open_url("https://example.com/dev?id=FruitRoll"));
    EXPECT_TRUE(links.share_text("Download FruitRoll from https://example.com"));
    // A refused call returns false and leaves no record, so the four calls here make two records.
    EXPECT_FALSE(links.open_url("file:///etc/passwd"));
    EXPECT_FALSE(links.share_text(""));
    // Both switches are set back before the checks, because a failing ASSERT returns from the test
    // at once and would leave them changed for later tests.
    log::set_stdout_enabled(true);
    trace::disable_all();

    const auto& r = links.recording()->records();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].kind, LinkRecord::Kind::open_url);
    EXPECT_EQ(r[0].text, "https://example.com/dev?id=FruitRoll");
    EXPECT_EQ(r[0].frame, 1u);
    EXPECT_EQ(r[1].kind, LinkRecord::Kind::share_text);
    EXPECT_TRUE(capture.contains("[trace] links open https://example.com/dev?id=FruitRoll"));
    EXPECT_TRUE(capture.contains("[trace] links share Download FruitRoll from https://example.com"));
    EXPECT_TRUE(capture.contains("refused to open \"file:///etc/passwd\""));
    // A refusal is logged as a warning but gets no trace line, so the trace lists only what
    // reached the backend.
    EXPECT_FALSE(capture.contains("links open file"));
}

TEST(SdlHaptics, WithoutAVibrationDeviceEffectsAreRecordedAndLogged) {
    log::LogCapture capture;
    log::set_stdout_enabled(false);
    World world;
    auto backend = make_sdl_haptics();
    // The type of the returned backend tells whether a device was found: without one it is a
    // RecordingHaptics.
    auto* recorded = dynamic_cast<RecordingHaptics*>(backend.get());
    if (!recorded) {
        // GTEST_SKIP returns from the test, so stdout has to be switched on again before it.
        log::set_stdout_enabled(true);
        GTEST_SKIP() << "this machine has a vibration device";
    }
    world.system<HapticsSystem>().set_backend(std::move(backend));
    world.step_frame(1.0f / 60);
    world.system<HapticsSystem>().play(HapticEffect::vibrate);
    world.system<HapticsSystem>().play(HapticEffect::success);
    log::set_stdout_enabled(true);
    // The fallback is itself a recorder, so recording() finds its effects after ownership has
    // moved to the system.
    EXPECT_EQ(world.system<HapticsSystem>().recording()->names(),
              (std::vector<std::string>{"vibrate", "success"}));
    EXPECT_TRUE(capture.contains("haptics: vibrate (no vibration device)"));
    EXPECT_TRUE(capture.contains("haptics: success (no vibration device)"));
}
