#pragma once
// MovingSphere: the rolling player body of the rolling-body levels.
//
// A ball (or a fruit model) on the player's scene object, which also carries a RigidBody and a
// SphereCollider and is tagged "Player". The component has three halves, one source file each:
//
//   moving_sphere.cpp           contact physics: every physics step and every contact. Contacts
//                               are classified against the up axis of the custom gravity field
//                               (CustomGravity, game/gravity) into ground, steep and climbable;
//                               the body snaps to ground it has just left, follows bodies it
//                               stands on, counts jumps, knows when it is in water, and its speed
//                               is limited. Nothing here moves the body except the speed limit:
//                               it falls along the engine's global gravity and is pushed by the
//                               impulses of the other two halves.
//   moving_sphere_steering.cpp  per frame: the pointer steering relative to the orbit camera
//                               (`playerInputSpace`), the jump and climb buttons, the fruit model
//                               shown, and the visible `ball` rolling and aligning.
//   moving_sphere_level.cpp     meeting the level: death zones, obstacles, spawn points, the
//                               finish, camera-turn zones, push boxes, coin effects.
//
// Order and time. Per physics step: this component's physics_step (up axis, UpdateState, the
// jump request, the speed limit, ClearState), then the engine's simulation, then the contact and
// trigger callbacks of that simulation, which gather the counts and normals that the NEXT
// physics_step consumes and clears. Frame updates (steering, ball visuals) therefore see the
// counts gathered after the last step and the copies lastContactNormal, lastSteepNormal and
// lastConnectionVelocity made at its end. Impulses are scaled by the scaled frame time; the two
// delayed steps (Wait_For_RESET_Fruit, SecCoroutine) wait 1 s of scaled game time.
//
// Ownership. The level data (masks, angles, references to the camera object, the ball, the
// fruit models, materials, coin effects) is read and never written. `body` is the RigidBody of
// the same object, `meshRenderer` the renderer of `ball`, both taken when the component is woken
// (and again at start when the scene was built in code and they were missing then).
//
// Editor ranges (declared with the fields; the loader clamps level data into them, with a warning
// naming the object, field and value):
//   maxSpeed 0..100, maxAirJumps 0..5, maxGroundAngle 0..90, maxStairsAngle 0..90,
//   maxClimbAngle 90..180, maxSnapSpeed 0..100, probeDistance >= 0, submergenceRange >= 0.1,
//   swimThreshold 0.01..1, ballRadius >= 0.1, ballAlignSpeed >= 0, ballAirRotation >= 0,
//   ballSwimRotation >= 0. validate() also derives the three minimum dot products.
//
// Cases the rules leave open, decided so that the ball stays stable:
//   - No gravity source in reach: upAxis is (0, 0, 0). Every contact is then steep, the ground
//     probe (a zero direction) never hits, camera axes are the input space's own directions, and
//     the shortest rotation towards the zero rolling axis used to align the ball is the identity
//     (the ball keeps its orientation instead of turning towards an arbitrary axis).
//   - No look rotation is taken anywhere in this component (platform/math: of a zero vector it
//     is the identity).
//   - `playerInputSpace` unset: steering uses the world's axes (a camera looking along +z).
//   - A chosen ball material that is unset leaves the renderer's material as the level placed it.
//   - Selected_Fruit_SET with a negative index does nothing (like an index past the end); a
//     missing entry of Fruit_Collider_radius keeps the collider's radius (one warning).
//   - Play_Coin_Collect_Animation with no effect objects keeps the index at 0 and shows nothing.
//   - A return to a checkpoint or a camera-turn zone while `playerInputSpace` carries no
//     OrbitCamera moves the body but turns no camera.
//
// Allocation: none in physics_step, in the contact and trigger callbacks, or in the per-frame
// steering (bench/player measures it), apart from the debug log lines of spawn points and
// camera-turn zones and warnings about bad level data.

#include <vector>

#include "game/flow/player_static_switch.hpp"
#include "platform/core/asset.hpp"
#include "platform/core/component.hpp"
#include "platform/core/layer_mask.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/type_info.hpp"
#include "platform/math/quat.hpp"
#include "platform/math/vec.hpp"
#include "platform/physics/rigid_body.hpp"

namespace fr::render {
class Material;
class MeshRenderer;
}  // namespace fr::render

namespace fr::game {

class MovingSphere : public Component, public PlayerStaticSwitch {
  public:
    // --- contact physics: level data ---------------------------------------------------------
    float maxSpeed = 10;        ///< the speed is limited to this at every physics step
    int maxAirJumps = 0;        ///< jump requests honoured in a row without touching anything
    float maxGroundAngle = 25;  ///< degrees: steepest surface that counts as ground
    float maxStairsAngle = 50;  ///< degrees: the same on the stairs layers
    float maxClimbAngle = 140;  ///< degrees: steepest (overhanging) surface that can be climbed
    float maxSnapSpeed = 100;   ///< no snapping to ground above this speed
    float probeDistance = 1;    ///< metres: length of the ground probe
    LayerMask probeMask = LayerMask::everything();
    LayerMask stairsMask = LayerMask::everything();
    LayerMask climbMask = LayerMask::everything();
    LayerMask waterMask{};  ///< layers of water volumes, also what the water probe hits

    // --- contact physics: state ----------------------------------------------------------------
    Vec3 upAxis{};                   ///< up axis of the custom gravity at the body, every step
    float submergence = 0;           ///< 1 = fully in water; reset at the end of every step
    float submergenceOffset = 0.5f;  ///< level data: water probe start above the centre
    float submergenceRange = 1;      ///< level data: depth over which submergence goes 0 to 1
    float swimThreshold = 0.5f;      ///< level data: submergence from which the body swims
    bool desiredJump = false;        ///< a pending jump request, consumed by the next step
    bool desiresClimbing = false;    ///< the climb button is held
    int groundContactCount = 0, steepContactCount = 0, climbContactCount = 0;
    Vec3 connectionVelocity{};  ///< velocity of the connected body at the player's position
    Vec3 contactNormal{}, steepNormal{}, climbNormal{};
    Vec3 lastClimbNormal{};
    Vec3 connectionWorldPosition{}, connectionLocalPosition{};
    Ref<physics::RigidBody> body;
    Ref<physics::RigidBody> connectedBody, previousConnectedBody;
    int jumpPhase = 0;
    float minGroundDotProduct = 0, minStairsDotProduct = 0, minClimbDotProduct = 0;
    int stepsSinceLastGrounded = 0, stepsSinceLastJump = 0;
    Vec3 lastContactNormal{}, lastSteepNormal{}, lastConnectionVelocity{};

    // --- steering and visuals ------------------------------------------------------------------
    Ref<SceneObject> playerInputSpace;  ///< level data: the orbit camera's object
    Ref<SceneObject> ball;              ///< level data: the child drawn and rolled as the ball
    Asset<render::Material> normalMaterial, climbingMaterial, swimmingMaterial;
    Ref<render::MeshRenderer> meshRenderer;    ///< the renderer of `ball`
    Vec3 rightAxis{}, forwardAxis{};           ///< camera axes flattened onto the plane normal to upAxis
    float ballRadius = 0.5f;                   ///< level data: distance to rolling angle
    float ballAlignSpeed = 180;                ///< level data: degrees per metre; 0 = no alignment
    float ballAirRotation = 0.5f;              ///< level data: rolling factor while airborne
    float ballSwimRotation = 2;                ///< level data: rolling factor while swimming
    std::vector<Ref<SceneObject>> All_Fruit;   ///< level data: fruit models, one active at a time
    int Fruit_ID = 0;                          ///< index of the fruit model shown
    std::vector<float> Fruit_Collider_radius;  ///< level data: collider radius per fruit model
    Vec2 firstPressPos{}, secondPressPos{}, currentSwipe{};  ///< pixels; currentSwipe is a unit direction
    Vec3 movement_POS{};        ///< this frame's drag direction in world space, no y
    Vec3 movement_POS_Swipe{};  ///< the swipe vector in world space (pixel-sized), no y
    Vec2 firstPressPos_Swipe{}, currentSwipe_Swipe{};
    float Force_delay_T = 1;     ///< game time at which the current swipe started
    Ref<SceneObject> TutorText;  ///< level data: the hint shown until the first touch

    // --- level interactions --------------------------------------------------------------------
    std::vector<Ref<SceneObject>> Coin_Animation_Obj;  ///< level data: coin effects, in turn
    int Coin_M_Count_id = 0;                           ///< index of the effect activated last
    Ref<SceneObject> Obstacle_Hit_Particle;            ///< level data: carries the obstacle's particle effect
    float Box_Force = 0.5f;                            ///< strength of the box push (fixed, not level data)
    bool _isReadyToPlay = true;                        ///< an obstacle only counts while true
    Vec3 _checkpointPosition{};                        ///< world position of the last spawn point touched
    Vec3 _checkpointROT{};                             ///< its Euler angles, degrees

    static void describe(TypeInfo<MovingSphere>& t);

    // --- named states ---------------------------------------------------------------------------
    bool OnGround() const { return groundContactCount > 0; }
    bool OnSteep() const { return steepContactCount > 0; }
    bool Climbing() const { return climbContactCount > 0 && stepsSinceLastJump > 2; }
    bool InWater() const { return submergence > 0; }
    bool Swimming() const { return submergence >= swimThreshold; }

    // --- operations -------------------------------------------------------------------------------
    /// Neither snapping nor climbing catches the body for the next three physics steps.
    void PreventSnapToGround() { stepsSinceLastJump = -1; }
    /// minStairsDotProduct on the stairs layers, else minGroundDotProduct.
    float GetMinDot(int layer) const;
    /// Shows the fruit model `index` and gives the collider its radius; nothing when out of range.
    void Selected_Fruit_SET(int index);
    /// The pointer steering of one frame (called by update()).
    void Swipe_2();
    /// direction − normal × dot(direction, normal), normalised (zero when 0.00001 long or less).
    Vec3 ProjectDirectionOnPlane(Vec3 direction, Vec3 normal) const;
    /// Rolls the visible ball by this frame's motion (called by update()).
    void UpdateBall();
    /// The rotation turned (at most ballAlignSpeed × traveledDistance degrees) so that the ball's
    /// up direction follows the rolling axis.
    Quat AlignBallRotation(Vec3 rotationAxis, Quat rotation, float traveledDistance) const;
    /// Stops the body, makes it kinematic and not ready (finish, failure).
    void SetPlayerStatic() override;
    /// Activates the next coin-collect effect object (called by the coin pickup).
    void Play_Coin_Collect_Animation();
    /// Marks the body ready for obstacle hits again.
    void ReEnableMovement() { _isReadyToPlay = true; }

    // --- hooks ------------------------------------------------------------------------------------
    void wake() override;
    /// Coming into play makes this ball the level controller's main player (MainPlayer_Obj);
    /// leaving play gives the role up (game/flow/main_player_claim.hpp).
    void on_enable() override;
    void on_disable() override;
    void start() override;
    void validate() override;
    void physics_step() override;
    void update() override;
    void on_collision_enter(const physics::Collision& collision) override;
    void on_collision_stay(const physics::Collision& collision) override;
    void on_trigger_enter(physics::Collider& other) override;
    void on_trigger_stay(physics::Collider& other) override;

  private:
    // Contact physics (moving_sphere.cpp)
    void derive_min_dot_products();
    void take_own_components();
    void UpdateState();
    bool SnapToGround();
    bool CheckClimbing();
    bool CheckSwimming();
    bool CheckSteepContacts();
    void Jump();
    void ClearState();
    void EvaluateCollision(const physics::Collision& collision);
    void EvaluateSubmergence(physics::Collider& water);
    void UpdateConnectionState();

    // Level interactions (moving_sphere_level.cpp)
    void handle_trigger_tags(physics::Collider& other);
    void push_box(physics::RigidBody& box) const;
    void Stop();
    void MovePlayerToCheckpointPosition();
    void UpdateCheckPoint(SceneObject& spawnPoint);
    /// Camera_ROT_RESET_Y of the OrbitCamera on playerInputSpace, when there is one.
    void reset_camera_yaw(float yaw);
    Task Wait_For_RESET_Fruit();
    Task SecCoroutine();

    // Steering (moving_sphere_steering.cpp)
    void start_up();
    void update_camera_axes();
    void read_buttons();
    /// Input space rotation applied to (v.x, 0, v.y), then its y set to 0.
    Vec3 screen_to_world_flat(Vec2 v) const;

    float snapSpeed_ = 0;  // the speed read at the start of UpdateState
    bool warned_radius_ = false;
};

}  // namespace fr::game
