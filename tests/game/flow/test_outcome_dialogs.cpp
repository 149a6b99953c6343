// The dialogs of the shipped game scene tell the truth: the fail dialog's title by the reason of
// the failure and the extra-time offer only where it helps; the win dialog's stars and coins; each
// dialog's entrance in unscaled time (the pause dialog opens at time scale 0).

#include "flow_test_support.hpp"
#include "tests/game/game_scene_types.hpp"

#include <memory>

#include "game/flow/dialog_open_tween.hpp"
#include "game/flow/outcome_dialogs.hpp"
#include "game/frontend/coin_counter.hpp"
#include "platform/core/scene_library.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_node.hpp"

using namespace fr;
using namespace fr::game;
using namespace fr::game::test;

namespace {

// Drives the game scene at a chosen level to a loss, a win or a pause and checks what the player
// then sees. The registry below is built on its first use and shared by the scenes the tests load.
// A ShippedScene stores the level, loads the scene and starts play; a test then provokes an
// outcome through Game_Manager, steps frames until the dialog's object is active, and reads
// components found by object name. Its ok and gm must be checked first, because the constructor
// stops early when the load fails. The object and button names used here have to match those in
// the scene.
const TypeRegistry& scene_registry() {
    static TypeRegistry r = [] {
        TypeRegistry reg;
        register_game_scene_types(reg);
        return reg;
    }();
    return r;
}

/// The shipped game scene at a level index, started (the start tap done) and one frame on.
class ShippedScene : public FlowScene {
  public:
    // The level index is stored before the load so that it is in place when the scene sets itself
    // up. One frame runs before the start tap and one after it, so a test begins with the level in
    // play. A failed load leaves ok false or gm empty and skips the tap.
    explicit ShippedScene(int level) {
        store.set_int("LEVEL_NUMBER", level);
        auto library = std::make_shared<SceneLibrary>(scene_registry(), "assets");
        library->set_entries({{"Game", "scenes/Game.json"}});
        world.set_scene_library(library);
        ok = world.load_scene_now("Game");
        gm = Game_Manager::instance.get();
        if (!ok || !gm) return;
        frame();
        gm->BT_Tap_ToStart();
        frame();
    }
    // Visits every object the world hands out and keeps the first with this name, or returns null.
    // Inactive objects have to be among them: a test below looks up the fail dialog and its parts
    // before the dialog opens, and uses the result without a null check.
    SceneObject* find(const std::string& name) {
        SceneObject* found = nullptr;
        world.for_each_object([&](SceneObject& o) {
            if (!found && o.name() == name) found = &o;
        });
        return found;
    }
    // False for a name that does not exist as well as for an object hidden by itself or by a
    // parent, so a renamed object reads as hidden.
    bool shown(const std::string& name) {
        SceneObject* o = find(name);
        return o && o->active_in_hierarchy();
    }
    /// The names of the fail dialog's titles on screen.
    std::vector<std::string> titles() {
        // Collects in the order of this list. Comparing the result with a list of one name
        // therefore also proves that the other four titles are hidden.
        std::vector<std::string> out;
        for (const char* t : {"Lvl_Fail_TimeOverTitle", "Lvl_Fail_Lives_Title", "Lvl_Fail_Oveload_Title",
                              "Lvl_Fail_Target_Title", "Lvl_Fail_Title"})
            if (shown(t)) out.push_back(t);
        return out;
    }
    bool ok = false;
};

// One way to lose: fail provokes it on the given level, reason is the text the dialog's component
// must hold, title the one title object on screen, and extra_time whether the offer button is
// shown.
struct FailCase {
    const char* what;
    int level;
    void (*fail)(Game_Manager&);
    const char* reason;
    const char* title;
    bool extra_time;
};

// Does nothing on purpose, so that the clock can share the table of function pointers with the
// other failures; the wait that follows the call lets the countdown run.
void run_out_of_time(Game_Manager& gm) {
    // The clock's own failure: the countdown reaches 0 and the next frame fails.
    (void)gm;
}
// Five losses in a row with no frame between them; the tests count on this ending the level at
// indexes 0 and 10.
void lose_every_life(Game_Manager& gm) {
    for (int i = 0; i < 5; ++i) gm.Decrease_CheckPoint();
}
// The flag is cleared before GameOver so that the failure is not handled with a value left from
// play.
void overload_a_lift(Game_Manager& gm) {
    gm.IS_TimeOVer = false;
    gm.GameOver();
}
// Completes the level with the score left as it is. The win test raises Current_Score to the
// target before the same call, and that is the only difference between this failure and a win.
void finish_below_target(Game_Manager& gm) {
    gm.LVL_Complete();
}
// The flag is true here, yet the table expects the plain reason "failed" on level 4, so the flag
// alone does not make a failure a time-over.
void hit_a_hazard(Game_Manager& gm) {
    gm.IS_TimeOVer = true;
    gm.GameOver();
}

TEST(FailDialog, TheTitleNamesTheReasonAndExtraTimeIsOfferedOnlyWhereItHelps) {
    // The offer depends on both reason and level: running out of time brings it on level 0 but not
    // on level 10, and losing the lives on level 0 does not bring it.
    const FailCase cases[] = {
        {"walker pen, clock ran out", 0, run_out_of_time, "time_over", "Lvl_Fail_TimeOverTitle", true},
        {"rolling track, clock ran out", 10, run_out_of_time, "time_over", "Lvl_Fail_TimeOverTitle", false},
        {"rolling track, lives lost", 10, lose_every_life, "lives_lost", "Lvl_Fail_Lives_Title", false},
        {"walker pen, lives lost", 0, lose_every_life, "lives_lost", "Lvl_Fail_Lives_Title", false},
        {"lifts, overloaded", 2, overload_a_lift, "lift_overloaded", "Lvl_Fail_Oveload_Title", false},
        {"rolling track, finish below target", 10, finish_below_target, "target_missed",
         "Lvl_Fail_Target_Title", false},
        {"tap runners, hazard with time left", 4, hit_a_hazard, "failed", "Lvl_Fail_Title", false},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.what);
        ShippedScene s(c.level);
        ASSERT_TRUE(s.ok && s.gm);
        c.fail(*s.gm);
        // The limit is 7800 frames, 130 seconds at 60 frames a second, because the clock cases
        // wait for a whole countdown. The other cases end the wait much sooner.
        ASSERT_GT(s.frames_until([&] { return s.shown("Lvl_Fail_Dialog"); }, 60 * 130), 0)
            << "the fail dialog opens";
        auto* glue = s.find("Lvl_Fail_Dialog")->get_component<Fail_Dialog_Title>();
        ASSERT_TRUE(glue);
        EXPECT_EQ(glue->reason, c.reason);
        EXPECT_EQ(s.titles(), std::vector<std::string>{c.title}) << "exactly one title";
        EXPECT_EQ(s.shown("AddMoreTime_BTN"), c.extra_time);
    }
}

// Fails twice in one scene, first by the clock and then by the lives, so a title or an offer left
// over from the first opening would show up in the second.
TEST(FailDialog, ExtraTimeTakenThenTheLivesRunOutShowsTheLivesTitleAndNoOffer) {
    ShippedScene s(0);
    ASSERT_TRUE(s.ok && s.gm);
    ASSERT_GT(s.frames_until([&] { return s.shown("Lvl_Fail_Dialog"); }, 60 * 40), 0)
        << "the 30 s clock runs out";
    EXPECT_TRUE(s.shown("AddMoreTime_BTN"));
    s.gm->BT_WatchVideo_To_ExtraTime();
    s.frame();
    // The dialog has to be gone before the lives are lost. Otherwise the next wait would be met by
    // the first opening and the checks would read the old state.
    EXPECT_FALSE(s.shown("Lvl_Fail_Dialog"));
    lose_every_life(*s.gm);
    ASSERT_GT(s.frames_until([&] { return s.shown("Lvl_Fail_Dialog"); }, 60), 0);
    EXPECT_EQ(s.titles(), std::vector<std::string>{"Lvl_Fail_Lives_Title"}) << "not \"Time over!\" again";
    EXPECT_FALSE(s.shown("AddMoreTime_BTN"));
}

TEST(FailDialog, TheButtonsShownSitUnderTheMessageWithNoHoleWhereTheOfferWas) {
    // Laid out on a 9:16 phone after the entrance: every part inside the panel, the first button
    // shown close under the message, the panel's bottom edge close under the last button.
    struct Case {
        const char* what;
        int level;
        void (*fail)(Game_Manager&);
        std::vector<const char*> buttons;  // shown, top to bottom
    };
    const Case cases[] = {
        {"walker pen, clock ran out: the offer and Retry",
         0,
         run_out_of_time,
         {"AddMoreTime_BTN", "Retry_BTN"}},
        {"rolling track, lives lost: Retry alone", 10, lose_every_life, {"Retry_BTN"}},
        {"lifts, overloaded: Retry alone", 2, overload_a_lift, {"Retry_BTN"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShippedScene s(c.level);
        ASSERT_TRUE(s.ok && s.gm);
        // The margins checked below are measured on this 540 by 960 screen, so another size would
        // need other limits.
        s.world.input().set_screen_size({540, 960});
        c.fail(*s.gm);
        ASSERT_GT(s.frames_until([&] { return s.shown("Lvl_Fail_Dialog"); }, 60 * 130), 0);
        s.frames(30);  // the entrance tween ends
        auto rect = [&](const char* name) {
            return s.find(name)->get_component<ui::RectNode>()->screen_rect();
        };
        const ui::Rect panel = rect("Fail_Panel");
        const ui::Rect message = rect("Fail_Message");
        std::vector<ui::Rect> shown;
        // Listed from top to bottom, which makes front() the button next to the message and back()
        // the one next to the panel's bottom edge.
        for (const char* b : {"AddMoreTime_BTN", "Retry_BTN"})
            if (s.shown(b)) shown.push_back(rect(b));
        // Stops the test on a wrong count. As every case expects at least one button, front() and
        // back() below never meet an empty list.
        ASSERT_EQ(shown.size(), c.buttons.size());
        EXPECT_EQ(s.find("Lvl_Fail_Dialog")->get_component<Fail_Dialog_Title>()->buttons_shown,
                  static_cast<int>(c.buttons.size()));
        for (const ui::Rect& r : shown) {
            EXPECT_GE(r.min.y, panel.min.y) << "a button below the panel";
            EXPECT_LE(r.max.y, panel.max.y);
        }
        // Compares each button with the one above it: the top of the lower one may touch the
        // bottom of the upper one but not pass it. With Retry alone the loop does not run.
        for (std::size_t i = 1; i < shown.size(); ++i)
            EXPECT_LE(shown[i].max.y, shown[i - 1].min.y) << "buttons overlap";
        // Screen y grows upwards: the message sits above the first button, the panel's edge
        // below the last one, each with a margin and no hole the size of a button.
        const float under_message = message.min.y - shown.front().max.y;
        // A message whose bottom is at y 500 above a button whose top is at 460 gives 40, which
        // passes. Were Retry to stay in its lower place without the offer, the gap would grow by a
        // whole slot.
        EXPECT_GT(under_message, 10.0f);
        EXPECT_LT(under_message, 90.0f) << "a hole under the message";
        const float under_last = shown.back().min.y - panel.min.y;
        EXPECT_GT(under_last, 20.0f);
        EXPECT_LT(under_last, 100.0f) << "a hole at the panel's bottom";
        EXPECT_LE(message.max.y, panel.max.y);
    }
}

TEST(FailDialog, AfterTheOfferWasTakenTheNextFailureMovesRetryIntoItsPlace) {
    // Time over with the offer (the authored places), extra time taken, then the lives run out:
    // the same dialog opens again without the offer, Retry in the offer's place, the panel shorter
    // by one slot and its top edge where it was.
    ShippedScene s(0);
    ASSERT_TRUE(s.ok && s.gm);
    s.world.input().set_screen_size({540, 960});
    auto* glue = s.find("Lvl_Fail_Dialog")->get_component<Fail_Dialog_Title>();
    auto* retry = s.find("Retry_BTN")->get_component<ui::RectNode>();
    auto* offer = s.find("AddMoreTime_BTN")->get_component<ui::RectNode>();
    auto* panel = s.find("Fail_Panel")->get_component<ui::RectNode>();
    // Read before the dialog first opens, so these are the authored places that both openings are
    // measured against.
    const float offer_y = offer->anchored_position.y, retry_y = retry->anchored_position.y;
    const Vec2 panel_size = panel->size_delta;
    // The difference between the two places is the height of one slot, so it has to be positive
    // for the panel check at the end to mean a shorter panel.
    ASSERT_GT(offer_y, retry_y);
    ASSERT_GT(s.frames_until([&] { return s.shown("Lvl_Fail_Dialog"); }, 60 * 40), 0);
    EXPECT_EQ(glue->buttons_shown, 2);
    EXPECT_FLOAT_EQ(offer->anchored_position.y, offer_y);
    EXPECT_FLOAT_EQ(retry->anchored_position.y, retry_y);
    // Taken at the moment the dialog is first seen active, as is the second reading below, so both
    // are compared at the same point of the opening.
    const float top = panel->screen_rect().max.y;
    s.gm->BT_WatchVideo_To_ExtraTime();
    s.frame();
    lose_every_life(*s.gm);
    ASSERT_GT(s.frames_until([&] { return s.shown("Lvl_Fail_Dialog"); }, 60), 0);
    EXPECT_EQ(glue->buttons_shown, 1);
    EXPECT_FLOAT_EQ(retry->anchored_position.y, offer_y) << "Retry in the offer's place";
    // With the offer at -100 and Retry at -200 a slot is 100, and a panel 600 high would have to
    // become 500.
    EXPECT_FLOAT_EQ(panel->size_delta.y, panel_size.y - (offer_y - retry_y));
    EXPECT_NEAR(panel->screen_rect().max.y, top, 0.5f) << "the top edge stays";
}

TEST(WinDialog, ShowsTheStarsStillEarnedAndTheCoinTotal) {
    struct Case {
        int stars_kept;
    };
    for (const Case c : {Case{3}, Case{2}, Case{1}}) {
        SCOPED_TRACE(c.stars_kept);
        ShippedScene s(0);
        ASSERT_TRUE(s.ok && s.gm);
        // GameManager, without the underscore, is the coin counter; Game_Manager runs the level.
        auto* counter = s.world.find_component<GameManager>();
        ASSERT_TRUE(counter);
        counter->AddCoins(340);  // as the level's pickups do
        // Takes stars away from the end: keeping 1 hides indexes 1 and 2, and keeping 3 hides
        // none.
        for (int i = c.stars_kept; i < 3; ++i)
            s.gm->Gameplay_Star[static_cast<std::size_t>(i)]->set_active(false);
        // The target has to be reached before LVL_Complete, or the level ends in the fail dialog
        // with "target_missed".
        s.gm->Current_Score = s.gm->Target_Score_Count;
        s.gm->LVL_Complete();
        ASSERT_GT(s.frames_until([&] { return s.shown("LVL_Compl_Dialog"); }, 120), 0);
        auto* glue = s.find("LVL_Compl_Dialog")->get_component<Win_Dialog_Summary>();
        ASSERT_TRUE(glue);
        EXPECT_EQ(glue->stars, c.stars_kept);
        // The full stars come first: with 2 kept, Win_Star_0 and Win_Star_1 show the full picture
        // and Win_Star_2 the empty one.
        for (int i = 0; i < 3; ++i) {
            const auto* star = s.find("Win_Star_" + std::to_string(i))->get_component<ui::Image>();
            EXPECT_EQ(star->sprite.path,
                      i < c.stars_kept ? "textures/ui/Star.png" : "textures/ui/Star_Empty.png")
                << i;
        }
        EXPECT_EQ(s.find("Win_Coin_Text")->get_component<ui::TextLabel>()->text, "340");
    }
}

TEST(DialogEntrance, ThePauseDialogRisesIntoPlaceAtTimeScaleZeroAndPlaysItsSound) {
    ShippedScene s(10);
    ASSERT_TRUE(s.ok && s.gm);
    // Drops what was recorded while the level started, so a sound found below belongs to the
    // pause.
    s.clear_records();
    s.gm->BT_Pause();
    s.frame();
    auto* tween = s.find("Pause_Dialog")->get_component<Dialog_Open_Tween>();
    ASSERT_TRUE(tween && tween->Content && tween->Backdrop);
    // With scaled time standing still, the progress checked further down can only come from
    // unscaled time.
    EXPECT_FLOAT_EQ(s.world.time().time_scale(), 0);
    EXPECT_LT(tween->progress(), 1.0f);
    EXPECT_LT(tween->Content->anchored_position.y, 0.0f) << "below its place while it rises";
    EXPECT_LT(tween->Backdrop->color.a, 0.72f);
    const auto sounds = s.sounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "play Dialog_Pop"), sounds.end());
    s.frames(20);
    EXPECT_FLOAT_EQ(tween->progress(), 1.0f);
    EXPECT_FLOAT_EQ(tween->Content->anchored_position.y, 0.0f) << "at rest where it was authored";
    // 0xb8 is 184, and 184 / 255 is about 0.7216. The bound of 0.72 above lies just under this
    // final value, so it holds only while the backdrop is still fading in.
    EXPECT_NEAR(tween->Backdrop->color.a, 0xb8 / 255.0f, 1e-3);

    // Opening again starts the entrance again from the authored rest, not from where it stopped.
    s.gm->BT_Resume();
    s.frame();
    s.gm->BT_Pause();
    s.frame();
    EXPECT_LT(tween->progress(), 1.0f);
    s.frames(20);
    EXPECT_FLOAT_EQ(tween->Content->anchored_position.y, 0.0f);
}

TEST(TutorialHint, TheFirstLevelsHintSaysWhatToDoInThatLevel) {
    struct Case {
        int level;
        const char* text;
    };
    // Each case has a scene and a store of its own, so a hint already seen in one level cannot
    // hide it in the next.
    for (const Case c :
         {Case{0, "Tap two animals with the same number!"},
          Case{2, "Tap a passenger, then the lift it fits!"}, Case{10, "Roll onto the fruit the ball wears!"},
          Case{11, "Tap two animals with the same number!"}}) {  // no entry: the authored text
        SCOPED_TRACE(c.level);
        ShippedScene s(c.level);
        ASSERT_TRUE(s.ok && s.gm);
        ASSERT_TRUE(s.shown("Tutorial_Hint")) << "a fresh player's first level shows the hint";
        EXPECT_EQ(s.find("Tutorial_Hint")->get_component<ui::TextLabel>()->text, c.text);
    }
}

TEST(DialogEntrance, WithTheSoundSettingOffTheDialogOpensSilently) {
    ShippedScene s(10);
    ASSERT_TRUE(s.ok && s.gm);
    // A value of 1 means off. It is written after the scene has started, so the setting must be
    // looked up when the dialog opens and not remembered from the start.
    s.store.set_int("SoundOnOff", 1);
    s.clear_records();
    s.gm->BT_Pause();
    s.frame();
    const auto sounds = s.sounds();
    EXPECT_EQ(std::find(sounds.begin(), sounds.end(), "play Dialog_Pop"), sounds.end());
}

}  // namespace
