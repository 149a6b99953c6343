// Lift passengers and lifts on a real navigation mesh: the capacity table (exact fills depart,
// an overload or a fourth passenger fails), the labels, doors, leaving tween and hiding, the
// single selection and its tap guard, lift taps with nothing selected or no place left, the
// three-step tutorial across two runs, and the mended cases: a passenger still walking when its
// lift departs, a passenger sent on from one lift to another, an empty All_Lift_Script.

#include <gtest/gtest.h>

#include "platform/core/log.hpp"
#include "platform/physics/primitive_colliders.hpp"
#include "puzzle_test_support.hpp"

using namespace fr;
using namespace fr::game;
using namespace fr::game::test;

namespace {

/// A lift level: the floor, one lift of 100 kg at z = 4, passengers in a row at z = −4.
class LiftScene : public PuzzleScene {
  public:
    // Builds in a fixed order: floor, lift, passengers, then start(). people[k] always carries
    // weights[k], and the row begins at x = −4.5 with steps of 1.5, so a fourth passenger stands
    // at x = 0. Whatever a test adds or changes afterwards, such as a second lift or a smaller
    // Lift_KG, reaches a scene that is already started.
    explicit LiftScene(const std::vector<int>& weights, int kg = 100) {
        floor();
        lift_a = &lift("Lift_A", kg, {0, 0, 4});
        for (std::size_t k = 0; k < weights.size(); ++k)
            people.push_back(&passenger("P" + std::to_string(k), weights[k],
                                        {-4.5f + 1.5f * static_cast<float>(k), 0, -4}));
        start();
    }
    // The label lags the load: it is rewritten in the frame update, so step a frame after an
    // arrival before reading it. Current_KG and people() need no such frame.
    std::string kg_text() const { return lift_a->Total_KG_txt->text; }
    Color kg_colour() const { return lift_a->Total_KG_txt->color; }
    Lift_Click_CHK* lift_a = nullptr;
    std::vector<Elevator_Move_Manager*> people;
};

class LiftTest : public ::testing::Test {};

}  // namespace

// With a capacity of 100, 40 + 60 departs and 70 + 50 = 120 fails. The last two rows separate the
// head count from the weight: 10 + 20 + 30 + 15 = 75 fails although it is under the limit, because
// a fourth passenger came in without filling the lift, while four times 25 departs because the
// exact fill wins over the head count.
TEST(LiftCapacity, ExactFillsDepartOverloadsAndFourthPassengersFail) {
    struct Case {
        std::vector<int> weights;
        std::vector<std::string> labels;  // after the set-up frame, then after each arrival
        bool departs;
        bool fails;
        // The label takes the full colour once the load reaches or passes the capacity, whatever
        // the outcome. The 75 of the third row fails and still stays uncoloured.
        bool red;
    };
    const Case cases[] = {
        {{40, 60}, {"0/100KG", "40/100KG", "100/100KG"}, true, false, true},
        {{70, 50}, {"0/100KG", "70/100KG", "120/100KG"}, false, true, true},
        {{10, 20, 30, 15}, {"0/100KG", "10/100KG", "30/100KG", "60/100KG", "75/100KG"}, false, true, false},
        {{25, 25, 25, 25}, {"0/100KG", "25/100KG", "50/100KG", "75/100KG", "100/100KG"}, true, false, true},
    };
    for (const Case& c : cases) {
        LiftScene s(c.weights);
        std::string trace = "weights";
        for (int w : c.weights) trace += " " + std::to_string(w);
        SCOPED_TRACE(trace);
        // Without this frame the first label read would not yet be the "0/100KG" that every row
        // starts with.
        s.frame();
        std::vector<std::string> labels = {s.kg_text()};
        for (auto* p : s.people) {
            // A run that fails too early leaves the list of labels short, so the comparison after
            // the loop catches it.
            if (!s.gm->IS_GAME_RUNNING) break;
            s.send(*p, *s.lift_a);
            ASSERT_GT(s.walk_in(*p), 0) << p->object().name() << " never arrived";
            s.frame();  // the label is written in the next frame update
            labels.push_back(s.kg_text());
            // labels holds one entry from the set-up, so its size less one is the number of
            // arrivals so far.
            EXPECT_EQ(s.lift_a->people(), static_cast<int>(labels.size()) - 1);
        }
        EXPECT_EQ(labels, c.labels);
        EXPECT_EQ(s.lift_a->departed(), c.departs);
        EXPECT_EQ(s.kg_colour() == Lift_Click_CHK::k_full_colour, c.red);
        EXPECT_EQ(!s.gm->IS_GAME_RUNNING, c.fails);
        if (c.fails) {
            EXPECT_FALSE(s.gm->IS_TimeOVer);
            EXPECT_EQ(s.reporter.reports.back(), "Fail 1");
            // 0.4 s (24 frames) after the arrival's frame; one of them was stepped above.
            EXPECT_EQ(s.frames_until([&] { return s.gm->Lvl_Fail_Dialog->active_self(); }), 23);
        }
    }
}

// 40 + 60 fills the lift exactly, so the second arrival sets off the whole departure. The doors,
// the collider and the leaving tween are checked with no frame stepped after that arrival.
TEST(LiftCapacity, ADepartingLiftClosesItsDoorsLeavesAndHidesItsPassengersASecondLater) {
    LiftScene s({40, 60});
    auto* box = s.lift_a->get_component<physics::BoxCollider>();
    // Taken before anyone is sent, because the departure moves the lift and the later check needs
    // the height it started from.
    const float lift_y = s.lift_a->object().transform().position().y;
    s.send(*s.people[0], *s.lift_a);
    s.walk_in(*s.people[0]);
    s.send(*s.people[1], *s.lift_a);
    s.walk_in(*s.people[1]);
    EXPECT_TRUE(s.lift_a->departed());
    EXPECT_FALSE(box->enabled()) << "no more lift taps";
    for (const auto& door : s.lift_a->Door_Anim_Obj)
        EXPECT_TRUE(door->get_component<tween::TweenAnimation>()->is_playing()) << door->name();
    EXPECT_TRUE(s.lift_a->get_component<tween::TweenAnimation>()->is_playing());
    EXPECT_TRUE(s.gm->IS_GAME_RUNNING) << "a departure is no outcome by itself";

    // One second is 60 frames. The wait watches only the first passenger, so the check on the
    // second, made with no frame between, shows that both are hidden together.
    const int n = s.frames_until([&] { return !s.people[0]->object().active_self(); });
    EXPECT_NEAR(n, 60, 1);
    EXPECT_FALSE(s.people[1]->object().active_self());
    s.frames(120);
    EXPECT_GT(s.lift_a->object().transform().position().y, lift_y + 7) << "the leaving tween ran";
    EXPECT_TRUE(s.gm->IS_GAME_RUNNING);
}

// Lift_KG is lowered to 50 so that one passenger is an exact fill. The second lift is the control:
// its doors and its own tween must stay still.
TEST(LiftCapacity, OnlyTheDepartingLiftsDoorsClose) {
    LiftScene s({50});
    auto& other = s.lift("Lift_B", 100, {5, 0, 4});
    s.lift_a->Lift_KG = 50;
    s.send(*s.people[0], *s.lift_a);
    s.walk_in(*s.people[0]);
    ASSERT_TRUE(s.lift_a->departed());
    for (const auto& door : other.Door_Anim_Obj)
        EXPECT_FALSE(door->get_component<tween::TweenAnimation>()->is_playing()) << door->name();
    EXPECT_FALSE(other.get_component<tween::TweenAnimation>()->is_playing());
}

TEST(LiftTaps, TheSelectionMovesBetweenPassengersAndATapOnTheSelectedOneClearsIt) {
    LiftScene s({40, 60});
    auto& a = *s.people[0];
    auto& b = *s.people[1];
    // Forgets what the set-up recorded, so that the counts of vibrations and sounds below come
    // from the taps alone.
    s.clear_records();
    a.on_tap();
    EXPECT_TRUE(a.IS_SELECT);
    ASSERT_EQ(s.gm->Tap_Animal.size(), 1u);
    EXPECT_EQ(s.vibrations().size(), 0u);
    s.frame();
    // The guard belongs to each passenger, so this tap counts although it comes one frame after
    // the tap on the other one.
    b.on_tap();
    EXPECT_FALSE(a.IS_SELECT);
    EXPECT_TRUE(b.IS_SELECT);
    ASSERT_EQ(s.gm->Tap_Animal.size(), 1u);
    EXPECT_EQ(s.gm->Tap_Animal[0].get(), &b.object());
    EXPECT_EQ(s.vibrations().size(), 1u) << "the dropped selection vibrates";
    // 16 frames are 0.27 s, just past the 0.25 s guard. Any sooner and the next tap on the same
    // passenger would be ignored instead of clearing the selection.
    s.frames(16);
    b.on_tap();
    EXPECT_FALSE(b.IS_SELECT);
    EXPECT_TRUE(s.gm->Tap_Animal.empty());
    EXPECT_EQ(s.vibrations().size(), 2u);
    const auto sounds = s.sounds();
    // Each of the three taps plays the sound, but only the two that drop a selection vibrate.
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "play BT_Tap_Sound"), 3);
}

TEST(LiftTaps, TwoTapsOnAPassengerWithinAQuarterSecondCountOnce) {
    LiftScene s({40});
    auto& a = *s.people[0];
    a.on_tap();
    EXPECT_TRUE(a.IS_TAP());
    s.frames(14);  // 0.23 s
    a.on_tap();
    EXPECT_TRUE(a.IS_SELECT) << "the second tap is ignored";
    // The guard runs from the first tap: 14 + 2 frames are 0.27 s. Had the ignored tap started it
    // again, IS_TAP() would still be true here, only two frames after that tap.
    s.frames(2);  // past 0.25 s from the first
    EXPECT_FALSE(a.IS_TAP());
    a.on_tap();
    EXPECT_FALSE(a.IS_SELECT);
}

TEST(LiftTaps, PassengerTapsCountOnlyWhileRunningAndNotWhileWalking) {
    LiftScene s({40, 60});
    auto& a = *s.people[0];
    s.send(a, *s.lift_a);
    ASSERT_TRUE(a.IS_NAV_RUNING());
    EXPECT_FALSE(a.IS_SELECT);
    EXPECT_TRUE(s.gm->Tap_Animal.empty()) << "sent passengers leave the selection";
    // Lets the tap guard of the sending run out, so that the refusal below can come only from the
    // walking.
    s.frames(16);
    a.on_tap();
    EXPECT_FALSE(a.IS_SELECT) << "walking";
    s.gm->BT_Pause();
    s.frames(16);
    // This passenger has not been tapped before, so no guard can be the reason for the refusal;
    // only the pause is left.
    s.people[1]->on_tap();
    EXPECT_FALSE(s.people[1]->IS_SELECT) << "paused";
}

TEST(LiftTaps, ALiftTapWithNothingSelectedOrNoPlaceLeftDoesNothing) {
    LiftScene s({10, 10, 10}, 100);
    // Two places remain for three passengers of 10, so the third is turned away for want of a
    // place and not for weight: 30 is far below 100.
    s.lift_a->All_POS_Obj.resize(2);
    s.lift_a->on_tap();
    EXPECT_EQ(s.lift_a->Cur_ID(), 0);
    s.send(*s.people[0], *s.lift_a);
    s.send(*s.people[1], *s.lift_a);
    // Cur_ID() counts places as they are given out, not arrivals: nobody has walked in yet and it
    // is already 2.
    EXPECT_EQ(s.lift_a->Cur_ID(), 2);
    s.send(*s.people[2], *s.lift_a);
    EXPECT_EQ(s.lift_a->Cur_ID(), 2);
    EXPECT_FALSE(s.people[2]->IS_NAV_RUNING());
    EXPECT_TRUE(s.people[2]->IS_SELECT) << "it stays selected for another lift";
}

// The step is kept in the store: 0 at first, 1 when the passenger hint shows, 2 after the
// passenger tap, 3 after the lift tap. Each run builds a new scene, and only `stored` carries the
// step from one to the next.
TEST(LiftTutorial, PassengerHintThenLiftHintThenDoneAndNothingInTheNextRun) {
    int stored = 0;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first run" : "second run");
        PuzzleScene s;
        s.store.set_int("IS_Tutorial_TAP", stored);
        s.floor();
        auto& l = s.lift("Lift_A", 100, {0, 0, 4});
        l.Tap_Tap_Tutorial_Obj = ObjectRef(&s.object("Lift_Hint", false));
        auto& p = s.passenger("P", 40, {0, 0, -4});
        p.Tap_Tap_Tutorial_Obj = ObjectRef(&s.object("Passenger_Hint", false));
        s.start();
        p.set_Number_ID(40);
        // 29 frames are 0.48 s and the two after them make 0.52 s, which brackets the half second
        // before the hint.
        s.frames(29);
        EXPECT_EQ(s.store.get_int("IS_Tutorial_TAP"), stored) << "not before 0.5 s";
        s.frames(2);
        if (run == 0) {
            EXPECT_EQ(s.store.get_int("IS_Tutorial_TAP"), 1);
            EXPECT_TRUE(p.Tap_Tap_Tutorial_Obj->active_self());
            p.on_tap();
            EXPECT_FALSE(p.Tap_Tap_Tutorial_Obj->active_self());
            EXPECT_EQ(s.store.get_int("IS_Tutorial_TAP"), 2);
            EXPECT_TRUE(l.Tap_Tap_Tutorial_Obj->active_self());
            l.on_tap();
            EXPECT_FALSE(l.Tap_Tap_Tutorial_Obj->active_self());
            EXPECT_EQ(s.store.get_int("IS_Tutorial_TAP"), 3);
            EXPECT_TRUE(p.IS_NAV_RUNING()) << "the lift tap also sent the passenger";
        } else {
            EXPECT_EQ(s.store.get_int("IS_Tutorial_TAP"), 3);
            EXPECT_FALSE(p.Tap_Tap_Tutorial_Obj->active_self());
            p.on_tap();
            EXPECT_FALSE(l.Tap_Tap_Tutorial_Obj->active_self());
        }
        stored = s.store.get_int("IS_Tutorial_TAP");
    }
}

TEST(LiftTutorial, TheTutorialStepsAlsoHappenOnAGuardedTap) {
    LiftScene s({40});
    auto* hint = &s.object("Lift_Hint", false);
    s.lift_a->Tap_Tap_Tutorial_Obj = ObjectRef(hint);
    auto& p = *s.people[0];
    p.on_tap();
    // Set only after the first tap, so that tap cannot have moved the tutorial on. The move to 2
    // below must come from the guarded second tap.
    s.store.set_int("IS_Tutorial_TAP", 1);
    p.on_tap();  // within 0.25 s: ignored for the selection
    EXPECT_EQ(s.store.get_int("IS_Tutorial_TAP"), 2);
    EXPECT_TRUE(hint->active_self());
    EXPECT_TRUE(p.IS_SELECT);
}

TEST(LiftTutorial, AMissingFirstLiftIsOneErrorNamingTheFieldAndNoCrash) {
    struct Case {
        const char* name;
        void (*lifts)(Game_Manager&);
        const char* says;
    };
    const Case cases[] = {
        {"empty", [](Game_Manager& g) { g.All_Lift_Script.clear(); }, "All_Lift_Script is empty"},
        {"entry 0 not set", [](Game_Manager& g) { g.All_Lift_Script.front() = nullptr; },
         "All_Lift_Script entry 0 is not set"},
        {"first lift without a hint", [](Game_Manager&) {}, "has no Tap_Tap_Tutorial_Obj"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LiftScene s({40, 60});
        // Applied after the scene has started, so the list is broken only when the taps read it.
        // The third case changes nothing: the scene's lift simply has no hint object set.
        c.lifts(*s.gm);
        log::LogCapture capture;
        for (auto* p : s.people) {
            // A tap moves the step to 2 even when the hint cannot be shown, so it is put back to 1
            // for each passenger. Otherwise the second one would not meet the error.
            s.store.set_int("IS_Tutorial_TAP", 1);
            p->on_tap();
            s.frames(16);
        }
        EXPECT_EQ(s.store.get_int("IS_Tutorial_TAP"), 2);
        int errors = 0;
        for (const auto& line : capture.lines())
            if (line.level == log::Level::error) {
                ++errors;
                EXPECT_NE(line.text.find(c.says), std::string::npos) << line.text;
            }
        EXPECT_EQ(errors, 2) << "one per passenger that meets it";
        EXPECT_TRUE(s.people[1]->IS_SELECT) << "the taps still select";
    }
}

// The lift holds 30. The far passenger of 40 is sent first, but the near one starts two units away
// and arrives first, filling it alone.
TEST(LiftFaults, APassengerStillWalkingWhenItsLiftDepartsLeavesWithItUncounted) {
    LiftScene s({40, 30}, 30);
    auto& far = *s.people[0];
    auto& near = *s.people[1];
    near.object().transform().set_position({0, 0, 2});  // a few steps from the lift
    s.frame();
    s.send(far, *s.lift_a);
    s.send(near, *s.lift_a);
    ASSERT_GT(s.walk_in(near), 0);  // 30 of 30 departs while the 40 is still on its way
    ASSERT_TRUE(s.lift_a->departed());
    EXPECT_FALSE(far.IS_NAV_RUNING()) << "the walk ends at the departure";
    // The load stays 30 while people() is 2: the late passenger rides along but its weight is left
    // out. Counted, it would make 70 and overload the lift.
    EXPECT_EQ(s.lift_a->Current_KG, 30);
    EXPECT_EQ(s.lift_a->people(), 2);
    s.frames(61);
    EXPECT_FALSE(far.object().active_self()) << "hidden with the others";
    EXPECT_FALSE(near.object().active_self());
    EXPECT_TRUE(s.gm->IS_GAME_RUNNING);
}

TEST(LiftFaults, APassengerSentOnFromOneLiftToAnotherLeavesTheFirstLoad) {
    LiftScene s({40, 60});
    auto& b = s.lift("Lift_B", 100, {5, 0, 4});
    auto& p = *s.people[0];
    s.send(p, *s.lift_a);
    s.walk_in(p);
    s.frame();
    EXPECT_EQ(s.kg_text(), "40/100KG");
    s.send(p, b);
    // Checked before any step of the walk: the weight comes off when the passenger is sent, not
    // when it reaches the other lift.
    EXPECT_EQ(s.lift_a->Current_KG, 0) << "it left as it set off";
    EXPECT_EQ(s.lift_a->people(), 0);
    s.walk_in(p);
    s.frame();
    EXPECT_EQ(s.kg_text(), "0/100KG");
    EXPECT_EQ(b.Total_KG_txt->text, "40/100KG");
    // The first lift's rules now count only what stands in it: 60 alone does not depart it.
    s.send(*s.people[1], *s.lift_a);
    s.walk_in(*s.people[1]);
    // Had the first 40 stayed in the load, this arrival would make 100 and the lift would wrongly
    // depart.
    EXPECT_EQ(s.lift_a->Current_KG, 60);
    EXPECT_FALSE(s.lift_a->departed());
    EXPECT_TRUE(s.gm->IS_GAME_RUNNING);
}

// The second sending takes the passenger out of the load before its second arrival adds it again.
// Without that the lift would show 80 and two people.
TEST(LiftFaults, APassengerSentToAnotherPlaceOfItsOwnLiftIsCountedOnce) {
    LiftScene s({40, 60});
    auto& p = *s.people[0];
    s.send(p, *s.lift_a);
    s.walk_in(p);
    s.send(p, *s.lift_a);
    s.walk_in(p);
    EXPECT_EQ(s.lift_a->Current_KG, 40);
    EXPECT_EQ(s.lift_a->people(), 1);
}

TEST(LiftFaults, AnArrivedPassengerOfADepartedLiftTakesNoTaps) {
    LiftScene s({100});
    auto& p = *s.people[0];
    s.send(p, *s.lift_a);
    s.walk_in(p);
    ASSERT_TRUE(s.lift_a->departed());
    // 16 frames pass the tap guard but stay well short of the second after which passengers are
    // hidden, so the tap meets a passenger that is still visible.
    s.frames(16);
    p.on_tap();
    EXPECT_FALSE(p.IS_SELECT);
    EXPECT_TRUE(s.gm->Tap_Animal.empty());
}

TEST(LiftPassengers, WithoutAGameManagerTapsSelectAndLiftTapsDoNothing) {
    Prefs store = Prefs::in_memory();
    // The store, the run context and the world are made in this order because each is handed to
    // the next.
    RunContext scoped{store};
    log::set_stdout_enabled(false);
    log::LogCapture capture;  // the passenger has no models: two errors, no crash
    World world{scoped};
    auto& p = world.create_object("P").add_component<Elevator_Move_Manager>();
    auto& l = world.create_object("L").add_component<Lift_Click_CHK>();
    // With a place free, the lift tap cannot stop for lack of one; what is missing is a controller
    // holding the selection.
    l.All_POS_Obj.emplace_back(&world.create_object("Place"));
    world.step_frame(1.0f / 60);
    p.on_tap();
    EXPECT_TRUE(p.IS_SELECT);
    l.on_tap();
    EXPECT_EQ(l.Cur_ID(), 0);
    l.Lift_KG = 10;
    // 30 against a limit of 10 is an overload, the case that would fail the level if there were a
    // controller.
    l.Add_People_Weight(30, &p.object());  // no controller: no failure, no crash
    EXPECT_EQ(l.Current_KG, 30);
    EXPECT_TRUE(capture.contains("All_Animal has no entry 0"));
    // The switch outlives this test, so it has to be turned on again for the tests that follow.
    log::set_stdout_enabled(true);
}
