// Ray, sphere and box casts and sphere overlaps against a real Bullet world: layer masks, the
// trigger choice, maximum distances, start-inside, orientation, compound bodies, meshes.

#include <optional>

#include "physics_test_scene.hpp"

using namespace fr;
using namespace fr::physics;
using namespace fr::physics::test;

namespace {

// Along +z from the origin: trigger sphere "T" (layer 1, surface at z 2), box "A" (layer 0,
// face at 4.5), box "B" (layer 2, face at 7.5), body "C" (layer 3, a sphere, surface at 10.5).
class QueriesTest : public PhysicsScene {
  protected:
    // A is created before T although T is nearer to the origin. The overlap test relies on this to
    // tell world order from order by distance.
    void SetUp() override {
        SceneObject& a = world.create_object("A");
        a.transform().set_position({0, 0, 5});
        a.add_component<BoxCollider>();
        SceneObject& t = world.create_object("T");
        t.set_layer(1);
        t.transform().set_position({0, 0, 3});
        auto& ts = t.add_component<SphereCollider>();
        ts.set_radius(1);
        ts.set_trigger(true);
        SceneObject& b = world.create_object("B");
        b.set_layer(2);
        b.transform().set_position({0, 0, 8});
        b.add_component<BoxCollider>();
        SceneObject& c = make_ball({0, 0, 11}, 0.5f, "C");
        c.set_layer(3);
        // Without this, C would fall off the z axis while steps run, and casts along that axis
        // would miss it.
        c.get_component<RigidBody>()->set_use_gravity(false);
        // Queries see the poses of the last step or sync, not the live transforms, so one step is
        // run to bring the scene into the simulation.
        run_steps(1);
    }
    static LayerMask layers(std::initializer_list<int> list) {
        LayerMask m;
        for (int l : list) m.bits |= 1u << l;
        return m;
    }
};

// One row is cast along +z three times, as a ray, a sphere and a box, so its expectations have to
// hold for all three.
struct CastCase {
    const char* what;
    Vec3 origin;
    LayerMask mask;
    QueryTriggers triggers;
    float max_distance;
    const char* expected;  // object name, or "" for no hit
    // Counted from the row's origin, not from world z: a start at z 3 with A's face at 4.5 gives
    // 1.5.
    float ray_distance;    // a ray's distance; casts of radius / half size 0.25 stop 0.25 earlier
};

const LayerMask all = LayerMask::everything();
// The limit of 4.0 in the "too short" row also holds for the thick casts: their front gets to
// 4.25, still short of A's face at 4.5. The last two rows start inside a collider, which is passed
// over, so the next one along the line is expected: 7.5 - 5 = 2.5 from inside A to B.
const CastCase k_cast_cases[] = {
    {"everything, triggers hit", {0, 0, 0}, all, QueryTriggers::collide, k_max_query_distance, "T", 2.0f},
    {"everything, triggers ignored", {0, 0, 0}, all, QueryTriggers::ignore, k_max_query_distance, "A", 4.5f},
    {"layer 2 only",
     {0, 0, 0},
     LayerMask::of_layer(2),
     QueryTriggers::collide,
     k_max_query_distance,
     "B",
     7.5f},
    {"layer 3: a body",
     {0, 0, 0},
     LayerMask::of_layer(3),
     QueryTriggers::collide,
     k_max_query_distance,
     "C",
     10.5f},
    {"a layer nobody is on",
     {0, 0, 0},
     LayerMask::of_layer(4),
     QueryTriggers::collide,
     k_max_query_distance,
     "",
     0},
    {"too short", {0, 0, 0}, all, QueryTriggers::ignore, 4.0f, "", 0},
    {"only a trigger's layer, triggers ignored",
     {0, 0, 0},
     LayerMask::of_layer(1),
     QueryTriggers::ignore,
     k_max_query_distance,
     "",
     0},
    {"starting inside the trigger ignores it",
     {0, 0, 3},
     all,
     QueryTriggers::collide,
     k_max_query_distance,
     "A",
     1.5f},
    {"starting inside a solid box ignores it",
     {0, 0, 5},
     all,
     QueryTriggers::collide,
     k_max_query_distance,
     "B",
     2.5f},
};

}  // namespace

TEST_F(QueriesTest, CastsObeyMasksTriggersAndDistance) {
    enum class Kind { ray, sphere, box };
    for (Kind kind : {Kind::ray, Kind::sphere, Kind::box}) {
        for (const CastCase& c : k_cast_cases) {
            // A new hit for each cast keeps the result of an earlier one from satisfying the
            // checks below.
            RaycastHit hit;
            bool got = false;
            // How far the front of the cast shape runs ahead of its centre. It stays 0 for a ray,
            // which has no thickness.
            float shorten = 0;
            switch (kind) {
                case Kind::ray:
                    got = physics().raycast(c.origin, {0, 0, 1}, hit, c.max_distance, c.mask, c.triggers);
                    break;
                case Kind::sphere:
                    got = physics().sphere_cast(c.origin, 0.25f, {0, 0, 1}, hit, c.max_distance, c.mask,
                                                c.triggers);
                    shorten = 0.25f;
                    break;
                case Kind::box:
                    // The size is given as half extents, so this box is 0.5 wide and its front
                    // face leads its centre by 0.25, just as the sphere's surface does. The
                    // orientation comes before the maximum distance in the argument list.
                    got = physics().box_cast(c.origin, {0.25f, 0.25f, 0.25f}, {0, 0, 1}, hit, Quat{},
                                             c.max_distance, c.mask, c.triggers);
                    shorten = 0.25f;
                    break;
            }
            const std::string label = std::string(kind == Kind::ray      ? "ray: "
                                                  : kind == Kind::sphere ? "sphere: "
                                                                         : "box: ") +
                                      c.what;
            // Rows that expect no hit end here, since there is no object, distance or normal to
            // compare.
            if (std::string(c.expected).empty()) {
                EXPECT_FALSE(got) << label;
                continue;
            }
            // Must be fatal, because hit.object() is dereferenced next.
            ASSERT_TRUE(got) << label;
            EXPECT_EQ(hit.object()->name(), c.expected) << label;
            // Distance is the way travelled by the centre of the shape: against A at 4.5 a ray
            // reports 4.5, the sphere and the box 4.25.
            EXPECT_NEAR(hit.distance, c.ray_distance - shorten, 2e-3f) << label;
            // The contact point, unlike the distance, is the same for all three kinds, so nothing
            // is subtracted here.
            EXPECT_NEAR(hit.point.z, c.origin.z + c.ray_distance, 2e-3f)
                << label << ": the point lies on the surface";
            // The normal points out of the surface that was hit, against the direction of the
            // cast.
            EXPECT_TRUE(approx_equal(hit.normal, Vec3::back(), 1e-3f)) << label;
            // C is the only object in this scene with a RigidBody. Hits on the plain colliders
            // must leave the pointer null.
            EXPECT_EQ(hit.rigidbody != nullptr, std::string(c.expected) == "C") << label;
        }
    }
}

TEST_F(QueriesTest, ZeroDirectionOrDistanceNeverHits) {
    RaycastHit hit;
    // A zero vector gives no direction to cast along, so the call has to report a miss even though
    // colliders lie ahead on the z axis.
    EXPECT_FALSE(physics().raycast({0, 0, 0}, Vec3{}, hit));
    EXPECT_FALSE(physics().raycast({0, 0, 0}, {0, 0, 1}, hit, 0.0f));
    EXPECT_FALSE(physics().sphere_cast({0, 0, 0}, 0.5f, Vec3{}, hit));
    EXPECT_FALSE(physics().box_cast({0, 0, 0}, {1, 1, 1}, {0, 0, 1}, hit, Quat{}, 0.0f));
    // Only the direction of the vector counts. If its length scaled the reach, 0.001 would shorten
    // the cast a thousandfold.
    EXPECT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 0.001f}, hit)) << "any length of direction will do";
}

TEST_F(QueriesTest, BoxCastsAreTurnedByTheirOrientation) {
    RaycastHit hit;
    // A thin box, long along z, swept along +x towards A (whose face is at x = −0.5).
    ASSERT_TRUE(physics().box_cast({-5, 0, 5}, {0.1f, 0.1f, 2}, {1, 0, 0}, hit, Quat{}, k_max_query_distance,
                                   all, QueryTriggers::ignore));
    // The centre starts at x -5 and the face is at -0.5, a gap of 4.5; the box's half thickness of
    // 0.1 leaves 4.4.
    EXPECT_NEAR(hit.distance, 4.4f, 2e-3f);
    // The same sweep with the default arguments, which leave the box unturned and let triggers be
    // hit.
    ASSERT_TRUE(physics().box_cast({-5, 0, 5}, {0.1f, 0.1f, 2}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.object()->name(), "T") << "its end at z 3 reaches the trigger sphere first";
    // The box spans z 3 to 7, so its end passes through the middle of T, whose surface there is at
    // x -1: 4 - 0.1 = 3.9.
    EXPECT_NEAR(hit.distance, 3.9f, 2e-3f);
    ASSERT_TRUE(physics().box_cast({-5, 0, 5}, {0.1f, 0.1f, 2}, {1, 0, 0}, hit, Quat::from_euler(0, 90, 0)));
    // The half length of 2 now points along x: 4.5 - 2 = 2.5. Across z the box covers only 4.9 to
    // 5.1, clear of T, which ends at z 4, so triggers need not be ignored.
    EXPECT_NEAR(hit.distance, 2.5f, 2e-3f) << "turned 90° about y, the box is long along x";
}

TEST_F(QueriesTest, SphereOverlapsListCollidersInWorldOrder) {
    std::vector<Collider*> found;
    // The query sphere lies wholly inside T and still finds it. Overlaps count containment,
    // whereas casts pass over a collider they start in.
    EXPECT_EQ(physics().overlap_sphere({0, 0, 3}, 0.5f, found), 1);
    EXPECT_EQ(found.at(0)->object().name(), "T");
    EXPECT_EQ(physics().overlap_sphere({0, 0, 3}, 0.5f, found, all, QueryTriggers::ignore), 0);
    // The list is emptied by each query, even one that finds nothing, so T from the call before is
    // gone.
    EXPECT_TRUE(found.empty());
    // The sphere covers z 3 to 5 and so meets both T, which ends at 4, and A, which begins at 4.5.
    ASSERT_EQ(physics().overlap_sphere({0, 0, 4}, 1.0f, found), 2);
    EXPECT_EQ(found[0]->object().name(), "A");
    EXPECT_EQ(found[1]->object().name(), "T");
    EXPECT_EQ(physics().overlap_sphere({0, 0, 4}, 1.0f, found, LayerMask::of_layer(0)), 1);
    // C ends at z 11.5 and the sphere begins at 11.2, so they overlap; C is on layer 3, which the
    // next call masks out.
    EXPECT_TRUE(physics().check_sphere({0, 0, 11.4f}, 0.2f));
    EXPECT_FALSE(physics().check_sphere({0, 0, 11.4f}, 0.2f, LayerMask::of_layer(0)));
    EXPECT_FALSE(physics().check_sphere({0, 5, 0}, 1.0f));
}

TEST_F(QueriesTest, CompoundBodiesAreFilteredPerCollider) {
    SceneObject& body = world.create_object("body");
    body.set_layer(5);
    // Far from the row of objects built in SetUp, so that nothing else lies on the paths cast
    // here.
    body.transform().set_position({100, 0, 0});
    body.add_component<SphereCollider>();
    SceneObject& tail = world.create_object("tail", &body.transform());
    tail.set_layer(6);
    tail.transform().set_local_position({0, 0, 2});
    tail.add_component<BoxCollider>();
    // One body on the parent takes in the colliders of both objects. Each collider still keeps the
    // layer and identity of its own object, which the checks below depend on.
    auto& rb = body.add_component<RigidBody>();
    rb.set_use_gravity(false);
    run_steps(1);
    RaycastHit hit;
    ASSERT_TRUE(physics().raycast({100, 0, -5}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.object()->name(), "body");
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    ASSERT_TRUE(
        physics().raycast({100, 0, -5}, {0, 0, 1}, hit, k_max_query_distance, LayerMask::of_layer(6)));
    EXPECT_EQ(hit.object()->name(), "tail") << "the sphere on layer 5 is passed";
    // The tail's box is centred at z 2 with its face at 1.5, and the ray starts at -5: 6.5.
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
    // The hit names the child as its object but the parent's body as its rigidbody.
    EXPECT_EQ(hit.rigidbody, &rb);
    ASSERT_TRUE(physics().sphere_cast({100, 0, -5}, 0.1f, {0, 0, 1}, hit, k_max_query_distance,
                                      LayerMask::of_layer(6)));
    EXPECT_EQ(hit.object()->name(), "tail");
    std::vector<Collider*> found;
    // The sphere covers z 0.4 to 1.6, reaching 0.1 into the parent's sphere (up to 0.5) and 0.1
    // into the tail's box (from 1.5).
    EXPECT_EQ(physics().overlap_sphere({100, 0, 1}, 0.6f, found), 2);
    EXPECT_EQ(physics().overlap_sphere({100, 0, 1}, 0.6f, found, LayerMask::of_layer(6)), 1);
    EXPECT_EQ(found.at(0)->object().name(), "tail");
}

TEST_F(QueriesTest, QueriesFollowMovedCollidersAfterSync) {
    SceneObject& a = *world.find_object("A");
    a.transform().set_position({0, 0, 20});
    RaycastHit hit;
    // A is alone on layer 0, so the mask keeps T and B, which lie on the same line, from being hit
    // instead.
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, hit, k_max_query_distance, LayerMask::of_layer(0)));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f) << "until the next step (or a sync) the world is as it was";
    // Takes the moved transforms over into the simulation without running a step, so the next cast
    // meets A's face at 20 - 0.5 = 19.5.
    physics().sync_transforms();
    ASSERT_TRUE(physics().raycast({0, 0, 0}, {0, 0, 1}, hit, k_max_query_distance, LayerMask::of_layer(0)));
    EXPECT_NEAR(hit.distance, 19.5f, 1e-3f);
}

TEST_F(QueriesTest, MeshTrianglesAreHitFromTheirFrontOnly) {
    SceneObject& ground = world.create_object("ground");
    ground.transform().set_position({0, -10, 0});
    ground.set_layer(7);
    // Position and layer are set before the collider is added. No step or sync follows, so the
    // mesh must already be in its place for the first cast.
    ASSERT_TRUE(ground.add_component<MeshCollider>().set_builtin_mesh("builtin:Plane"));
    RaycastHit hit;
    const LayerMask m = LayerMask::of_layer(7);
    ASSERT_TRUE(physics().raycast({1, -5, 1}, {0, -1, 0}, hit, 100, m));
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
    EXPECT_TRUE(approx_equal(hit.normal, Vec3::up(), 1e-4f));
    // The plane is 5 above the start and well within the limit of 100, so only the side it faces
    // can make this a miss.
    EXPECT_FALSE(physics().raycast({1, -15, 1}, {0, 1, 0}, hit, 100, m)) << "from below, through the back";
    // Half the width is 5, so x 6 falls beside the plane.
    EXPECT_FALSE(physics().raycast({6, -5, 1}, {0, -1, 0}, hit, 100, m)) << "the plane is 10 wide";
}
