// MovingSphere, the per-frame half: start-up by level index, pointer steering relative to the
// orbit camera, the camera axes, the jump and climb buttons, the fruit models, and the visible
// ball rolling and aligning.
//
// Sections: start-up · frame · steering · ball.

#include <cmath>

#include "game/flow/game_manager.hpp"
#include "game/player/moving_sphere.hpp"
#include "platform/core/log.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/random.hpp"
#include "platform/core/world.hpp"
#include "platform/math/scalar.hpp"
#include "platform/physics/primitive_colliders.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace fr::game {

namespace {

constexpr float k_press_kick = 250.0f;   // world-forward impulse of the first press, × frame time
constexpr float k_drag_impulse = 12.0f;  // drag impulse per unit direction, × frame time
constexpr float k_easing = 0.3f;         // velocity eased towards zero by clamp(k × frame time)
constexpr float k_burst_min_z = 20.0f;   // pixels along world z that a released swipe must exceed
constexpr float k_swipe_window = 0.5f;   // seconds after which the swipe restarts every frame

struct LevelStart {
    int fruit;
    int bar;
};

/// The starting fruit and target bar type of a level index.
LevelStart level_start(int level) {
    if (level <= 1) return {0, 1};
    if (level <= 3) return {1, 2};
    if (level <= 5) return {2, 3};
    if (level <= 7) return {3, 4};
    if (level <= 9) return {4, 5};
    return {0, 1};  // 10 or more starts over like level 0
}

}  // namespace

// ---------------------------------------------------------------- start-up

void MovingSphere::start_up() {
    _isReadyToPlay = true;
    const int count = static_cast<int>(All_Fruit.size());
    Fruit_ID = count > 0 ? random().range(0, count) : 0;
    const LevelStart start = level_start(prefs().get_int("LEVEL_NUMBER"));
    // An out-of-range starting fruit leaves the models as placed and keeps the random Fruit_ID.
    Selected_Fruit_SET(start.fruit);
    if (Game_Manager* gm = Game_Manager::instance.get()) gm->Fruit_Target_Bar_Type(start.bar);
}

void MovingSphere::Selected_Fruit_SET(int index) {
    if (index < 0 || index >= static_cast<int>(All_Fruit.size())) return;
    for (const auto& fruit : All_Fruit)
        if (SceneObject* f = fruit.get()) f->set_active(false);
    if (SceneObject* f = All_Fruit[static_cast<std::size_t>(index)].get()) f->set_active(true);
    if (auto* sphere = get_component<physics::SphereCollider>()) {
        if (static_cast<std::size_t>(index) < Fruit_Collider_radius.size()) {
            sphere->set_radius(Fruit_Collider_radius[static_cast<std::size_t>(index)]);
        } else if (!warned_radius_) {
            warned_radius_ = true;
            log::warning("MovingSphere on '" + object().name() + "': Fruit_Collider_radius has no entry " +
                         std::to_string(index) + "; the collider keeps its radius");
        }
    }
    Fruit_ID = index;
}

// ---------------------------------------------------------------- frame

void MovingSphere::update() {
    Swipe_2();
    update_camera_axes();
    read_buttons();
    UpdateBall();
}

Vec3 MovingSphere::ProjectDirectionOnPlane(Vec3 direction, Vec3 normal) const {
    return (direction - normal * dot(direction, normal)).normalized();
}

void MovingSphere::update_camera_axes() {
    Vec3 right = Vec3::right();
    Vec3 forward = Vec3::forward();
    if (const SceneObject* space = playerInputSpace.get()) {
        right = space->transform().right();
        forward = space->transform().forward();
    }
    rightAxis = ProjectDirectionOnPlane(right, upAxis);
    forwardAxis = ProjectDirectionOnPlane(forward, upAxis);
}

void MovingSphere::read_buttons() {
    const Input& input = world().input();
    if (Swimming()) {
        desiresClimbing = false;
        return;
    }
    desiredJump = desiredJump || input.button_down("Jump");
    desiresClimbing = input.button_held("Climb");
}

// ---------------------------------------------------------------- steering

Vec3 MovingSphere::screen_to_world_flat(Vec2 v) const {
    Vec3 local{v.x, 0, v.y};
    Vec3 w = playerInputSpace ? playerInputSpace->transform().transform_direction(local) : local;
    w.y = 0;
    return w;
}

void MovingSphere::Swipe_2() {
    Game_Manager* gm = Game_Manager::instance.get();
    if (gm && !gm->IS_GAME_SWIPE_ENABLE) return;  // no impulse and no easing
    physics::RigidBody* rb = body.get();
    const Input& input = world().input();
    const float dt = time().delta();
    const float now = time().time();
    const Vec2 pointer = input.pointer_position();

    if (input.pointer_down()) {
        Force_delay_T = now;
        firstPressPos = pointer;
        firstPressPos_Swipe = pointer;
        // The hint's own flag: it is what this press switches off.
        if (SceneObject* tutor = TutorText.get(); tutor && tutor->active_self()) {
            tutor->set_active(false);
            if (gm) gm->BT_Tap_ToStart();
            if (rb) rb->add_force(Vec3::forward() * (k_press_kick * dt), physics::ForceMode::impulse);
        }
    }

    if (input.pointer_held()) {
        secondPressPos = pointer;
        currentSwipe = (secondPressPos - firstPressPos).normalized();
        movement_POS = screen_to_world_flat(currentSwipe);
        if (rb)
            rb->add_force({movement_POS.x * k_drag_impulse * dt, 0, movement_POS.z * k_drag_impulse * dt},
                          physics::ForceMode::impulse);
        firstPressPos = pointer;
        currentSwipe_Swipe = secondPressPos - firstPressPos_Swipe;
        movement_POS_Swipe = screen_to_world_flat(currentSwipe_Swipe);
        // After half a second the swipe restarts on every held frame (the −5 keeps it so).
        if (now >= Force_delay_T + k_swipe_window) {
            Force_delay_T = now - 5;
            firstPressPos_Swipe = pointer;
        }
    }

    if (rb) {
        const Vec3 v = rb->velocity();
        rb->set_velocity(v + (Vec3{} - v) * clamp(k_easing * dt, 0.0f, 1.0f));
    }

    if (input.pointer_up()) {
        Force_delay_T = now;
        // Only world z is tested: a swipe that maps to world x alone never bursts.
        if (rb && (movement_POS_Swipe.z > k_burst_min_z || movement_POS_Swipe.z < -k_burst_min_z))
            rb->add_force(movement_POS_Swipe * dt, physics::ForceMode::impulse);
    }
}

// ---------------------------------------------------------------- ball

void MovingSphere::UpdateBall() {
    SceneObject* ballObject = ball.get();
    if (!ballObject) return;
    Transform& ballTransform = ballObject->transform();
    const float dt = time().delta();

    const Vec3 normal = lastContactNormal;  // this frame's rotation plane
    const Asset<render::Material>* material = &normalMaterial;
    float rotationFactor = 1;
    if (Climbing()) {
        material = &climbingMaterial;
    } else if (Swimming()) {
        material = &swimmingMaterial;
        rotationFactor = ballSwimRotation;
    } else if (OnGround()) {
        // normal material, full rolling
    } else if (OnSteep()) {
        // Later frames before the next step roll around the steep normal; this one keeps `normal`.
        lastContactNormal = lastSteepNormal;
    } else {
        rotationFactor = ballAirRotation;
    }
    if (render::MeshRenderer* renderer = meshRenderer.get(); renderer && !material->empty())
        renderer->set_material(*material);

    const Vec3 velocity = body ? body->velocity() : Vec3{};
    Vec3 movement = (velocity - lastConnectionVelocity) * dt;
    movement -= normal * dot(movement, normal);
    const float distance = movement.length();

    Quat rotation = ballTransform.local_rotation();
    physics::RigidBody* connected = connectedBody.get();
    if (connected && connectedBody == previousConnectedBody) {
        rotation = Quat::from_euler(connected->angular_velocity() * (k_rad_to_deg * dt)) * rotation;
        if (distance < 0.001f) {
            ballTransform.set_local_rotation(rotation.normalized());
            return;
        }
    } else if (distance < 0.001f) {
        return;
    }

    const Vec3 rotationAxis = cross(normal, movement / distance);
    const float angle = rotationFactor * distance * (180.0f / k_pi) / ballRadius;
    rotation = Quat::from_euler(rotationAxis * angle) * rotation;
    if (ballAlignSpeed > 0) rotation = AlignBallRotation(rotationAxis, rotation, distance);
    ballTransform.set_local_rotation(rotation.normalized());
}

Quat MovingSphere::AlignBallRotation(Vec3 rotationAxis, Quat rotation, float traveledDistance) const {
    const Vec3 ballAxis = ball ? ball->transform().up() : Vec3::up();
    const float dotProduct = clamp(dot(ballAxis, rotationAxis), -1.0f, 1.0f);
    const float angle = std::acos(dotProduct) * k_rad_to_deg;
    const float maxAngle = ballAlignSpeed * traveledDistance;
    // A zero rolling axis (no gravity source: a zero contact normal) gives the identity here,
    // so the ball keeps its orientation.
    const Quat newAlignment = from_to_rotation(ballAxis, rotationAxis) * rotation;
    if (angle <= maxAngle) return newAlignment;
    return slerp_unclamped(rotation, newAlignment, maxAngle / angle);
}

}  // namespace fr::game
