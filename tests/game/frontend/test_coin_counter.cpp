// The coin counter GameManager: the stored total shown before the first frame, every add shown and
// written to the store at once (a real store file, read back by a second store), negative totals,
// the int32 limits, an add that comes before the first frame, and a missing label.

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <optional>

#include "game/frontend/coin_counter.hpp"
#include "platform/core/log.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/world.hpp"
#include "platform/ui/text_label.hpp"

using namespace fr;
using namespace fr::game;

namespace {

struct CoinScene {
    explicit CoinScene(Prefs& store, bool label = true) : scoped(store) {
        SceneObject& o = world.create_object("Coin_Text");
        if (label) text = &o.add_component<ui::TextLabel>();
        counter = &o.add_component<GameManager>();
    }
    void frame() { world.step_frame(1.0f / 60); }

    RunContext scoped;
    World world{scoped};
    ui::TextLabel* text = nullptr;
    GameManager* counter = nullptr;
};

std::filesystem::path fresh_dir(const char* name) {
    auto dir = std::filesystem::path(::testing::TempDir()) / "fr_coin_counter" / name;
    std::filesystem::remove_all(dir);
    return dir;
}

}  // namespace

TEST(CoinCounter, ShowsTheStoredTotalBeforeTheFirstFrameAndStoresEveryAdd) {
    struct Case {
        std::optional<int> stored;  // nullopt: a fresh install
        int add;
        int total;
    };
    const Case cases[] = {
        {120, 50, 170},
        {std::nullopt, 20, 20},
        {10, -30, -20},  // negative amounts are not clamped
        {-20, 0, -20},
        {INT_MAX - 5, 100, INT_MAX},  // stops at the limit instead of wrapping round
        {INT_MIN + 5, -100, INT_MIN},
    };
    for (const Case& c : cases) {
        const auto dir = fresh_dir("table");
        Prefs store = Prefs::open(dir);
        if (c.stored) store.set_int("COINS", *c.stored);
        CoinScene s(store);
        s.frame();
        const std::string at =
            "stored " + (c.stored ? std::to_string(*c.stored) : "nothing") + ", add " + std::to_string(c.add);
        const int before = c.stored.value_or(0);
        EXPECT_EQ(s.counter->GetCoins(), before) << at;
        EXPECT_EQ(s.text->text, std::to_string(before)) << at;

        s.counter->AddCoins(c.add);
        EXPECT_EQ(s.counter->GetCoins(), c.total) << at;
        EXPECT_EQ(s.text->text, std::to_string(c.total)) << at;
        EXPECT_EQ(store.get_int("COINS"), c.total) << at;
        // Written by the end of the frame: a second store on the same folder reads it back.
        s.frame();
        EXPECT_EQ(Prefs::open(dir).get_int("COINS"), c.total) << at;
    }
}

TEST(CoinCounter, AFreshInstallShowsZero) {
    Prefs store = Prefs::in_memory();
    CoinScene s(store);
    s.frame();
    EXPECT_EQ(s.text->text, "0");
    EXPECT_EQ(s.counter->GetCoins(), 0);
    EXPECT_FALSE(store.has_key("COINS")) << "showing the total writes nothing";
    // The total's entry waits ready for the first pickup, which takes it.
    EXPECT_EQ(store.prepared_keys(), 1u);
    s.counter->AddCoins(20);
    EXPECT_EQ(store.prepared_keys(), 0u);
    EXPECT_EQ(store.get_int("COINS"), 20);
}

TEST(CoinCounter, EachAddWritesTheRunningTotal) {
    const auto dir = fresh_dir("running");
    Prefs store = Prefs::open(dir);
    CoinScene s(store);
    s.frame();
    for (int k = 1; k <= 3; ++k) {
        s.counter->AddCoins(20);
        s.frame();
        EXPECT_EQ(Prefs::open(dir).get_int("COINS"), 20 * k);
    }
    EXPECT_EQ(s.text->text, "60");
}

TEST(CoinCounter, ASceneLoadedLaterStartsFromTheStoredTotal) {
    Prefs store = Prefs::in_memory();
    {
        CoinScene first(store);
        first.frame();
        first.counter->AddCoins(50);
    }
    CoinScene second(store);
    second.frame();
    EXPECT_EQ(second.counter->GetCoins(), 50);
    EXPECT_EQ(second.text->text, "50");
}

TEST(CoinCounter, AnAddBeforeTheFirstFrameKeepsTheStoredTotal) {
    Prefs store = Prefs::in_memory();
    store.set_int("COINS", 120);
    CoinScene s(store);
    s.counter->AddCoins(20);  // before its start ran
    EXPECT_EQ(store.get_int("COINS"), 140);
    s.frame();  // the start must not read the total again over the add
    EXPECT_EQ(s.counter->GetCoins(), 140);
    EXPECT_EQ(s.text->text, "140");
}

TEST(CoinCounter, WithoutALabelItStillCountsAndSaysSoOnce) {
    Prefs store = Prefs::in_memory();
    log::LogCapture logs;
    CoinScene s(store, false);
    s.frame();
    s.counter->AddCoins(20);
    s.counter->AddCoins(20);
    EXPECT_EQ(store.get_int("COINS"), 40);
    int errors = 0;
    for (const auto& l : logs.lines())
        if (l.level == log::Level::error && l.text.find("Coin_Text") != std::string::npos) ++errors;
    EXPECT_EQ(errors, 1);
}
