// Colliders and bodies leaving the world and joining it again (a ragdoll hidden and shown, a
// platform switched off and on): what re-joins keeps its Bullet objects for reuse, and must move
// exactly as one made new at that moment would. Each case plays the same history twice in two
// worlds: in one the subject re-joins, in the other it stays out and an identical new subject
// joins in its place; from then on every body's pose and velocity must match bit for bit.

#include <bit>
#include <cstdint>

#include "physics_test_scene.hpp"

using namespace fr;
using namespace fr::physics;
using namespace fr::physics::test;

namespace {

enum class Subject { sphere_body, compound_body, convex_mesh_body, static_box };
/// How the subject leaves and comes back: its object deactivated and activated again, or its
/// components disabled (the body first, so its colliders turn static for a moment) and enabled.
enum class Toggle { object, components };
/// What the subject was doing when it left.
enum class Before { asleep_on_the_floor, pushed_in_that_step, spinning_in_contact };
/// What changed while it was out: nothing, its size fields, or its object's scale.
enum class Change { none, size_fields, object_scale };

struct Case {
    const char* name;
    Subject subject;
    Toggle toggle;
    Before before;
    Change change;
};

const Case k_cases[] = {
    {"sphere asleep, object toggled", Subject::sphere_body, Toggle::object, Before::asleep_on_the_floor,
     Change::none},
    {"sphere pushed, object toggled", Subject::sphere_body, Toggle::object, Before::pushed_in_that_step,
     Change::none},
    {"sphere pushed, resized", Subject::sphere_body, Toggle::object, Before::pushed_in_that_step,
     Change::size_fields},
    {"sphere spinning, components toggled", Subject::sphere_body, Toggle::components,
     Before::spinning_in_contact, Change::none},
    {"compound spinning, object toggled", Subject::compound_body, Toggle::object, Before::spinning_in_contact,
     Change::none},
    {"compound pushed, components toggled, resized", Subject::compound_body, Toggle::components,
     Before::pushed_in_that_step, Change::size_fields},
    {"convex mesh asleep, rescaled", Subject::convex_mesh_body, Toggle::object, Before::asleep_on_the_floor,
     Change::object_scale},
    {"convex mesh pushed, components toggled", Subject::convex_mesh_body, Toggle::components,
     Before::pushed_in_that_step, Change::none},
    {"static box, object toggled", Subject::static_box, Toggle::object, Before::asleep_on_the_floor,
     Change::none},
    {"static box, components toggled, resized", Subject::static_box, Toggle::components,
     Before::asleep_on_the_floor, Change::size_fields},
};

constexpr float k_resized = 0.8f;  // size fields are multiplied by this while the subject is out
constexpr Vec3 k_rescaled{1.25f, 1.25f, 1.25f};

bool has_body(Subject s) {
    return s != Subject::static_box;
}

/// The subject's size fields for `factor` (set on new components, or on kept ones while out).
void size_subject(SceneObject& o, Subject subject, float factor) {
    switch (subject) {
        case Subject::sphere_body:
            o.get_component<SphereCollider>()->set_radius(0.5f * factor);
            break;
        case Subject::compound_body:
            o.get_component<BoxCollider>()->set_size(Vec3{0.8f, 0.4f, 0.4f} * factor);
            o.transform().child(0)->object().get_component<SphereCollider>()->set_radius(0.25f * factor);
            break;
        case Subject::convex_mesh_body:
            break;  // its size is its object's scale
        case Subject::static_box:
            o.get_component<BoxCollider>()->set_size(Vec3{1.2f, 0.3f, 1.2f} * factor);
            break;
    }
}

/// Builds the subject's components on `o` as a level file lists them: body first, then colliders.
void build_subject(World& world, SceneObject& o, Subject subject, float factor) {
    if (has_body(subject)) o.add_component<RigidBody>().set_mass(2.0f);
    switch (subject) {
        case Subject::sphere_body:
            o.add_component<SphereCollider>();
            break;
        case Subject::compound_body: {
            o.add_component<BoxCollider>();
            SceneObject& arm = world.create_object("arm");
            arm.transform().set_parent(&o.transform(), false);
            arm.transform().set_local_position({0.5f, 0, 0});
            arm.add_component<SphereCollider>();
            break;
        }
        case Subject::convex_mesh_body: {
            auto& mesh = o.add_component<MeshCollider>();
            mesh.set_convex(true);
            mesh.set_builtin_mesh("builtin:Cube");
            break;
        }
        case Subject::static_box:
            o.add_component<BoxCollider>();
            break;
    }
    size_subject(o, subject, factor);
}

/// Every collider of the subject, in the order a new one's enable hooks would run.
std::vector<Collider*> colliders_of(SceneObject& o) {
    std::vector<Collider*> out;
    o.get_components_in_children(out, true);
    return out;
}

void leave(SceneObject& o, Toggle toggle) {
    if (toggle == Toggle::object) {
        o.set_active(false);
        return;
    }
    if (auto* rb = o.get_component<RigidBody>()) rb->set_enabled(false);
    for (Collider* c : colliders_of(o)) c->set_enabled(false);
}

void rejoin(SceneObject& o, Toggle toggle) {
    if (toggle == Toggle::object) {
        o.set_active(true);
        return;
    }
    if (auto* rb = o.get_component<RigidBody>()) rb->set_enabled(true);
    for (Collider* c : colliders_of(o)) c->set_enabled(true);
}

void append_bits(std::vector<std::uint32_t>& out, std::initializer_list<float> values) {
    for (float v : values) out.push_back(std::bit_cast<std::uint32_t>(v));
}

/// The state of the world after each of `steps` steps, bit for bit: every body's pose and
/// velocities, and the contact counts.
struct Trajectory {
    static constexpr std::size_t k_per_body = 13;
    std::vector<std::uint32_t> bits;
    std::size_t per_step = 0;
    /// The first step whose state differs from `other`'s, or -1.
    long first_difference(const Trajectory& other) const {
        for (std::size_t i = 0; i < bits.size() && i < other.bits.size(); ++i)
            if (bits[i] != other.bits[i]) return static_cast<long>(i / per_step);
        return bits.size() == other.bits.size() ? -1 : static_cast<long>(bits.size() / per_step);
    }
};

/// Plays the case's history, then brings the subject back (`fresh`: a new identical subject
/// joins instead, the old one staying out) and records what follows.
Trajectory play(const Case& c, bool fresh) {
    World world;
    auto steps = [&world](int n) {
        for (int i = 0; i < n; ++i) world.step_frame(k_step);
    };
    SceneObject& floor = world.create_object("floor");
    floor.transform().set_position({0, -0.5f, 0});
    floor.add_component<BoxCollider>().set_size({20, 1, 20});
    SceneObject& neighbour = world.create_object("neighbour");
    neighbour.transform().set_position({0.8f, 0.5f, 0});
    neighbour.add_component<RigidBody>();
    neighbour.add_component<SphereCollider>().set_radius(0.5f);

    SceneObject& first = world.create_object("subject");
    first.transform().set_position({-3, 1, 0});
    build_subject(world, first, c.subject, 1.0f);
    auto* first_body = first.get_component<RigidBody>();
    switch (c.before) {
        case Before::asleep_on_the_floor:
            steps(180);
            break;
        case Before::pushed_in_that_step:
            steps(20);
            // Force and torque act in the next step, which it misses.
            first_body->add_force_at_position({400, 0, 150}, first_body->position() + Vec3{0, 0.2f, 0.1f});
            break;
        case Before::spinning_in_contact:
            steps(40);
            first_body->set_angular_velocity({0, 2, 5});
            steps(2);
            break;
    }
    leave(first, c.toggle);
    steps(10);

    const float factor = c.change == Change::size_fields ? k_resized : 1.0f;
    const Vec3 scale = c.change == Change::object_scale ? k_rescaled : Vec3{1, 1, 1};
    SceneObject* joining = &first;
    if (fresh) {
        joining = &world.create_object("subject");
        joining->set_active(false);
        build_subject(world, *joining, c.subject, factor);
    } else {
        size_subject(first, c.subject, factor);
    }
    Transform& t = joining->transform();
    t.set_local_scale(scale);
    if (has_body(c.subject)) {
        t.set_position({0, 1.4f, 0});
        t.set_rotation(Quat::from_euler({0, 30, 10}));
        auto* rb = joining->get_component<RigidBody>();
        rb->set_velocity({0.6f, 0, 0.2f});
        rb->set_angular_velocity({0, 1.5f, 0});
    } else {
        t.set_position({1.5f, 0.1f, 0});
        t.set_rotation(Quat::from_euler({0, 0, 15}));
    }
    // The neighbour (asleep by now in some cases) rolls into whatever joins.
    neighbour.get_component<RigidBody>()->set_velocity({1.2f, 0, 0});
    if (fresh)
        joining->set_active(true);
    else
        rejoin(first, c.toggle);

    std::vector<RigidBody*> bodies{neighbour.get_component<RigidBody>()};
    if (has_body(c.subject)) bodies.push_back(joining->get_component<RigidBody>());
    Trajectory out;
    out.per_step = bodies.size() * Trajectory::k_per_body + 2;
    for (int i = 0; i < 150; ++i) {
        world.step_frame(k_step);
        for (RigidBody* rb : bodies) {
            Vec3 p = rb->position(), v = rb->velocity(), w = rb->angular_velocity();
            Quat q = rb->rotation();
            append_bits(out.bits, {p.x, p.y, p.z, q.x, q.y, q.z, q.w, v.x, v.y, v.z, w.x, w.y, w.z});
        }
        const PhysicsWorld::Stats s = world.system<PhysicsWorld>().stats();
        out.bits.push_back(static_cast<std::uint32_t>(s.touching_pairs));
        out.bits.push_back(static_cast<std::uint32_t>(s.contact_points));
    }
    return out;
}

}  // namespace

TEST(RejoiningTest, ARejoiningColliderOrBodyMovesExactlyAsANewOne) {
    for (const Case& c : k_cases) {
        SCOPED_TRACE(c.name);
        const Trajectory rejoined = play(c, false);
        const Trajectory fresh = play(c, true);
        EXPECT_EQ(rejoined.first_difference(fresh), -1) << "the first step that differs (of 150)";
        // The history must reach the subject: the neighbour, or the subject itself, moved.
        bool moved = false;
        for (std::size_t i = 0; i + fresh.per_step < fresh.bits.size() && !moved; ++i)
            moved = fresh.bits[i] != fresh.bits[i + fresh.per_step];
        EXPECT_TRUE(moved) << "the scene stood still: the case proves nothing";
    }
}
