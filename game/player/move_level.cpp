// Move, meeting the level.
//
//   Rolling sound: a collision with a "MovablePlace" object that begins while the body moves
//   starts `_audioSource` looping at pitch min(speed / 10, 1.5); while the contact lasts (and
//   while touching a "MetallStick" bar) the pitch follows clamp(currentSpeed / 10, 0, 1.5)
//   without starting the sound; the end of that contact stops it and puts the pitch back to 1.
//   Pitch 0 holds the sound silently where it is; the next pitch above 0 goes on from there.
//   Speeds below 1 cm/s count as rest (pitch 0, and no start): a resting body's speed jitters.
//   Trigger entry:
//   "DeathTrigger"  stop, then back to the last checkpoint (position and Euler angles; the world
//                   origin and (0, 0, 0) before any), steerable again at once; no life is lost
//                   and the camera is not touched.
//   "Spawnpoint"    the checkpoint becomes its world position and Euler angles; "Checkpoint!".
//   "Finish"        WinSound once at the body; the velocity tweens to zero over 0.6 s (in-out
//                   quad), then frictionCoefficient tweens to 10 over 0.6 s and every update
//                   sets the finish collider's shared material's static and dynamic friction to
//                   it; the follow camera is disabled; 0.6 s after entry the body becomes static
//                   (kinematic); `CurrentPanel` is hidden; Game_Manager's LVL_Complete decides
//                   the outcome. The material is shared: every collider using it grips too.
//
// Sections: rolling sound · triggers · checkpoints · finish.

#include "game/cameras/camera_follow.hpp"
#include "game/flow/game_manager.hpp"
#include "game/player/move.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"
#include "platform/math/scalar.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/physics_material.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/tween/tween_system.hpp"

namespace fr::game {

namespace {

constexpr float k_pitch_per_speed = 0.1f;
// Below 1 cm/s the body is at rest (the physics world's own threshold for sliding): a resting
// body's speed only jitters (around 1e-6 m/s), which must neither start nor sound the roll.
constexpr float k_rest_speed = 0.01f;
constexpr float k_max_pitch = 1.5f;
constexpr float k_brake_seconds = 0.6f;
constexpr float k_finish_friction = 10;

/// The rolling pitch of a speed: clamp(speed / 10, 0, 1.5), and 0 at rest.
float rolling_pitch(float speed) {
    return speed < k_rest_speed ? 0.0f : clamp(speed * k_pitch_per_speed, 0.0f, k_max_pitch);
}

}  // namespace

// ---------------------------------------------------------------- rolling sound

void Move::set_rolling_pitch(float pitch) {
    audio::AudioSource* sound = _audioSource.get();
    if (!sound) return;
    if (pitch > 0) {
        sound->set_pitch(pitch);
        if (rollingPaused) {
            rollingPaused = false;
            sound->resume();
        }
        return;
    }
    // At rest: silence at the same place in the clip instead of a refused pitch of 0.
    if (!rollingPaused && sound->is_playing()) {
        rollingPaused = true;
        sound->pause();
    }
}

void Move::on_collision_enter(const physics::Collision& collision) {
    if (!collision.object().compare_tag("MovablePlace") || currentSpeed < k_rest_speed) return;
    audio::AudioSource* sound = _audioSource.get();
    if (!sound) return;
    const float pitch = rolling_pitch(_rb ? _rb->velocity().length() : 0.0f);
    sound->set_loop(true);
    rollingPaused = false;
    if (pitch > 0) sound->set_pitch(pitch);
    sound->play();
    if (!(pitch > 0)) set_rolling_pitch(0);  // started at rest this step: held silent at once
}

void Move::on_collision_stay(const physics::Collision& collision) {
    const SceneObject& other = collision.object();
    const float pitch = rolling_pitch(currentSpeed);
    if (other.compare_tag("MovablePlace")) set_rolling_pitch(pitch);
    if (other.compare_tag("MetallStick")) set_rolling_pitch(pitch);
}

void Move::on_collision_exit(const physics::Collision& collision) {
    if (!collision.object().compare_tag("MovablePlace")) return;
    audio::AudioSource* sound = _audioSource.get();
    if (!sound) return;
    sound->set_loop(false);
    sound->stop();
    sound->set_pitch(1);
    rollingPaused = false;
}

// ---------------------------------------------------------------- triggers

void Move::on_trigger_enter(physics::Collider& other) {
    SceneObject& zone = other.object();
    if (zone.compare_tag("DeathTrigger")) {
        _isReadyToPlay = false;
        Stop();
        MovePlayerToCheckpointPosition();
        return;
    }
    if (zone.compare_tag("Spawnpoint")) {
        UpdateCheckPoint(zone);
        log::info("Checkpoint!");
    }
    if (zone.compare_tag("Finish")) reach_finish(other);
}

// ---------------------------------------------------------------- checkpoints

void Move::Stop() {
    if (physics::RigidBody* rb = _rb.get()) {
        rb->set_velocity({});
        rb->set_angular_velocity({});
    }
}

void Move::SetPlayerStatic() {
    if (physics::RigidBody* rb = _rb.get()) {
        rb->set_velocity({});
        rb->set_kinematic(true);
    }
}

void Move::MovePlayerToCheckpointPosition() {
    physics::RigidBody* rb = _rb.get();
    const Quat rotation = Quat::from_euler(_checkpointROT);
    if (rb) {
        rb->set_kinematic(true);
        rb->set_position(_checkpointPosition);  // moves body and object at once
        rb->set_rotation(rotation);
        rb->set_kinematic(false);
    } else {
        transform().set_position_and_rotation(_checkpointPosition, rotation);
    }
    _isReadyToPlay = true;
}

void Move::UpdateCheckPoint(SceneObject& spawnPoint) {
    _checkpointPosition = spawnPoint.transform().position();
    _checkpointROT = spawnPoint.transform().euler_angles();
}

// ---------------------------------------------------------------- finish

void Move::reach_finish(physics::Collider& finish) {
    physics::RigidBody* rb = _rb.get();
    const Vec3 at = rb ? rb->position() : transform().position();
    if (!WinSound.empty()) world().system<audio::AudioSystem>().play_clip_at_point(WinSound, at);

    finishCollider_ = Ref<physics::Collider>(&finish);
    if (!finish.material()) {
        // Nothing shared to change: the finish surface gets a material of its own.
        auto& own = finish.object().add_component<physics::PhysicsMaterial>();
        finish.set_material(&own);
    }

    auto& tweens = tween::TweenSystem::of(world());
    const Vec3 from = rb ? rb->velocity() : Vec3{};
    tweens
        .value(from, Vec3{}, k_brake_seconds,
               [this](Vec3 v) {
                   if (physics::RigidBody* body = _rb.get()) body->set_velocity(v);
               })
        .set_ease(tween::Ease::in_out_quad)
        .set_target(object())
        .on_complete([this] {
            tween::TweenSystem::of(world())
                .value(frictionCoefficient, k_finish_friction, k_brake_seconds,
                       [this](float f) { frictionCoefficient = f; })
                .set_ease(tween::Ease::in_out_quad)
                .set_target(object())
                .on_update([this] { apply_finish_friction(); });
        });

    if (CameraFollow* follow = cameraFollow.get()) follow->set_enabled(false);
    start_task(SecCoroutine());
    if (SceneObject* panel = CurrentPanel.get()) panel->set_active(false);
    if (Game_Manager* gm = Game_Manager::instance.get()) gm->LVL_Complete();
}

void Move::apply_finish_friction() {
    physics::Collider* finish = finishCollider_.get();
    if (!finish) return;
    physics::PhysicsMaterial* material = finish->material();
    if (!material) return;
    material->static_friction = frictionCoefficient;
    material->dynamic_friction = frictionCoefficient;
    finish->set_material(material);
}

Task Move::SecCoroutine() {
    co_await wait(k_brake_seconds);
    SetPlayerStatic();
}

}  // namespace fr::game
