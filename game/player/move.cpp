// Move, steering: start-up, the per-frame swipe steering (Swipe_2 and the Swipe variant), the
// spin and facing of every physics step, and the fruit models.
//
// Sections: level data · lifecycle · frame · physics step · swipes · fruit models.

#include "game/player/move.hpp"

#include <string>

#include "game/cameras/camera_follow.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/core/input.hpp"
#include "platform/core/log.hpp"
#include "platform/core/random.hpp"
#include "platform/core/text_format.hpp"
#include "platform/core/time.hpp"
#include "platform/core/world.hpp"
#include "platform/math/quat.hpp"
#include "platform/math/scalar.hpp"
#include "platform/physics/primitive_colliders.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/view/camera.hpp"

namespace fr::game {

namespace {

constexpr float k_sideways = 0.3f;                // sideways drags are weakened before the turn
// At 60 frames a second a movement of length 1 gives 17.5 / 60, about 0.29, per held frame, and
// the release burst 720 / 60 = 12.
constexpr float k_drag_impulse = 0.7f * 25;       // Swipe_2: per unit of movement, × frame time
constexpr float k_burst = 12.0f * 60;             // Swipe_2: release burst, × frame time
constexpr float k_easing = 0.5f;                  // Swipe_2: easing rate while the pointer is up
constexpr float k_step_drag_impulse = 0.7f * 10;  // Swipe: per unit of movement, × step time
constexpr float k_step_burst = 12.0f * 50;        // Swipe: release burst, × step time
constexpr float k_step_turn_speed = 1000;         // Swipe: degrees per second
constexpr float k_spin_min_speed = 0.5f;
constexpr float k_spin_per_speed = 2.1f;  // degrees per unit of speed per physics step
// Compared with squared lengths, so it stands for a length of 0.00001; anything shorter has no
// usable direction.
constexpr float k_zero_sqr = 1e-10f;

}  // namespace

// ---------------------------------------------------------------- level data

void Move::describe(TypeInfo<Move>& t) {
    t.field("Playercamera", &Move::Playercamera);
    t.field("cameraFollow", &Move::cameraFollow);
    t.field("TutorText", &Move::TutorText);
    t.field("All_Fruit", &Move::All_Fruit);
    t.field("Fruit_Collider_radius", &Move::Fruit_Collider_radius);
    t.field("Sub_ball", &Move::Sub_ball);
    t.field("WinSound", &Move::WinSound);
    t.field("_audioSource", &Move::_audioSource);
    t.field("frictionCoefficient", &Move::frictionCoefficient);
    t.field("CurrentPanel", &Move::CurrentPanel);

    t.state("_rb", &Move::_rb);
    t.state("_isReadyToPlay", &Move::_isReadyToPlay);
    t.state("currentSpeed", &Move::currentSpeed);
    t.state("Fruit_ID", &Move::Fruit_ID);
    t.state("firstPressPos", &Move::firstPressPos);
    t.state("secondPressPos", &Move::secondPressPos);
    t.state("currentSwipe", &Move::currentSwipe);
    t.state("movement", &Move::movement);
    t.state("MouseStart", &Move::MouseStart);
    t.state("MovementVector", &Move::MovementVector);
    t.state("rotationSpeed", &Move::rotationSpeed);
    t.state("_checkpointPosition", &Move::_checkpointPosition);
    t.state("_checkpointROT", &Move::_checkpointROT);
    t.state("rollingPaused", &Move::rollingPaused);

    t.call("Swipe_2", &Move::Swipe_2);
    t.call("Swipe", &Move::Swipe);
    t.call("Selected_Fruit_SET", &Move::Selected_Fruit_SET);
    t.call("ReEnableMovement", &Move::ReEnableMovement);
}

// ---------------------------------------------------------------- lifecycle

void Move::wake() {
    // The reference stays empty when the object has no body yet; start() then looks once more.
    _rb = Ref<physics::RigidBody>(get_component<physics::RigidBody>());
}

void Move::start() {
    world().system<audio::AudioSystem>().preload(WinSound);                        // not read at the finish
    if (!_rb) _rb = Ref<physics::RigidBody>(get_component<physics::RigidBody>());  // a scene built in code
    const std::string where = "Move on '" + object().name() + "'";
    // Missing references are only logged here and start-up goes on, because the code that uses
    // them tests them again.
    if (!_rb) log::error(where + " needs a RigidBody on the same object");
    if (!Playercamera) log::error(where + ": Playercamera is not set; the world's axes steer");
    if (!cameraFollow) log::error(where + ": cameraFollow is not set; no camera follows");
    if (!TutorText) log::error(where + ": TutorText is not set");

    world().app().target_frame_rate = 60;
    world().app().keep_screen_awake = true;
    const int count = static_cast<int>(All_Fruit.size());
    Fruit_ID = count > 0 ? random().range(0, count) : 0;
    Selected_Fruit_SET(0);
}

// ---------------------------------------------------------------- frame

void Move::update() {
    if (!_isReadyToPlay) return;
    Swipe_2();
    const Input& input = world().input();
    if (input.touch_count() > 0 && input.touches()[0].phase == TouchPhase::moved) start_chase_camera();
    // The spin in physics_step and the rolling-sound pitch read this stored speed, not the body.
    if (const physics::RigidBody* rb = _rb.get()) currentSpeed = rb->velocity().length();
}

// Can be called every held frame: once CanFollow is true it returns at once, so the hint is hidden
// only by the call that starts the camera.
void Move::start_chase_camera() {
    CameraFollow* follow = cameraFollow.get();
    if (!follow || follow->CanFollow()) return;
    follow->set_CanFollow(true);
    if (SceneObject* tutor = TutorText.get()) tutor->set_active(false);
}

// Applies the rotation alone, not the camera's position, since v is a direction. A tilted camera
// gives the result a vertical part, which the swipe methods remove themselves.
Vec3 Move::camera_to_world(Vec3 v) const {
    const view::Camera* camera = Playercamera.get();
    return camera ? camera->transform().rotation() * v : v;
}

// ---------------------------------------------------------------- physics step

void Move::physics_step() {
    // At speed 4 the child turns 4 × 2.1 = 8.4 degrees in this step. Space::self makes it roll
    // about its own x axis, whichever way the parent faces.
    if (SceneObject* spinner = Sub_ball.get(); spinner && currentSpeed > k_spin_min_speed)
        spinner->transform().rotate({currentSpeed * k_spin_per_speed, 0, 0}, Space::self);
    MouseMovement();
}

// Turns the body towards the drag and pushes nothing; the swipe methods do the pushing. MouseStart
// doubles as a flag, where zero means that no press point is known.
void Move::MouseMovement() {
    const Input& input = world().input();
    const Vec2 pointer = input.pointer_position();
    if (input.pointer_down()) MouseStart = {pointer.x, pointer.y, 0};
    if (input.pointer_held()) {
        if (MouseStart.sqr_length() < k_zero_sqr) {
            // The press fell between physics steps: its first held position stands in for it.
            MouseStart = {pointer.x, pointer.y, 0};
            log::info("Reset Start POS....");
        } else {
            // Measured from the press point, not from the last step, so the facing holds while the
            // finger rests. A press at (100, 100) with the pointer now at (400, 500) gives (0.6,
            // 0, 0.8): screen up becomes depth.
            const Vec3 drag = Vec3{pointer.x - MouseStart.x, 0, pointer.y - MouseStart.y}.normalized();
            MovementVector = camera_to_world(drag);
            physics::RigidBody* rb = _rb.get();
            // In the step of the press, start and pointer coincide and the drag has no direction;
            // this test keeps such a vector away from look_rotation.
            if (rb && MovementVector.sqr_length() >= k_zero_sqr) {
                const Quat target = look_rotation(MovementVector, Vec3::up());
                rb->set_rotation(
                    rotate_towards(rb->rotation(), target, rotationSpeed * time().fixed_delta()));
            }
        }
    }
    // Clearing the press point lets the next held step notice a press whose pointer_down it never
    // saw.
    if (input.pointer_up()) {
        MovementVector = {};
        MouseStart = {};
    }
}

// ---------------------------------------------------------------- swipes

void Move::Swipe_2() {
    const Input& input = world().input();
    physics::RigidBody* rb = _rb.get();
    const float dt = time().delta();
    const Vec2 pointer = input.pointer_position();
    // Must come before the held branch, or the first swipe would be measured from where the
    // previous drag ended.
    if (input.pointer_down()) firstPressPos = pointer;
    if (input.pointer_held()) {
        start_chase_camera();
        secondPressPos = pointer;
        // Only the direction is kept, so a 5 pixel and a 50 pixel move in one frame push equally
        // hard.
        currentSwipe = (secondPressPos - firstPressPos).normalized();
        // A swipe of (0.6, 0.8) becomes (0.18, 0, 0.8) before the camera turns it, so the runner
        // favours going forward over sliding sideways.
        movement = camera_to_world({currentSwipe.x * k_sideways, 0, currentSwipe.y});
        // The vector is not brought back to length 1 afterwards: with the camera pitched down 60
        // degrees, a straight upward swipe keeps a length of only 0.5 and pushes half as hard.
        movement.y = 0;
        if (rb) rb->add_force(movement * (dt * k_drag_impulse), physics::ForceMode::impulse);
        // Moves the reference point on each held frame, so the next swipe covers one frame of
        // movement and not the whole drag.
        firstPressPos = pointer;
    } else if (rb) {
        const Vec3 v = rb->velocity();
        // Amounts to v × (1 - k). At 60 frames a second k is about 0.0083, a loss of 0.8 percent
        // per frame, vertical speed included. The clamp stops a frame longer than 2 s from
        // reversing the velocity.
        rb->set_velocity(v + (Vec3{} - v) * clamp(k_easing * dt, 0.0f, 1.0f));
    }
    if (input.pointer_up()) {
        log::info("UP M : " + format_vec3(movement));
        if (rb) rb->add_force(movement * (dt * k_burst), physics::ForceMode::impulse);
    }
}

// Shares firstPressPos and movement with Swipe_2. If both run in one held frame without a new
// press, the second finds firstPressPos already at the pointer and gets no swipe.
void Move::Swipe() {
    const Input& input = world().input();
    physics::RigidBody* rb = _rb.get();
    const float dt = time().delta();
    const float step = time().fixed_delta();
    const Vec2 pointer = input.pointer_position();
    if (input.pointer_down()) firstPressPos = pointer;
    if (input.pointer_held()) {
        start_chase_camera();
        secondPressPos = pointer;
        currentSwipe = (secondPressPos - firstPressPos).normalized();
        movement = camera_to_world({currentSwipe.x, 0, currentSwipe.y});
        movement.y = 0;
        log::info("Movement : " + format_vec3(movement));
        if (rb) {
            rb->add_force(movement * (step * k_step_drag_impulse), physics::ForceMode::impulse);
            // A held but unmoving pointer gives no direction, so the body keeps its facing.
            // Otherwise the turn is capped: with a step of 0.02 s, at most 20 degrees per call.
            if (movement.sqr_length() >= k_zero_sqr)
                rb->set_rotation(rotate_towards(rb->rotation(), look_rotation(movement, Vec3::up()),
                                                k_step_turn_speed * step));
        }
        firstPressPos = pointer;
    } else if (rb) {
        const Vec3 v = rb->velocity();
        // Uses frame time although the pushes use step time, and has no easing factor, so it slows
        // the body twice as fast as Swipe_2 does.
        rb->set_velocity(v + (Vec3{} - v) * clamp(dt, 0.0f, 1.0f));
    }
    if (input.pointer_up()) {
        log::info("UP M : " + format_vec3(movement));
        if (rb) rb->add_force(movement * (step * k_step_burst), physics::ForceMode::impulse);
    }
}

// ---------------------------------------------------------------- fruit models

void Move::Selected_Fruit_SET(int index) {
    // Checked while still signed, before the cast would turn a negative index into a huge one. An
    // empty list refuses every index.
    if (index < 0 || index >= static_cast<int>(All_Fruit.size())) return;
    const auto i = static_cast<std::size_t>(index);
    for (const auto& fruit : All_Fruit)
        if (SceneObject* f = fruit.get()) f->set_active(false);
    // Shown after the loop has hidden all models, so the chosen one ends up active even if the
    // list names the same object twice.
    if (SceneObject* f = All_Fruit[i].get()) f->set_active(true);
    if (auto* sphere = get_component<physics::SphereCollider>()) {
        // The radius list may be shorter than the model list; the model still changes, and the
        // warning appears once per component, not per call.
        if (i < Fruit_Collider_radius.size()) {
            sphere->set_radius(Fruit_Collider_radius[i]);
        } else if (!warned_radius_) {
            warned_radius_ = true;
            log::warning("Move on '" + object().name() + "': Fruit_Collider_radius has no entry " +
                         std::to_string(index) + "; the collider keeps its radius");
        }
    }
    Fruit_ID = index;
}

}  // namespace fr::game
