#pragma once
// Move: the swipe runner, a rigid body (usually a ball with a spinning child) that the player
// drives by dragging a finger over the screen, chased by a CameraFollow (game/cameras).
//
// The player's object carries a RigidBody, a SphereCollider and this component. Two source
// files:
//   move.cpp        steering: start-up, the per-frame drag impulses relative to `Playercamera`
//                   (Swipe_2; the Swipe variant for level events), easing while the pointer is
//                   up, the release burst, the spin of `Sub_ball` and the facing per physics
//                   step, the fruit models.
//   move_level.cpp  meeting the level: the rolling sound on "MovablePlace" floors (and its pitch
//                   on "MetallStick" bars), death zones, spawn points, the finish.
//
// Steering (every frame while `_isReadyToPlay`; frame time = scaled frame time):
//   held:     movement = camera rotation × (swipe.x × 0.3, 0, swipe.y), y removed, where swipe is
//             the unit direction the pointer moved since last frame; impulse movement × 17.5 ×
//             frame time. The first held frame starts the chase camera and hides `TutorText`.
//   not held: velocity eases towards zero by clamp(0.5 × frame time, 0, 1).
//   released: impulse movement × 720 × frame time, with the movement of the last held frame
//             (zero after a press that never moved); log "UP M : (x, y, z)".
// There is no speed limit and the level attempt's flags are not read. Every physics step (also
// while not ready): `Sub_ball` turns about its x axis by currentSpeed × 2.1 degrees when
// currentSpeed > 0.5, and the body turns towards the direction from the press point to the
// pointer (through the camera, not flattened) by at most rotationSpeed × step time degrees. A
// press read in no physics step is made up for: the first held step with no press point takes
// the pointer as the press point (log "Reset Start POS....") and does not turn.
//
// Level interactions: see move_level.cpp's header comment. A return to a checkpoint costs no
// life and leaves the camera alone.
//
// Decided here:
//   - Selected_Fruit_SET with a negative index, like one past the end, changes nothing; a
//     missing entry of Fruit_Collider_radius keeps the collider's radius (one warning).
//   - The rolling sound's pitch 0 (a body at rest on the floor) holds the sound where it is,
//     silently, and the next pitch above 0 goes on from there; the audio source is never handed
//     a pitch of 0. "At rest" is below 1 cm/s (the physics world's resting bodies jitter at
//     about 1e-6 m/s, which would otherwise count as moving and start the sound).
//   - A finish collider without a physics material gets its own, made at the finish, for the
//     friction ramp (instead of changing a material that is not there).
//   - Without `Playercamera` the world's axes are used (a camera looking along +z); without
//     `cameraFollow`, `TutorText`, `_audioSource`, `CurrentPanel` or the RigidBody the rules that
//     use them are skipped (an error at start names each missing required reference).
//
// Allocation: none per frame or per step apart from the release log line (and "Movement : "
// lines of the Swipe variant); the finish makes its tweens and one delayed step.

#include <vector>

#include "platform/audio/audio_clip.hpp"
#include "platform/core/component.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/type_info.hpp"
#include "platform/math/vec.hpp"

namespace fr::audio {
class AudioSource;
}
namespace fr::physics {
class Collider;
class RigidBody;
}  // namespace fr::physics
namespace fr::view {
class Camera;
}

namespace fr::game {

class CameraFollow;

class Move : public Component {
  public:
    // --- steering: level data -----------------------------------------------------------------
    Ref<view::Camera> Playercamera;            ///< turns screen directions into world directions
    Ref<CameraFollow> cameraFollow;            ///< the chase camera, started by the first drag
    Ref<SceneObject> TutorText;                ///< the hint hidden by the first drag
    std::vector<Ref<SceneObject>> All_Fruit;   ///< fruit models, one active at a time
    std::vector<float> Fruit_Collider_radius;  ///< sphere collider radius per fruit model
    Ref<SceneObject> Sub_ball;                 ///< a child that spins with the speed

    // --- level interactions: level data ----------------------------------------------------------
    audio::ClipAsset WinSound;             ///< played once at the finish
    Ref<audio::AudioSource> _audioSource;  ///< the rolling sound
    float frictionCoefficient = 1.5f;      ///< start of the finish friction ramp (ends at 10)
    Ref<SceneObject> CurrentPanel;         ///< the play panel hidden at the finish

    // --- run-time state ---------------------------------------------------------------------------
    Ref<physics::RigidBody> _rb;             ///< the body of this object
    bool _isReadyToPlay = true;              ///< steering runs only while true
    float currentSpeed = 0;                  ///< the body's speed, refreshed every ready frame
    int Fruit_ID = 0;                        ///< index of the fruit model shown
    Vec2 firstPressPos{}, secondPressPos{};  ///< pixels: pointer last frame, pointer now
    Vec2 currentSwipe{};                     ///< unit direction between them
    Vec3 movement{};                         ///< this frame's push direction (world, no y)
    Vec3 MouseStart{};                       ///< pixels: the press point (zero: none)
    Vec3 MovementVector{};                   ///< world direction the body turns to face
    float rotationSpeed = 2000;              ///< degrees per second, fastest turn (fixed)
    Vec3 _checkpointPosition{};              ///< world position of the last spawn point
    Vec3 _checkpointROT{};                   ///< its Euler angles, degrees
    bool rollingPaused = false;              ///< the rolling sound is held at pitch 0

    static void describe(TypeInfo<Move>& t);

    // --- operations -----------------------------------------------------------------------------
    /// The steering of one frame (called by update() while ready).
    void Swipe_2();
    /// The alternative steering (no sideways weakening, pushes per step time, turns itself).
    void Swipe();
    /// Shows fruit model `index` and gives the collider its radius; nothing when out of range.
    void Selected_Fruit_SET(int index);
    /// Steering works again.
    void ReEnableMovement() { _isReadyToPlay = true; }

    // --- hooks ------------------------------------------------------------------------------------
    void wake() override;
    void start() override;
    void update() override;
    void physics_step() override;
    void on_collision_enter(const physics::Collision& collision) override;
    void on_collision_stay(const physics::Collision& collision) override;
    void on_collision_exit(const physics::Collision& collision) override;
    void on_trigger_enter(physics::Collider& other) override;

  private:
    // Steering (move.cpp)
    /// The camera's rotation applied to v (the world's axes without a camera).
    Vec3 camera_to_world(Vec3 v) const;
    void start_chase_camera();
    void MouseMovement();

    // Level interactions (move_level.cpp)
    void set_rolling_pitch(float pitch);
    void Stop();
    void SetPlayerStatic();
    void MovePlayerToCheckpointPosition();
    void UpdateCheckPoint(SceneObject& spawnPoint);
    void reach_finish(physics::Collider& finish);
    /// Sets the remembered finish collider's friction to frictionCoefficient.
    void apply_finish_friction();
    Task SecCoroutine();

    Ref<physics::Collider> finishCollider_;
    bool warned_radius_ = false;
};

}  // namespace fr::game
