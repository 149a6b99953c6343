/*
 * Turns a sphere count into one repeatable layout, builds that layout twice and reduces each
 * simulation to a state that can be compared. Both constructors read the same RollingLayout and
 * add floor, walls, triggers and spheres in the same order. On the layer side a Roller on each
 * sphere applies the push from inside the physics step, while RawRolling::step() pushes all bodies
 * in a loop and then steps. Both take the push from RollingLayout::push() with the sphere's index
 * and a step count starting at 0. same_world() compares the step count too, so both sides must
 * have been stepped equally often.
 */
#include "rolling_scene.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/physics/collision.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/primitive_colliders.hpp"

namespace bench {

namespace {

using namespace fr;
using namespace fr::physics;

constexpr float k_push = 3.0f;              // m/s²
constexpr float k_room_per_sphere = 18.0f;  // m² of floor
constexpr float k_spacing = 2.5f;           // m between grid neighbours
// Also the height of the sphere centres, so they start resting on the floor's top at y = 0.
// LayerRolling sets no radius on its colliders, so this must equal SphereCollider's default for
// the two sides to match.
constexpr float k_radius = 0.5f;

btVector3 bt(Vec3 v) {
    return {v.x, v.y, v.z};
}
btTransform at(Vec3 p) {
    return btTransform(btQuaternion::getIdentity(), bt(p));
}

struct Roller : Component {
    int index = 0;
    long long steps = 0;
    long long contacts = 0;
    RigidBody* body = nullptr;
    void start() override { body = get_component<RigidBody>(); }
    void physics_step() override {
        // The count goes up after use, so the first push is for step 0, as in RawRolling::step().
        body->add_force(RollingLayout::push(index, steps++), ForceMode::acceleration);
    }
    // One for the pair plus one for each of its points: a pair with 2 points adds 3.
    void on_collision_stay(const Collision& c) override { contacts += 1 + c.contact_count(); }
    void on_collision_enter(const Collision& c) override { contacts += 1 + c.contact_count(); }
    void on_trigger_stay(Collider&) override { ++contacts; }
};

}  // namespace

RollingLayout::RollingLayout(int n) : spheres(n) {
    floor_side = std::sqrt(k_room_per_sphere * static_cast<float>(n));
    const float half = floor_side / 2;
    floor_centre = {0, -0.5f, 0};
    floor_size = {floor_side, 1, floor_side};
    // Walls are 1 m thick with their inner faces on the floor's edge: at 200 spheres the floor is
    // 60 m wide, the centre sits at 30.5 and the face at 30. The extra 2 m of length closes the
    // corners.
    wall_centre[0] = {half + 0.5f, 1, 0};
    wall_centre[1] = {-half - 0.5f, 1, 0};
    wall_centre[2] = {0, 1, half + 0.5f};
    wall_centre[3] = {0, 1, -half - 0.5f};
    wall_size[0] = wall_size[1] = {1, 2, floor_side + 2};
    wall_size[2] = wall_size[3] = {floor_side + 2, 2, 1};

    // A fixed seed gives the same layout for the same n. The draw order matters: x then z for
    // every sphere's velocity, then the triggers, so an added draw shifts all later values.
    unsigned seed = 12345;
    auto rnd = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly, so the result is at least 0 and below 1.
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    // Twice as many columns as rows, centred (20 × 10 at 200 spheres).
    const int columns = static_cast<int>(std::ceil(std::sqrt(2.0 * n)));
    // Rounds up so that a partly filled last row counts: 30 spheres give 8 columns and 4 rows.
    // Needs n of at least 1, as columns is the divisor.
    const int rows = (n + columns - 1) / columns;
    const float x0 = -k_spacing / 2 * static_cast<float>(columns) + 1;
    const float z0 = -k_spacing / 2 * static_cast<float>(rows) + 0.5f;
    for (int i = 0; i < n; ++i) {
        positions.push_back({x0 + k_spacing * static_cast<float>(i % columns), k_radius,
                             z0 + k_spacing * static_cast<float>(i / columns)});
        velocities.push_back({rnd() * 4 - 2, 0, rnd() * 4 - 2});
    }
    // Keeps trigger centres at least 5 m from the walls: a 60 m floor gives centres within 25 m of
    // the middle. Floors of 11 m or less use a spread of 1 m.
    const float spread = floor_side - 10 > 1 ? floor_side - 10 : 1;
    for (int i = 0; i < n / 10; ++i)
        triggers.push_back({rnd() * spread - spread / 2, 1, rnd() * spread - spread / 2});
}

fr::Vec3 RollingLayout::push(int i, long long n) {
    // Neighbouring indices are 0.7 rad apart, and each step turns the push by 0.01 rad, a full
    // turn in about 628 steps.
    float a = 0.7f * static_cast<float>(i) + 0.01f * static_cast<float>(n);
    return {std::cos(a) * k_push, 0, std::sin(a) * k_push};
}

std::string RollingState::describe() const {
    char text[160];
    std::snprintf(text, sizeof text, "%lld steps, %d touching pairs, %d contact points, state hash %016llx",
                  steps, touching_pairs, contact_points, static_cast<unsigned long long>(hash));
    return text;
}

std::string same_world(const RollingState& layer, const RollingState& raw) {
    if (layer == raw) return {};
    return "the layer and raw Bullet simulate different worlds: layer " + layer.describe() + "; raw " +
           raw.describe();
}

// ---------------------------------------------------------------- through the layer

LayerRolling::LayerRolling(const RollingLayout& l, const Decorate& decorate)
    : world_(std::make_unique<fr::World>()) {
    auto box = [&](const char* name, Vec3 centre, Vec3 size, Kind kind) {
        SceneObject& o = world_->create_object(name);
        o.transform().set_position(centre);
        auto& b = o.add_component<BoxCollider>();
        b.set_size(size);
        b.set_trigger(kind == Kind::trigger);
        if (decorate) decorate(o, kind);
    };
    box("floor", l.floor_centre, l.floor_size, Kind::floor);
    for (int i = 0; i < 4; ++i) box("wall", l.wall_centre[i], l.wall_size[i], Kind::wall);
    for (Vec3 t : l.triggers) box("zone", t, {2, 2, 2}, Kind::trigger);
    for (int i = 0; i < l.spheres; ++i) {
        SceneObject& o = world_->create_object("sphere");
        o.transform().set_position(l.positions[static_cast<std::size_t>(i)]);
        // The body goes on before the collider, the order RawBulletWorld reproduces for its own
        // bodies.
        auto& rb = o.add_component<RigidBody>();
        o.add_component<SphereCollider>();
        rb.set_velocity(l.velocities[static_cast<std::size_t>(i)]);
        o.add_component<Roller>().index = i;
        // Borrowed pointers, valid while world_ keeps the objects. Their order is the order of
        // hashing, so it must follow the sphere index.
        bodies_.push_back(&rb);
        if (decorate) decorate(o, Kind::sphere);
    }
}

RollingState LayerRolling::state() const {
    const PhysicsWorld::Stats s = world_->system<PhysicsWorld>().stats();
    RollingState out;
    out.touching_pairs = s.touching_pairs;
    out.contact_points = s.contact_points;
    out.steps = s.steps;
    // The layer's bodies are Bullet bodies underneath; hash them through the public accessors,
    // bit for bit the values Bullet holds.
    std::uint64_t h = 14695981039346656037ull;
    auto mix = [&h](float f) {
        std::uint32_t bits;
        // Copies the bits, so even 0 and -0 hash differently; the bytes then go in lowest first.
        std::memcpy(&bits, &f, sizeof bits);
        for (int i = 0; i < 4; ++i) {
            h ^= (bits >> (8 * i)) & 0xffu;
            h *= 1099511628211ull;
        }
    };
    for (const RigidBody* b : bodies_) {
        const Vec3 p = b->position(), v = b->velocity(), w = b->angular_velocity();
        const Quat q = b->rotation();
        // 13 floats per sphere, in the order state_hash() documents: position, rotation, velocity,
        // angular velocity. Another order would change the hash for equal worlds.
        for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, v.x, v.y, v.z, w.x, w.y, w.z}) mix(f);
    }
    out.hash = h;
    return out;
}

long long LayerRolling::callback_contacts() const {
    long long n = 0;
    for (const RigidBody* b : bodies_) n += b->object().get_component<Roller>()->contacts;
    return n;
}

// ---------------------------------------------------------------- raw Bullet

RawRolling::RawRolling(const RollingLayout& l) {
    // btBoxShape takes half extents, hence the 0.5; the triggers' (1, 1, 1) below is likewise the
    // layer's 2 m box.
    raw_.add_static(std::make_unique<btBoxShape>(bt(l.floor_size) * 0.5f), at(l.floor_centre));
    for (int i = 0; i < 4; ++i)
        raw_.add_static(std::make_unique<btBoxShape>(bt(l.wall_size[i]) * 0.5f), at(l.wall_centre[i]));
    for (Vec3 t : l.triggers) raw_.add_static(std::make_unique<btBoxShape>(btVector3(1, 1, 1)), at(t), true);
    for (int i = 0; i < l.spheres; ++i)
        raw_.add_body(std::make_unique<btSphereShape>(k_radius), 1,
                      at(l.positions[static_cast<std::size_t>(i)]),
                      bt(l.velocities[static_cast<std::size_t>(i)]));
}

void RawRolling::step() {
    const auto& bodies = raw_.bodies();
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        Vec3 a = RollingLayout::push(static_cast<int>(i), steps_);
        // Bullet clears forces after a step, so the push is applied anew each time. With mass 1
        // the force equals the acceleration the layer applies.
        bodies[i]->applyCentralForce(bt(a));  // mass 1
        // Applying a force does not wake a sleeping Bullet body, and a sleeping one would not
        // move.
        bodies[i]->activate(true);
    }
    // Raised only after the loop, so that all spheres get their push for the same step.
    ++steps_;
    raw_.step();
}

RollingState RawRolling::state() const {
    RollingState out;
    out.touching_pairs = raw_.stats().touching_pairs;
    out.contact_points = raw_.stats().contact_points;
    out.steps = steps_;
    out.hash = raw_.hash();
    return out;
}

}  // namespace bench
