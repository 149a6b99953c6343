#pragma once
// The rolling-spheres scene of the physics benchmarks, at any number of spheres, built twice: once
// through the game's physics layer and once in raw Bullet (RawBulletWorld), stepping alike.
//
// Scene: N dynamic spheres (radius 0.5, mass 1) in a grid on a square box floor fenced by four
// walls, with N / 10 trigger boxes (2 m) on the floor; the floor grows with N so that every sphere
// has the same room (18 m², a 60 m floor at 200 spheres). Every sphere gets a start velocity and
// is pushed each step by a slowly turning acceleration, different per sphere, so the crowd keeps
// moving: sphere–sphere, sphere–floor and sphere–wall contacts and trigger enters, stays and exits
// every step.
//   Layer  each sphere's component pushes it in physics_step and counts its contacts in the
//          collision and trigger callbacks; World::step_frame(0.02) runs one physics step.
//   Raw    the same pushes on the same bodies, then RawBulletWorld::step().
// Both sides must agree after any number of steps: the same touching pairs, the same contact
// points, the same hash of every sphere's pose and velocities (same_world() says where not).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/world.hpp"
#include "platform/physics/rigid_body.hpp"

#include "raw_bullet.hpp"

namespace bench {

using fr::Vec3;

struct RollingLayout {
    explicit RollingLayout(int spheres);
    int spheres;
    float floor_side;
    Vec3 floor_centre, floor_size;
    Vec3 wall_centre[4], wall_size[4];
    std::vector<Vec3> positions, velocities, triggers;
    /// The push on sphere i at step n (m/s²): a direction turning slowly, different per sphere.
    static Vec3 push(int i, long long n);
};

/// What a world looks like after a step, for comparing the two sides.
struct RollingState {
    int touching_pairs = 0;
    int contact_points = 0;
    std::uint64_t hash = 0;
    long long steps = 0;
    bool operator==(const RollingState&) const = default;
    std::string describe() const;
};

/// The scene through the physics layer. `decorate` runs on every object once its physics
/// components are in place (the drawn benchmark gives them meshes); `kind` names what it is.
class LayerRolling {
  public:
    enum class Kind { floor, wall, trigger, sphere };
    using Decorate = std::function<void(fr::SceneObject&, Kind)>;
    explicit LayerRolling(const RollingLayout& layout, const Decorate& decorate = {});
    fr::World& world() { return *world_; }
    /// One frame of 0.02 s: one physics step.
    void step() { world_->step_frame(RawBulletWorld::k_step); }
    RollingState state() const;
    /// Contacts counted by the spheres' callbacks (pairs, points and trigger stays) since the start.
    long long callback_contacts() const;

  private:
    std::unique_ptr<fr::World> world_;
    std::vector<fr::physics::RigidBody*> bodies_;
};

/// The scene in raw Bullet.
class RawRolling {
  public:
    explicit RawRolling(const RollingLayout& layout);
    void step();
    RollingState state() const;
    const ContactStats& stats() const { return raw_.stats(); }

  private:
    RawBulletWorld raw_;
    long long steps_ = 0;
};

/// Empty when both sides are in the same state; else what differs, for the benchmark's error.
std::string same_world(const RollingState& layer, const RollingState& raw);

}  // namespace bench
