/*
 * Drives a numbered walker: start() picks a model and the starting speeds, update() moves it frame
 * by frame, and the contact callbacks change its speed or begin a timed turn through Force_Turn().
 * A turn lives in changeDirection, IS_Turn_ and turn_ends_at_, which Force_Turn() sets together
 * and end_turn_when_due() resolves. Taps pair walkers through Game_Manager's shared Tap_Animal
 * list, so the entry left by one walker's on_tap() decides what the next walker's tap does.
 */
#include "game/puzzles/animal_move_manager.hpp"

#include <string>

#include "game/flow/game_manager.hpp"
#include "game/flow/sound_manager.hpp"
#include "platform/anim/clip_player.hpp"
#include "platform/core/random.hpp"
#include "platform/core/time.hpp"
#include "platform/core/transform.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/collision.hpp"
#include "platform/ui/text_label.hpp"

namespace fr::game {

namespace {
bool is_wall(const SceneObject& o) {
    return o.compare_tag("Wall");
}
bool is_walker(const SceneObject& o) {
    return o.compare_tag("AI_Player");
}
}  // namespace

void Animal_Move_Manager::describe(TypeInfo<Animal_Move_Manager>& t) {
    using A = Animal_Move_Manager;
    t.field("All_Animal", &A::All_Animal);
    t.field("All_TXT_Obj", &A::All_TXT_Obj);
    t.field("Selected_Animal", &A::Selected_Animal);
    t.field("Player_ID", &A::Player_ID);
    t.field("changeDirection", &A::changeDirection);
    t.field("IS_Path", &A::IS_Path);
    t.state("IS_SELECT", &A::IS_SELECT);
    t.state("turn_speed", &A::turn_speed);
    t.state("IS_Turn", &A::IS_Turn);
    t.state("movespeed", &A::movespeed);
    t.call("Force_Turn", &A::Force_Turn);
    t.call("set_Number_ID", &A::set_Number_ID);
    t.call("OutLine_Remove", &A::OutLine_Remove);
}

float Animal_Move_Manager::draw_turn_rate(float rate) const {
    // r in 0..6: 1, 3 and 5 turn one way, the four others the other way.
    const int r = random().range(0, 7);
    // With a rate of 3.5, a draw of 3 gives 3.5, while 4 or 0 gives -3.5.
    return r == 1 || r == 3 || r == 5 ? rate : -rate;
}

void Animal_Move_Manager::start() {
    turn_speed_ = draw_turn_rate(k_start_turn_rate);
    // The old Selected_Animal goes in as an argument and is replaced by the result, so this must
    // come before show() and the clip speed choice, which both read it.
    Selected_Animal = choose_model_index(random(), stored_level_index(prefs()),
                                         static_cast<int>(All_Animal.size()), Selected_Animal);
    movespeed_ = k_start_speed;
    shown_.show(All_Animal, All_TXT_Obj, Selected_Animal, "Animal_Move_Manager on '" + object().name() + "'");
    if (anim::ClipPlayer* clips = shown_.clips()) {
        clips->set_speed("walk", 1);
        if (!IS_Path) clips->set_speed("walk", Selected_Animal == 2 ? 0.9f : 3.0f);
    }
    if (ui::TextLabel* l = shown_.label()) {
        label_colour_ = l->color;
        // Records that label_colour_ was really read from the label; while it is false, update()
        // leaves the label's colour alone instead of painting it the default white.
        label_colour_taken_ = true;
    }
    IS_SELECT = false;
}

void Animal_Move_Manager::play(const char* clip) {
    if (anim::ClipPlayer* clips = shown_.clips()) clips->play(clip);
}

void Animal_Move_Manager::set_walk_speed(float model_2_speed, float other_speed) {
    if (anim::ClipPlayer* clips = shown_.clips())
        clips->set_speed("walk", Selected_Animal == 2 ? model_2_speed : other_speed);
}

void Animal_Move_Manager::update() {
    shown_.write_number(Player_ID);
    if (ui::TextLabel* l = shown_.label(); l && label_colour_taken_)
        l->color = IS_SELECT ? k_selected_number : label_colour_;

    // Without a Game_Manager the test fails and the walker moves. The stopped branch needs its own
    // end_turn_when_due() because it returns before the call at the bottom.
    if (const Game_Manager* gm = Game_Manager::instance.get(); gm && !gm->IS_GAME_RUNNING) {
        play("idel");
        end_turn_when_due();
        return;
    }
    play("walk");
    if (!IS_Path) {
        // At movespeed_ 3 a frame of 0.02 s moves it 0.06 along its own z axis, so the path bends
        // as the rotation below changes that axis.
        transform().translate({0, 0, movespeed_ * time().delta()}, Space::self);
        // Degrees per frame on purpose: the turn's size depends on the frame rate (60 per second).
        if (changeDirection) transform().rotate({0, turn_speed_, 0}, Space::self);
    }
    end_turn_when_due();
}

void Animal_Move_Manager::end_turn_when_due() {
    // After this frame's turning step, as a delayed step resumed later in the same frame would.
    if (!IS_Turn_ || time().time_precise() < turn_ends_at_) return;
    // Both flags drop together: changeDirection stops the rotation in update(), IS_Turn_ lets
    // Force_Turn() accept the next call.
    changeDirection = false;
    IS_Turn_ = false;
}

// ---------------------------------------------------------------- contacts

void Animal_Move_Manager::on_trigger_enter(physics::Collider& other) {
    if (IS_Path) return;
    const SceneObject& o = other.object();
    if (is_wall(o) || is_walker(o)) Force_Turn();
    if (is_walker(o)) {
        movespeed_ = k_slow_speed;
        set_walk_speed(0.3f, 1.0f);
    }
}

void Animal_Move_Manager::on_trigger_exit(physics::Collider& other) {
    if (IS_Path) return;
    const SceneObject& o = other.object();
    if (!is_wall(o) && !is_walker(o)) return;
    movespeed_ = k_free_speed;
    set_walk_speed(0.9f, 3.0f);
}

void Animal_Move_Manager::on_collision_stay(const physics::Collision& collision) {
    // Catches a walker still pressed against a wall when its turn ends: the contact has already
    // begun, so this repeated callback is what starts another turn.
    if (is_wall(collision.object())) Force_Turn();
}

void Animal_Move_Manager::Force_Turn() {
    // Callers may repeat this every physics step. Without the early return each call would draw a
    // new side and push the deadline back, so the turn would not end while contact lasts.
    if (IS_Turn_) return;
    turn_speed_ = draw_turn_rate(k_forced_turn_rate);
    changeDirection = true;
    IS_Turn_ = true;
    // A turn begun at 10.0 is due at 10.8; a frame at 10.79 still turns, and the first one at or
    // after 10.8 ends it.
    turn_ends_at_ = time().time_precise() + k_forced_turn_seconds;
}

// ---------------------------------------------------------------- taps

void Animal_Move_Manager::on_tap() {
    Game_Manager* gm = Game_Manager::instance.get();
    if (gm && !gm->IS_GAME_RUNNING) return;
    if (Sound_Manager* s = Sound_Manager::instance.get()) s->BT_Tap_CLICK_Sound();
    if (IS_SELECT) {  // the same walker twice: cancel
        if (gm) gm->NOT_Match();
        IS_SELECT = false;
        return;
    }
    IS_SELECT = true;
    if (!gm) return;
    if (!gm->Tap_Animal.empty() && !gm->Tap_Animal.front()) gm->Tap_Animal.clear();  // its first is gone
    // First of a pair: only a reference is stored here, and the numbers are compared when the next
    // walker is tapped.
    if (gm->Tap_Animal.empty()) {
        gm->Tap_Animal.emplace_back(&object());
        return;
    }
    const SceneObject* first = gm->Tap_Animal.front().get();
    const auto* first_walker = first->get_component<Animal_Move_Manager>();
    if (first_walker && first_walker->Player_ID == Player_ID) {
        // Appended before the call, so Tap_Animal holds both walkers when Match_Success() runs.
        gm->Tap_Animal.emplace_back(&object());
        gm->Match_Success();
    } else {
        gm->NOT_Match();
        // This walker was not put in Tap_Animal, so its own flag is cleared directly and does not
        // depend on the list.
        IS_SELECT = false;
    }
}

void Animal_Move_Manager::set_Number_ID(int val) {
    Player_ID = val;
    shown_.write_number(Player_ID);
}

void Animal_Move_Manager::OutLine_Remove() {
    IS_SELECT = false;
}

}  // namespace fr::game
