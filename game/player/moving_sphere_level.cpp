// MovingSphere, meeting the level: death zones, obstacles and the return to the last
// checkpoint, spawn points, the finish, camera-turn zones, push boxes and the coin effects.
//
// Sections: triggers · box push · checkpoints · delayed steps · coin effects.

#include "game/cameras/orbit_camera.hpp"
#include "game/flow/game_manager.hpp"
#include "game/flow/sound_manager.hpp"
#include "game/player/moving_sphere.hpp"
#include "platform/anim/particle_effect.hpp"
#include "platform/core/log.hpp"
#include "platform/core/text_format.hpp"
#include "platform/core/world.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/rigid_body.hpp"

namespace fr::game {

// ---------------------------------------------------------------- triggers

void MovingSphere::handle_trigger_tags(physics::Collider& other) {
    SceneObject& zone = other.object();
    if (zone.compare_tag("DeathTrigger")) {
        // The return happens within this call: MovePlayerToCheckpointPosition sets the flag back
        // to true before it ends. Stop comes first because the move sets no velocity of its own.
        _isReadyToPlay = false;
        Stop();
        MovePlayerToCheckpointPosition();
        return;
    }
    if (zone.compare_tag("Obstacle_Detect")) {
        if (!_isReadyToPlay) return;  // a second obstacle within the return does nothing at all
        // Cleared before the delayed return starts, so overlapping obstacles cannot queue a second
        // return. The flag comes back with MovePlayerToCheckpointPosition, which the task calls
        // after its wait.
        _isReadyToPlay = false;
        SetPlayerStatic();
        if (SceneObject* b = ball.get()) b->set_active(false);
        start_task(Wait_For_RESET_Fruit());
        if (Sound_Manager* sound = Sound_Manager::instance.get()) sound->BT_Wrong_TAP_Sound();
        if (Game_Manager* gm = Game_Manager::instance.get()) gm->Vibrate_Call();
        if (SceneObject* carrier = Obstacle_Hit_Particle.get())
            if (auto* effect = carrier->get_component_in_children<anim::ParticleEffect>(true)) effect->play();
        return;
    }
    if (zone.compare_tag("Spawnpoint")) {
        UpdateCheckPoint(zone);
        log::info("Checkpoint!");
    }
    if (zone.compare_tag("Finish")) {
        // Completion is reported at once, while the body stays dynamic for another second before
        // SecCoroutine freezes it.
        start_task(SecCoroutine());
        if (Game_Manager* gm = Game_Manager::instance.get()) gm->LVL_Complete();
    }
    if (zone.compare_tag("CAM_ROT_")) {
        const Vec3 angles = other.transform().euler_angles();
        reset_camera_yaw(angles.y);
        log::info("call : " + format_vec3(angles));
    }
    if (zone.compare_tag("PushBox"))
        if (auto* box = zone.get_component<physics::RigidBody>()) push_box(*box);
}

// ---------------------------------------------------------------- box push

void MovingSphere::push_box(physics::RigidBody& box) const {
    // Forward, right and up as seen from the camera, whatever direction the ball came from.
    box.add_force((forwardAxis + Vec3::up() + rightAxis) * Box_Force, physics::ForceMode::impulse);
}

// ---------------------------------------------------------------- checkpoints

void MovingSphere::Stop() {
    if (physics::RigidBody* rb = body.get()) {
        rb->set_velocity({});
        rb->set_angular_velocity({});
    }
}

// Clearing the flag alone does not undo this: ReEnableMovement leaves the body kinematic, whereas
// MovePlayerToCheckpointPosition restores both.
void MovingSphere::SetPlayerStatic() {
    if (physics::RigidBody* rb = body.get()) {
        rb->set_velocity({});
        rb->set_kinematic(true);
    }
    _isReadyToPlay = false;
    Stop();
}

// Shared end of both failure paths, called directly for a death zone and after the wait for an
// obstacle. The body is kinematic while its transform is set, then dynamic again, which also
// releases the freeze made by SetPlayerStatic. Callers must have stopped the body beforehand.
void MovingSphere::MovePlayerToCheckpointPosition() {
    physics::RigidBody* rb = body.get();
    if (rb) rb->set_kinematic(true);
    transform().set_position(_checkpointPosition);
    reset_camera_yaw(_checkpointROT.y);
    if (rb) rb->set_kinematic(false);
    if (Game_Manager* gm = Game_Manager::instance.get()) gm->Decrease_CheckPoint();
    _isReadyToPlay = true;
}

// Position and angles are stored as values, so moving the spawn object later does not shift the
// checkpoint. The latest touch wins: going back to an earlier spawn point makes that one current
// again.
void MovingSphere::UpdateCheckPoint(SceneObject& spawnPoint) {
    _checkpointPosition = spawnPoint.transform().position();
    _checkpointROT = spawnPoint.transform().euler_angles();
    log::info("Check ROT : " + format_vec3(_checkpointROT));
}

void MovingSphere::reset_camera_yaw(float yaw) {
    if (SceneObject* space = playerInputSpace.get())
        if (auto* camera = space->get_component<OrbitCamera>()) camera->Camera_ROT_RESET_Y(yaw);
}

// ---------------------------------------------------------------- delayed steps

Task MovingSphere::Wait_For_RESET_Fruit() {
    co_await wait(1.0f);
    // The obstacle branch hid the ball, so it is shown again here, in the same resumption that
    // moves the body.
    if (SceneObject* b = ball.get()) b->set_active(true);
    MovePlayerToCheckpointPosition();
}

Task MovingSphere::SecCoroutine() {
    co_await wait(1.0f);
    SetPlayerStatic();
}

// ---------------------------------------------------------------- coin effects

void MovingSphere::Play_Coin_Collect_Animation() {
    const int count = static_cast<int>(Coin_Animation_Obj.size());
    if (count == 0) {
        Coin_M_Count_id = 0;
        return;
    }
    // The index advances before use, so with three effects and a starting index of 0 the order is
    // 1, 2, 0, 1. With a single effect it wraps back to 0 each time.
    Coin_M_Count_id += 1;
    if (Coin_M_Count_id >= count || Coin_M_Count_id < 0) Coin_M_Count_id = 0;
    // An unset entry still uses up its turn, and nothing is shown for that coin.
    if (SceneObject* effect = Coin_Animation_Obj[static_cast<std::size_t>(Coin_M_Count_id)].get())
        effect->set_active(true);
}

}  // namespace fr::game
