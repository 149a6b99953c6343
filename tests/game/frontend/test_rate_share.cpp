// The rate, share and more-games buttons: counters in the real preference file, the addresses
// they open, the share text, and the dialog closing in scaled time.

#include <gtest/gtest.h>

#include <filesystem>

#include "game/frontend/rate_share.hpp"
#include "game/frontend/store_links.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/world.hpp"
#include "platform/device/device_info.hpp"
#include "platform/device/links.hpp"

using namespace fr;
using namespace fr::game;

namespace {

constexpr float k_frame = 1.0f / 60;

// Each test gets a fresh world, with its own preference directory named after the test, so tests
// that run side by side do not share a file. The members are declared in the order they are built
// from one another: dir, store, current, world. Moving one would hand an unbuilt object to the
// next.
class RateShareTest : public ::testing::Test {
  protected:
    // The comma expression deletes the directory before the store opens it. Counters left by a run
    // that broke off would otherwise shift the expected values.
    RateShareTest()
        : dir(std::filesystem::temp_directory_path() /
              ("fr_rate_share_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()))),
          store((std::filesystem::remove_all(dir), Prefs::open(dir))),
          current(store) {
        device::set_app_identity(current, device::AppIdentity{"a.b.c", "2.3", "Foo", "Fruit & Co"});
        set_store_links(current, StoreLinks{"https://store.test", ""});
        rate = &world.create_object("Rate").add_component<RateUS_Share>();
        dialog = &world.create_object("Rate Dialog");
        rate->RateUS_Dialog = Ref<SceneObject>(*dialog);
    }
    ~RateShareTest() override { std::filesystem::remove_all(dir); }
    // The records pile up over the whole test in the order the buttons were pressed, so tests
    // check the size before they index.
    const std::vector<device::LinkRecord>& links() {
        return world.system<device::LinksSystem>().recording()->records();
    }

    std::filesystem::path dir;
    Prefs store;
    RunContext current;
    World world{current};
    RateUS_Share* rate = nullptr;
    SceneObject* dialog = nullptr;
};

}  // namespace

// The first press takes the counter from 0 to 1 and leaves RATE_CLICK alone. The second wraps it
// to 0 and sets RATE_CLICK to 1, which then stays through later presses.
TEST_F(RateShareTest, RatePressesCountToOneThenWrapAndMarkRateClick) {
    // (RATE_CLICK_YES, RATE_CLICK after each press; -1 = unset)
    const int expected[][2] = {{1, -1}, {0, 1}, {1, 1}, {0, 1}};
    for (const auto& e : expected) {
        rate->User_RateUS_Click();
        EXPECT_EQ(store.get_int("RATE_CLICK_YES"), e[0]);
        EXPECT_EQ(store.has_key("RATE_CLICK") ? store.get_int("RATE_CLICK") : -1, e[1]);
    }
    world.step_frame(k_frame);  // the frame's end writes the store
    // A second store opened on the same directory reads what was written to disk, not the values
    // the first store holds in memory.
    EXPECT_EQ(Prefs::open(dir).get_int("RATE_CLICK", -1), 1) << "the counters are in the file";
    EXPECT_EQ(Prefs::open(dir).get_int("RATE_CLICK_YES", -1), 0);
}

TEST_F(RateShareTest, NoPressesCountToFourThenWrapWithoutClosingTheDialog) {
    // The fifth press is the one that wraps, 4 to 0, and it is also the first to write RATE_CLICK.
    // That is index 4, hence the check i >= 4 below.
    const int expected[] = {1, 2, 3, 4, 0, 1};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        rate->User_RateUS_Click_NO_Button();
        EXPECT_EQ(store.get_int("RATE_CLICK_NO"), expected[i]) << "press " << i + 1;
        EXPECT_EQ(store.has_key("RATE_CLICK"), i >= 4) << "press " << i + 1;
    }
    // Sixty frames are one second, twice the wait after a rate press, so a close started by
    // mistake would have shown by now.
    for (int i = 0; i < 60; ++i) world.step_frame(k_frame);
    EXPECT_TRUE(dialog->active_self());
    EXPECT_TRUE(links().empty()) << "No opens nothing";
}

TEST_F(RateShareTest, RateOpensTheStorePageAndClosesTheDialogHalfASecondLater) {
    rate->User_RateUS_Click();
    ASSERT_EQ(links().size(), 1u);
    EXPECT_EQ(links()[0].kind, device::LinkRecord::Kind::open_url);
    EXPECT_EQ(links()[0].text, "https://store.test/store/apps/details?id=a.b.c") << "no language parameter";
    int frames = 0;
    // The cap of 100 frames ends the loop with a failed check if the dialog never closes.
    while (dialog->active_self() && frames < 100) {
        world.step_frame(k_frame);
        ++frames;
    }
    // Half a second is 30 frames of 1/60 s. The bounds accept 30 or 31, since the wait may end one
    // frame late, and the 1e-4 absorbs float rounding.
    EXPECT_GE(frames * k_frame, 0.5f - 1e-4f);
    EXPECT_LE(frames * k_frame, 0.5f + k_frame + 1e-4f);
    EXPECT_EQ(rate->dialog_closes_pending(), 0);
}

TEST_F(RateShareTest, WhilePausedTheDialogStaysOpenUntilScaledTimeRuns) {
    world.set_time_scale(0);
    rate->User_RateUS_Click();
    rate->User_RateUS_Click();  // two presses: two waits
    // These 120 frames are two seconds of real time but no scaled time, so neither wait may move
    // on.
    for (int i = 0; i < 120; ++i) world.step_frame(k_frame);
    EXPECT_TRUE(dialog->active_self());
    EXPECT_EQ(rate->dialog_closes_pending(), 2);
    world.set_time_scale(1);
    // Forty frames are about 0.67 s, enough for both waits to end. The second one finds the dialog
    // already closed and must still leave the pending count.
    for (int i = 0; i < 40; ++i) world.step_frame(k_frame);
    EXPECT_FALSE(dialog->active_self());
    EXPECT_EQ(rate->dialog_closes_pending(), 0);
}

// The share link carries hl=en, unlike the rate link. In the developer name the space becomes %20
// and the ampersand %26, because a bare ampersand would end the id value.
TEST_F(RateShareTest, ShareAndMoreGamesUseTheIdentityWithEncodedValues) {
    rate->User_Share_TextURL();
    rate->User_MoreGame_Click();
    ASSERT_EQ(links().size(), 2u);
    EXPECT_EQ(links()[0].kind, device::LinkRecord::Kind::share_text);
    EXPECT_EQ(links()[0].text, "Download Foo from https://store.test/store/apps/details?id=a.b.c&hl=en");
    EXPECT_EQ(links()[1].kind, device::LinkRecord::Kind::open_url);
    EXPECT_EQ(links()[1].text, "https://store.test/store/apps/developer?id=Fruit%20%26%20Co");
}

TEST_F(RateShareTest, WithoutAStoreHostTheButtonsOpenNothingButStillCount) {
    // This replaces the links set by the fixture. The press is still counted as 1, so counting
    // does not depend on an address being opened.
    set_store_links(current, StoreLinks{"", "the store host is not set"});
    rate->User_RateUS_Click();
    rate->User_Share_TextURL();
    rate->User_MoreGame_Click();
    EXPECT_TRUE(links().empty());
    EXPECT_EQ(store.get_int("RATE_CLICK_YES"), 1);
}

TEST_F(RateShareTest, AMissingDialogIsSkipped) {
    rate->RateUS_Dialog = {};
    rate->User_RateUS_Click();
    // The wait still has to run out and be taken off the pending count when there is no dialog to
    // close.
    for (int i = 0; i < 40; ++i) world.step_frame(k_frame);
    EXPECT_EQ(rate->dialog_closes_pending(), 0);
}
