/*
 * Turns the player's entry into a trigger zone into sound, camera shake, a particle effect and
 * vibration. Zone_Feedback only starts the shake; Camera_Shake then carries it over the following
 * frames by itself. Each frame update() removes the previous offset and late_update() adds a new
 * one, so applied_ must hold exactly what was last added to the camera's position, or the camera
 * would drift.
 */
#include "game/flow/zone_feedback.hpp"

#include <cmath>

#include "game/flow/game_manager.hpp"
#include "platform/anim/particle_effect.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/collider.hpp"

namespace fr::game {

// ---------------------------------------------------------------- Camera_Shake

void Camera_Shake::describe(TypeInfo<Camera_Shake>& t) {
    t.field("Duration", &Camera_Shake::Duration);
    t.field("Amplitude", &Camera_Shake::Amplitude);
    t.state("remaining", &Camera_Shake::remaining);
    t.call("Shake", &Camera_Shake::Shake);
}

void Camera_Shake::Shake() {
    // A new call during a shake restarts it at full strength instead of adding to it. applied_
    // stays untouched, because an offset still on the camera has to be removed by the next
    // update().
    remaining_ = Duration;
    elapsed_ = 0;
}

void Camera_Shake::update() {
    // Take last frame's jolt back before the camera controller's late update reads the position.
    if (applied_.x != 0 || applied_.y != 0 || applied_.z != 0) {
        transform().set_position(transform().position() - applied_);
        applied_ = {0, 0, 0};
    }
}

void Camera_Shake::late_update() {
    if (remaining_ <= 0 || Duration <= 0) return;
    const float dt = world().time().unscaled_delta();
    elapsed_ += dt;
    remaining_ = std::max(0.0f, remaining_ - dt);
    // Falls from 1 to 0 in a straight line: with Duration 0.35 and 0.175 s left, fade is 0.5, so
    // an Amplitude of 0.25 gives at most 0.125 along each axis. The last step has fade 0 and adds
    // no offset.
    const float fade = remaining_ / Duration;
    // Three unrelated frequencies: a jolt that never repeats a simple pattern, the same every run.
    const float a = Amplitude * fade;
    const Vec3 local{a * std::sin(elapsed_ * 71.0f), a * std::sin(elapsed_ * 53.0f + 1.3f), 0};
    // Built from the camera's own right and up axes, so the picture jolts sideways and vertically
    // but never along the view direction.
    applied_ = transform().right() * local.x + transform().up() * local.y;
    transform().set_position(transform().position() + applied_);
}

// ---------------------------------------------------------------- Zone_Feedback

void Zone_Feedback::describe(TypeInfo<Zone_Feedback>& t) {
    t.field("Sound", &Zone_Feedback::Sound);
    t.field("Shake", &Zone_Feedback::Shake);
    t.field("Effect", &Zone_Feedback::Effect);
    t.field("Vibrate", &Zone_Feedback::Vibrate);
    t.state("entries", &Zone_Feedback::entries);
}

void Zone_Feedback::on_trigger_enter(physics::Collider& other) {
    if (!other.object().compare_tag("Player")) return;
    Game_Manager* gm = Game_Manager::instance.get();
    if (gm && !gm->IS_GAME_RUNNING) return;
    // Counted after both checks, so entries by other objects or outside a running attempt leave it
    // unchanged.
    ++entries;
    if (Sound && Sound->is_active_and_enabled() && prefs().get_int("SoundOnOff") == 0) Sound->play();
    if (Camera_Shake* shake = Shake.get()) shake->Shake();
    if (SceneObject* carrier = Effect.get())
        if (auto* effect = carrier->get_component_in_children<anim::ParticleEffect>(true)) effect->play();
    // Needs a Game_Manager, unlike the sound, shake and effect above, which also work in a scene
    // without one.
    if (Vibrate && gm) gm->Vibrate_Call();
}

}  // namespace fr::game
