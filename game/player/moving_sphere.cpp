// MovingSphere, contact physics: the physics step, the contact and trigger bookkeeping, the
// level-data description and the editor ranges.
//
// Sections: level data and ranges · lifecycle · physics step · ground rules · contacts.

#include "game/player/moving_sphere.hpp"

#include <cmath>
#include <limits>
#include <string>

#include "game/flow/main_player_claim.hpp"
#include "game/gravity/custom_gravity.hpp"
#include "platform/core/log.hpp"
#include "platform/core/text_format.hpp"
#include "platform/core/world.hpp"
#include "platform/math/scalar.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace fr::game {

// ---------------------------------------------------------------- level data and ranges

void MovingSphere::describe(TypeInfo<MovingSphere>& t) {
    using M = MovingSphere;
    t.field("maxSpeed", &M::maxSpeed).range(0, 100);
    t.field("maxAirJumps", &M::maxAirJumps).range(0, 5).step(1);
    t.field("maxGroundAngle", &M::maxGroundAngle).range(0, 90);
    t.field("maxStairsAngle", &M::maxStairsAngle).range(0, 90);
    t.field("maxClimbAngle", &M::maxClimbAngle).range(90, 180);
    t.field("maxSnapSpeed", &M::maxSnapSpeed).range(0, 100);
    t.field("probeDistance", &M::probeDistance).min(0);
    t.field("probeMask", &M::probeMask);
    t.field("stairsMask", &M::stairsMask);
    t.field("climbMask", &M::climbMask);
    t.field("waterMask", &M::waterMask);
    t.field("submergenceOffset", &M::submergenceOffset);
    // EvaluateSubmergence divides by this range, so it has to stay above zero.
    t.field("submergenceRange", &M::submergenceRange).min(0.1);
    t.field("swimThreshold", &M::swimThreshold).range(0.01, 1);
    t.field("playerInputSpace", &M::playerInputSpace);
    t.field("ball", &M::ball);
    t.field("normalMaterial", &M::normalMaterial);
    t.field("climbingMaterial", &M::climbingMaterial);
    t.field("swimmingMaterial", &M::swimmingMaterial);
    t.field("ballRadius", &M::ballRadius).min(0.1);
    t.field("ballAlignSpeed", &M::ballAlignSpeed).min(0);
    t.field("ballAirRotation", &M::ballAirRotation).min(0);
    t.field("ballSwimRotation", &M::ballSwimRotation).min(0);
    t.field("All_Fruit", &M::All_Fruit);
    t.field("Fruit_Collider_radius", &M::Fruit_Collider_radius);
    t.state("Fruit_ID", &M::Fruit_ID);
    t.state("_isReadyToPlay", &M::_isReadyToPlay);
    // Computed on each read from the claim that on_enable makes and on_disable gives up; the
    // component stores no flag of its own.
    t.state("isMainPlayer", [](const M& m) { return is_main_player(m.object()); });
    t.field("TutorText", &M::TutorText);
    t.field("Coin_Animation_Obj", &M::Coin_Animation_Obj);
    t.field("Obstacle_Hit_Particle", &M::Obstacle_Hit_Particle);

    t.call("PreventSnapToGround", &M::PreventSnapToGround);
    t.call("Selected_Fruit_SET", &M::Selected_Fruit_SET);
    t.call("Swipe_2", &M::Swipe_2);
    t.call("SetPlayerStatic", &M::SetPlayerStatic);
    t.call("Play_Coin_Collect_Animation", &M::Play_Coin_Collect_Animation);
    t.call("ReEnableMovement", &M::ReEnableMovement);
}

// The cosines are derived copies of the angle settings, so they must be worked out again whenever
// an angle changes.
void MovingSphere::validate() {
    derive_min_dot_products();
}

// Turns the angle limits into cosines, so a contact can be judged by one dot product of its normal
// with upAxis. A limit of 60 degrees becomes 0.5, and a climb limit of 140 degrees about -0.77,
// which admits overhangs. A larger angle means a smaller minimum.
void MovingSphere::derive_min_dot_products() {
    minGroundDotProduct = std::cos(maxGroundAngle * 0.017453292f);
    minStairsDotProduct = std::cos(maxStairsAngle * 0.017453292f);
    minClimbDotProduct = std::cos(maxClimbAngle * 0.017453292f);
}

float MovingSphere::GetMinDot(int layer) const {
    return stairsMask.contains(layer) ? minStairsDotProduct : minGroundDotProduct;
}

// ---------------------------------------------------------------- lifecycle

void MovingSphere::take_own_components() {
    // Fills only empty references, so wake() and start() can both call it. Gravity is switched on
    // only for a body taken here; one that was already set keeps its own setting.
    if (!body) {
        body = Ref<physics::RigidBody>(get_component<physics::RigidBody>());
        if (body) body->set_use_gravity(true);
    }
    if (!meshRenderer && ball)
        meshRenderer = Ref<render::MeshRenderer>(ball->get_component<render::MeshRenderer>());
}

void MovingSphere::wake() {
    take_own_components();
    derive_min_dot_products();
}

void MovingSphere::on_enable() {
    claim_main_player(object());
}

void MovingSphere::on_disable() {
    release_main_player(object());
}

void MovingSphere::start() {
    // A scene built in code may add the body or set `ball` after this component woke.
    take_own_components();
    if (!body) log::error("MovingSphere on '" + object().name() + "' needs a RigidBody on the same object");
    start_up();
}

// ---------------------------------------------------------------- physics step

void MovingSphere::physics_step() {
    physics::RigidBody* rb = body.get();
    if (!rb) return;
    // Comes first because the ground, steep and climb rules in UpdateState measure normals against
    // upAxis.
    CustomGravity::GetGravity(rb->position(), upAxis);
    UpdateState();
    if (desiredJump) {
        // Cleared whether or not Jump() accepts the request, so a refused jump is not carried over
        // to a later landing.
        desiredJump = false;
        Jump();
    }
    Vec3 velocity = rb->velocity();
    // With maxSpeed 10, a velocity of length 20 is scaled by 0.5 and keeps its direction. A body
    // at rest fails the test, so the division never sees a zero length.
    if (velocity.sqr_length() > maxSpeed * maxSpeed)
        rb->set_velocity(velocity * (maxSpeed / velocity.length()));
    // Must stay last: the steps above read the contacts gathered since the previous step, and the
    // next callbacks have to add to empty sums.
    ClearState();
}

// Needs a body, which physics_step has checked. Both step counters rise before the rules run, so
// the first step without ground sees stepsSinceLastGrounded at 1.
void MovingSphere::UpdateState() {
    physics::RigidBody& rb = *body;
    stepsSinceLastGrounded += 1;
    stepsSinceLastJump += 1;
    snapSpeed_ = rb.velocity().length();
    // The first rule that holds decides; later ones are not tried (the probe ray included).
    if (CheckClimbing() || CheckSwimming() || OnGround() || SnapToGround() || CheckSteepContacts()) {
        stepsSinceLastGrounded = 0;
        // In the step after a jump the body may still touch the ground it left; waiting until the
        // counter reaches 2 keeps that contact from wiping the jump phase.
        if (stepsSinceLastJump > 1) jumpPhase = 0;
        // contactNormal is a sum of unit normals here; with a single contact it already has length
        // 1.
        if (groundContactCount > 1) contactNormal = contactNormal.normalized();
    } else {
        contactNormal = upAxis;
    }
    // A lighter body that is not kinematic is not treated as a carrier: a sphere of mass 2 ignores
    // the motion of a crate of mass 1 it rests on.
    if (physics::RigidBody* connected = connectedBody.get())
        if (connected->is_kinematic() || connected->mass() >= rb.mass()) UpdateConnectionState();
}

void MovingSphere::Jump() {
    if (OnGround()) {
        // honoured, the phase as it is
    } else if (OnSteep()) {
        // A jump off a steep surface starts the count afresh, so the air jumps become available
        // again.
        jumpPhase = 0;
    } else if (maxAirJumps > 0 && jumpPhase <= maxAirJumps) {
        // Falling off a ledge counts as having used the ground jump. With maxAirJumps 1 the phase
        // goes from 0 to 1, then to 2 below, and the next request is dropped, just as after a
        // ground jump and one air jump.
        if (jumpPhase == 0) jumpPhase = 1;
    } else {
        return;  // dropped
    }
    // Also holds off SnapToGround for the next two steps, so the body is not taken for grounded
    // while it rises.
    stepsSinceLastJump = 0;
    jumpPhase += 1;
}

// Saves this step's normals, connection velocity and connected body before wiping them, so the
// order matters. Submergence drops to 0 as well and rises again only if a water trigger reports
// before the next step.
void MovingSphere::ClearState() {
    lastContactNormal = contactNormal;
    lastSteepNormal = steepNormal;
    lastConnectionVelocity = connectionVelocity;
    groundContactCount = steepContactCount = climbContactCount = 0;
    contactNormal = steepNormal = climbNormal = connectionVelocity = Vec3{};
    previousConnectedBody = connectedBody;
    connectedBody.reset();
    submergence = 0;
}

void MovingSphere::UpdateConnectionState() {
    physics::RigidBody& connected = *connectedBody;
    const Transform& frame = connected.transform();
    if (connectedBody == previousConnectedBody) {
        // The point remembered in the connected body's own frame is placed in the world again, so
        // turning counts as well as sliding. A shift of 0.1 over a step of 0.02 s gives a velocity
        // of 5. In the first step on a body there is nothing to compare, and the velocity stays
        // zero.
        Vec3 movement = frame.transform_point(connectionLocalPosition) - connectionWorldPosition;
        connectionVelocity = movement / time().fixed_delta();
    }
    // Stored only after the velocity has been worked out, since these are the starting points for
    // the next step.
    connectionWorldPosition = body->position();
    connectionLocalPosition = frame.inverse_transform_point(connectionWorldPosition);
}

// ---------------------------------------------------------------- ground rules

bool MovingSphere::SnapToGround() {
    // Snapping is tried only in the first step after ground was lost, and not until the third step
    // after a jump.
    if (stepsSinceLastGrounded > 1 || stepsSinceLastJump <= 2) return false;
    // A body faster than maxSnapSpeed is allowed to fly off a crest instead of being held to the
    // ground.
    if (snapSpeed_ > maxSnapSpeed) return false;
    physics::RaycastHit hit;
    auto& physics = world().system<physics::PhysicsWorld>();
    if (!physics.raycast(body->position(), -upAxis, hit, probeDistance, probeMask,
                         physics::QueryTriggers::ignore))
        return false;
    if (dot(upAxis, hit.normal) < GetMinDot(hit.collider->object().layer())) return false;
    // Records the probe's hit as if it were a real contact, so the code that follows sees an
    // ordinary grounded step.
    groundContactCount = 1;
    contactNormal = hit.normal;
    connectedBody = Ref<physics::RigidBody>(hit.rigidbody);
    return true;
}

bool MovingSphere::CheckClimbing() {
    if (!Climbing()) return false;
    if (climbContactCount > 1) {
        climbNormal = climbNormal.normalized();
        // Walls forming a crevasse average to an upward normal: keep the last wall instead.
        if (dot(upAxis, climbNormal) >= minGroundDotProduct) climbNormal = lastClimbNormal;
    }
    groundContactCount = 1;
    contactNormal = climbNormal;
    return true;
}

bool MovingSphere::CheckSwimming() {
    if (!Swimming()) return false;
    // Ground contacts gathered before the body counted as swimming are dropped, so a pool floor
    // does not act as ground.
    groundContactCount = 0;
    contactNormal = upAxis;
    return true;
}

// Two slopes facing each other with normals (0.87, 0.5, 0) and (-0.87, 0.5, 0) add up to (0, 1,
// 0), which passes as level ground. A single steep contact is never enough.
bool MovingSphere::CheckSteepContacts() {
    if (steepContactCount <= 1) return false;
    steepNormal = steepNormal.normalized();
    if (dot(upAxis, steepNormal) < minGroundDotProduct) return false;
    // Wedged between steep surfaces that together hold the body like ground.
    groundContactCount = 1;
    contactNormal = steepNormal;
    return true;
}

// ---------------------------------------------------------------- contacts

void MovingSphere::on_collision_enter(const physics::Collision& collision) {
    EvaluateCollision(collision);
    SceneObject& other = collision.object();
    // Pushing is tied to the start of a contact; on_collision_stay does not repeat it for a box
    // that stays in touch.
    if (other.compare_tag("PushBox"))
        if (auto* box = other.get_component<physics::RigidBody>()) push_box(*box);
}

void MovingSphere::on_collision_stay(const physics::Collision& collision) {
    EvaluateCollision(collision);
}

// Sorts each contact by its slope and adds its normal to the matching sum, which UpdateState reads
// and ClearState empties. While swimming, contacts are ignored.
void MovingSphere::EvaluateCollision(const physics::Collision& collision) {
    if (Swimming()) return;
    const int layer = collision.object().layer();
    const float minDot = GetMinDot(layer);
    // Every assignment may also clear the connection (static geometry has no body); the last
    // one of the step wins.
    for (const physics::ContactPoint& contact : collision.contacts) {
        const Vec3 normal = contact.normal;
        const float upDot = dot(upAxis, normal);
        if (upDot >= minDot) {
            groundContactCount += 1;
            contactNormal += normal;
            connectedBody = Ref<physics::RigidBody>(collision.rigidbody);
            continue;
        }
        // The small negative limit lets a vertical wall count as steep even when rounding leaves
        // its normal pointing slightly downward.
        if (upDot > -0.01f) {
            steepContactCount += 1;
            steepNormal += normal;
            // Ground takes precedence over walls: a steep contact sets the connection only while
            // no ground contact has been counted, and a later ground contact replaces it.
            if (groundContactCount == 0) connectedBody = Ref<physics::RigidBody>(collision.rigidbody);
        }
        // Tested apart from the steep rule, so a vertical wall can count as both. With a climb
        // limit of 140 degrees, an overhang with upDot -0.5 counts for climbing only.
        if (desiresClimbing && upDot >= minClimbDotProduct && climbMask.contains(layer)) {
            climbContactCount += 1;
            climbNormal += normal;
            lastClimbNormal = normal;
            connectedBody = Ref<physics::RigidBody>(collision.rigidbody);
        }
    }
}

void MovingSphere::on_trigger_enter(physics::Collider& other) {
    if (waterMask.contains(other.object().layer())) EvaluateSubmergence(other);
    handle_trigger_tags(other);
}

void MovingSphere::on_trigger_stay(physics::Collider& other) {
    if (waterMask.contains(other.object().layer())) EvaluateSubmergence(other);
}

void MovingSphere::EvaluateSubmergence(physics::Collider& water) {
    if (!body) return;
    // The probe looks down from this point for the water surface. With submergenceRange 2, a
    // surface 0.5 below it gives 1 - 0.5 / 2 = 0.75.
    const Vec3 origin = body->position() + upAxis * submergenceOffset;
    physics::RaycastHit hit;
    auto& physics = world().system<physics::PhysicsWorld>();
    // A probe that starts inside the water passes through its volume and reports no hit.
    if (physics.raycast(origin, -upAxis, hit, submergenceRange + 1, waterMask,
                        physics::QueryTriggers::collide))
        submergence = 1 - hit.distance / submergenceRange;
    else
        submergence = 1;
    // Asked after submergence is updated. Water with a body becomes the connection, so its motion
    // is tracked like a platform's; water without one clears the connection.
    if (Swimming()) connectedBody = Ref<physics::RigidBody>(water.attached_rigidbody());
}

}  // namespace fr::game
