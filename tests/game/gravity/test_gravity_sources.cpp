// The pull of planes, spheres and boxes, with the numbers of their edge cases as tables, and
// their validation rules (on load and on edit).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/gravity/custom_gravity.hpp"
#include "game/gravity/gravity_box.hpp"
#include "game/gravity/gravity_controller.hpp"
#include "game/gravity/gravity_plane.hpp"
#include "game/gravity/gravity_sphere.hpp"
#include "game/gravity/register_gravity_types.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene_loader.hpp"
#include "platform/core/world.hpp"

using namespace fr;
using namespace fr::game;

namespace {

// The expected falloff factor where a band has no width: it is 1 / width, and 1 / 0 is infinity in
// floating point.
constexpr float k_inf = std::numeric_limits<float>::infinity();

// The default tolerance suits results that come straight from the formulas; tests with rounded
// inputs pass a wider one.
void expect_vec(Vec3 actual, Vec3 expected, const std::string& what, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// The sources are asked directly through GetGravity, so the world is never stepped here. It only
// owns the objects and gives them their transforms.
class GravitySourcesTest : public ::testing::Test {
  protected:
    // Places the object before adding the component, so the source is already at its final
    // position when it is created. The world owns the result, and the reference is good as long as
    // the fixture lives.
    template <class T>
    T& source(Vec3 at = {}) {
        SceneObject& o = world.create_object("source");
        o.transform().set_position(at);
        return o.add_component<T>();
    }
    World world;
};

}  // namespace

TEST_F(GravitySourcesTest, PlanePullsWithFullStrengthUpToItsRangeAndEverywhereBelow) {
    // Raised to y = 2, so the heights in the table only work if they are measured from the plane
    // and not from the world's origin.
    auto& plane = source<GravityPlane>({0, 2, 0});
    struct Case {
        float height;  // above the plane
        Vec3 pull;
    } cases[] = {
        {0.0f, {0, -9.81f, 0}},
        {1.0f, {0, -9.81f, 0}},  // exactly at the range: full
        {1.001f, {0, 0, 0}},     // just above it: none
        {-100.0f, {0, -9.81f, 0}},
    };
    // The x and z offsets make no difference: the plane is endless sideways and only the height
    // along its up direction counts.
    for (const Case& c : cases)
        expect_vec(plane.GetGravity({3, 2 + c.height, -4}), c.pull, "height " + std::to_string(c.height));
    // Turned +90° about z, the plane's up is world −x.
    plane.transform().set_euler_angles({0, 0, 90});
    // Up is now -x, so x = -0.5 is a height of 0.5, within the default range of 1, and the pull is
    // against up, towards +x.
    expect_vec(plane.GetGravity({-0.5f, 2, 0}), {9.81f, 0, 0}, "turned plane");
    expect_vec(plane.GetGravity({-1.5f, 2, 0}), {0, 0, 0}, "turned plane, out of range");
}

TEST_F(GravitySourcesTest, SphereWithDefaultsPullsTowardsItsCentreInItsShell) {
    auto& sphere = source<GravitySphere>({1, 1, 1});
    // Factor = 1 / band width: 1 / (5 - 1) = 0.25 inside and 1 / (15 - 10) = 0.2 outside. No
    // validate() call comes before this, so creation alone has to set them.
    EXPECT_FLOAT_EQ(sphere.innerFalloffFactor, 0.25f) << "derived from creation on";
    EXPECT_FLOAT_EQ(sphere.outerFalloffFactor, 0.2f);
    struct Case {
        float distance;
        float magnitude;
    } cases[] = {
        {0.5f, 0},                             // inside the inner falloff radius
        {1.0f, 0},                             // the inner band starts from 0
        {3.0f, 9.81f * (1 - (5 - 3) / 4.0f)},  // 4.905
        {7.0f, 9.81f},                         // full-strength shell
        {12.0f, 9.81f * (1 - 2 / 5.0f)},       // 5.886
        {15.0f, 0},
        {15.1f, 0},
    };
    for (const Case& c : cases) {
        // Each point lies on the -z side of the centre, so a pull towards the centre is positive
        // z. The centre is away from the origin to show that distances are taken from the object.
        Vec3 at = Vec3{1, 1, 1} + Vec3{0, 0, -c.distance};
        expect_vec(sphere.GetGravity(at), Vec3{0, 0, c.magnitude}, "distance " + std::to_string(c.distance));
    }
    // The same two distances, 3 and 12, as plain numbers: 9.81 × 0.5 and 9.81 × 0.6. They hold the
    // table to fixed results in case its formulas are edited.
    EXPECT_NEAR(sphere.GetGravity({1, 1, -2}).z, 4.905f, 1e-4);
    EXPECT_NEAR(sphere.GetGravity({1, 1, -11}).z, 5.886f, 1e-4);
}

TEST_F(GravitySourcesTest, SphereCentreWithoutAnInnerFalloffRadiusHasNoPull) {
    auto& sphere = source<GravitySphere>();
    // With radius 0 the centre is no longer cut off by the inner falloff radius. The direction to
    // the centre has length 0 there, and dividing by it would give NaN, so the exact comparison
    // below matters.
    sphere.innerFalloffRadius = 0;
    // Setting a field doesn't update the factors. validate() derives the inner one anew as 1 / (5
    // - 0) = 0.2, which gives 1 - (5 - 2.5) × 0.2 = 0.5 at distance 2.5.
    sphere.validate();
    EXPECT_EQ(sphere.GetGravity({0, 0, 0}), Vec3{});
    expect_vec(sphere.GetGravity({0, 2.5f, 0}), {0, -9.81f * 0.5f, 0}, "half way into the inner band");
}

TEST_F(GravitySourcesTest, SphereValidationOrdersTheRadii) {
    // The radii are put in order from the inside out, and an outer one gives way to an inner one.
    // Row 2: inner 20 lifts outer from 10 to 20, which lifts outer falloff from 15 to 20; the
    // factors are 1 / (20 - 1) and 1 / 0. Row 3: the negative radii become 0 first, then outer
    // falloff 2 rises to 3.
    struct Case {
        float inner_falloff, inner, outer, outer_falloff;          // as given
        float e_inner_falloff, e_inner, e_outer, e_outer_falloff;  // after validation
        float inner_factor, outer_factor;
    } cases[] = {
        {1, 5, 10, 15, 1, 5, 10, 15, 0.25f, 0.2f},
        {1, 20, 10, 15, 1, 20, 20, 20, 1 / 19.0f, k_inf},
        {-2, -1, 3, 2, 0, 0, 3, 3, k_inf, k_inf},
    };
    for (const Case& c : cases) {
        auto& s = source<GravitySphere>();
        s.innerFalloffRadius = c.inner_falloff;
        s.innerRadius = c.inner;
        s.outerRadius = c.outer;
        s.outerFalloffRadius = c.outer_falloff;
        s.validate();
        EXPECT_EQ(s.innerFalloffRadius, c.e_inner_falloff);
        EXPECT_EQ(s.innerRadius, c.e_inner);
        EXPECT_EQ(s.outerRadius, c.e_outer);
        EXPECT_EQ(s.outerFalloffRadius, c.e_outer_falloff);
        EXPECT_FLOAT_EQ(s.innerFalloffFactor, c.inner_factor);
        EXPECT_FLOAT_EQ(s.outerFalloffFactor, c.outer_factor);
    }
    // The outer band of zero width: full strength up to 20, nothing beyond.
    auto& s = source<GravitySphere>();
    s.innerRadius = 20;
    s.outerRadius = 10;
    s.outerFalloffRadius = 15;
    s.validate();
    // At exactly 20 the falloff must not be computed at all: the distance into the band is 0 and
    // the factor infinite, and their product would be NaN.
    EXPECT_NEAR(s.GetGravity({0, -20, 0}).y, 9.81f, 1e-4);
    EXPECT_EQ(s.GetGravity({0, -20.01f, 0}), Vec3{});
}

TEST_F(GravitySourcesTest, BoxPullsFromOutsideTowardsItsSurface) {
    auto& box = source<GravityBox>({10, 0, 0});
    box.outerDistance = 1;
    box.outerFalloffDistance = 2;
    // Needed after setting the distances, since it derives the outer factor used in the falloff
    // band: 1 / (2 - 1) = 1.
    box.validate();
    // At an edge the pull is diagonal with full strength, so each of its two components is 9.81 /
    // √2 ≈ 6.94.
    const float edge = 9.81f / std::sqrt(2.0f);
    // The box reaches 1 from its centre on each axis, and the distance is taken to the nearest
    // point of its surface. Edge row: √(0.5² + 0.5²) ≈ 0.71, within 1, so full pull. Band row: 2.5
    // is 1.5 away, so 1 - (1.5 - 1) × 1 = 0.5. Corner row: 0.866 × √3 ≈ 1.5, the same half
    // strength.
    struct Case {
        const char* what;
        Vec3 local;
        Vec3 pull;
    } cases[] = {
        {"0.5 beyond +y", {0, 1.5f, 0}, {0, -9.81f, 0}},
        {"0.5 beyond −x", {-1.5f, 0.3f, 0.2f}, {9.81f, 0, 0}},
        {"towards the edge", {1.5f, 1.5f, 0}, {-edge, -edge, 0}},
        {"in the falloff band", {0, 0, 2.5f}, {0, 0, -9.81f * 0.5f}},
        {"towards a corner, 1.5 away",
         {1 + 0.866f, 1 + 0.866f, 1 + 0.866f},
         Vec3{-1, -1, -1}.normalized() * (9.81f * 0.5f)},
        {"3 beyond a face", {0, 4, 0}, {0, 0, 0}},
        {"exactly on the falloff limit", {0, 3, 0}, {0, 0, 0}},
    };
    // The corner's 0.866 is rounded, and that error alone is larger than the default tolerance.
    for (const Case& c : cases) expect_vec(box.GetGravity(Vec3{10, 0, 0} + c.local), c.pull, c.what, 2e-3f);
}

TEST_F(GravitySourcesTest, BoxPullsFromInsideAwayFromTheNearestFace) {
    auto& box = source<GravityBox>();
    box.innerDistance = 0.2f;
    box.innerFalloffDistance = 0.5f;
    box.validate();
    // Only the nearest face pulls, with factor 1 / (0.5 - 0.2). At 0.6 the face is 0.4 away: 1 -
    // 0.2 / 0.3 = 1/3 of 9.81. The centre is 1 away from every face, past the falloff of 0.5. The
    // last two rows fix the order for ties, so that the pull at such a point is along one definite
    // axis.
    struct Case {
        const char* what;
        Vec3 local;
        Vec3 pull;
    } cases[] = {
        {"0.1 from +x", {0.9f, 0, 0}, {-9.81f, 0, 0}},
        {"0.1 from −x", {-0.9f, 0, 0}, {9.81f, 0, 0}},
        {"0.4 from +x", {0.6f, 0, 0}, {-9.81f * (1 - 0.2f / 0.3f), 0, 0}},  // ≈ −3.27
        {"the centre", {0, 0, 0}, {0, 0, 0}},
        {"equal on x and y: y wins", {0.7f, -0.7f, 0}, {0, 9.81f * (1 - 0.1f / 0.3f), 0}},
        {"equal on all three: z wins", {0.85f, 0.85f, 0.85f}, {0, 0, -9.81f}},
    };
    for (const Case& c : cases) expect_vec(box.GetGravity(c.local), c.pull, c.what, 2e-3f);
    EXPECT_NEAR(box.GetGravity({0.6f, 0, 0}).x, -3.27f, 1e-2);
}

TEST_F(GravitySourcesTest, BoxWithDefaultsPullsOnlyExactlyOnAFace) {
    // The four distances are 0 by default, so both bands have no width and both factors are
    // infinite. On the face the distance is 0 and the pull has to be full without using them.
    auto& box = source<GravityBox>();
    expect_vec(box.GetGravity({0, 1, 0}), {0, -9.81f, 0}, "on the +y face");
    expect_vec(box.GetGravity({0, 0.999f, 0}), {0, 0, 0}, "just inside");
    expect_vec(box.GetGravity({0, 1.001f, 0}), {0, 0, 0}, "just outside");
}

TEST_F(GravitySourcesTest, BoxIsTurnedWithItsObjectAndIgnoresItsScale) {
    auto& box = source<GravityBox>({0, 5, 0});
    box.outerDistance = 1;
    box.outerFalloffDistance = 2;
    box.validate();
    // If the scale counted, the faces would be 10 away from the centre and both points below would
    // lie deep inside the box.
    box.transform().set_local_scale({10, 10, 10});
    box.transform().set_euler_angles({0, 0, 90});  // local +y is world −x
    // 1.5 along local +y is 0.5 past the face, within outerDistance, so the full pull points back
    // towards the centre.
    expect_vec(box.GetGravity({-1.5f, 5, 0}), {9.81f, 0, 0}, "0.5 beyond the local +y face");
    expect_vec(box.GetGravity({0, 6.5f, 0}), {0, -9.81f, 0},
               "0.5 beyond the local −x face, which now faces up");
}

TEST_F(GravitySourcesTest, BoxValidationClampsAndOrdersTheDistances) {
    // Inner distances can't exceed the smallest boundary, and a falloff can't be less than its
    // distance. Row 2: boundary -1 becomes 0, which forces both inner distances to 0. Row 3: the
    // smallest boundary is 1, so falloff 2 drops to 1 and the factor is 1 / (1 - 0.5) = 2. Row 4:
    // the falloffs rise to 0.6 and 2. Row 5: 1 / (3 - 1) = 0.5.
    struct Case {
        Vec3 boundary;
        float inner, inner_falloff, outer, outer_falloff;
        Vec3 e_boundary;
        float e_inner, e_inner_falloff, e_outer, e_outer_falloff, inner_factor, outer_factor;
    } cases[] = {
        {{1, 1, 1}, 0, 0, 0, 0, {1, 1, 1}, 0, 0, 0, 0, k_inf, k_inf},
        {{-1, 2, 3}, 0.5f, 1, 0, 0, {0, 2, 3}, 0, 0, 0, 0, k_inf, k_inf},
        {{1, 2, 3}, 0.5f, 2, 0, 0, {1, 2, 3}, 0.5f, 1, 0, 0, 2, k_inf},
        {{1, 1, 1}, 0.6f, 0.3f, 2, 1, {1, 1, 1}, 0.6f, 0.6f, 2, 2, k_inf, k_inf},
        {{1, 1, 1}, 0, 0, 1, 3, {1, 1, 1}, 0, 0, 1, 3, k_inf, 0.5f},
    };
    for (const Case& c : cases) {
        auto& b = source<GravityBox>();
        b.boundaryDistance = c.boundary;
        b.innerDistance = c.inner;
        b.innerFalloffDistance = c.inner_falloff;
        b.outerDistance = c.outer;
        b.outerFalloffDistance = c.outer_falloff;
        b.validate();
        EXPECT_EQ(b.boundaryDistance, c.e_boundary);
        EXPECT_FLOAT_EQ(b.innerDistance, c.e_inner);
        EXPECT_FLOAT_EQ(b.innerFalloffDistance, c.e_inner_falloff);
        EXPECT_FLOAT_EQ(b.outerDistance, c.e_outer);
        EXPECT_FLOAT_EQ(b.outerFalloffDistance, c.e_outer_falloff);
        // Two infinities of the same sign compare as equal here, so the rows with bands of no
        // width need no special handling.
        EXPECT_FLOAT_EQ(b.innerFalloffFactor, c.inner_factor);
        EXPECT_FLOAT_EQ(b.outerFalloffFactor, c.outer_factor);
    }
}

TEST_F(GravitySourcesTest, LevelDataIsValidatedOnLoadWithTheEditorsMinimums) {
    TypeRegistry registry;
    register_gravity_types(registry);
    log::LogCapture capture;
    std::string error;
    // Mixes two kinds of rule: single values below their minimum, which are clamped with a
    // warning, and values that are fine alone but clash with another field, such as outerRadius 10
    // under innerRadius 20.
    auto scene = load_scene_text(world, R"({"objects": [
        {"name": "Planet", "components": [{"type": "GravitySphere", "innerRadius": 20, "outerRadius": 10,
                                           "outerFalloffRadius": 15}]},
        {"name": "Crate", "components": [{"type": "GravityBox", "boundaryDistance": [-1, 2, 3],
                                          "innerDistance": 0.5, "outerDistance": -2}]},
        {"name": "Ground", "components": [{"type": "GravityPlane", "range": -1}]},
        {"name": "Setup", "components": [{"type": "GravityController", "gravity": 5}]}
    ]})",
                                 "gravity.json", registry, SceneLoadOptions{}, error);
    // Has to stop the test on failure, because the scene is dereferenced right after.
    ASSERT_TRUE(scene) << error;
    world.attach_loaded(std::move(scene->objects));
    auto* planet = world.find_object("Planet")->get_component<GravitySphere>();
    EXPECT_EQ(planet->outerRadius, 20.0f);
    EXPECT_EQ(planet->outerFalloffRadius, 20.0f);
    auto* crate = world.find_object("Crate")->get_component<GravityBox>();
    EXPECT_EQ(crate->boundaryDistance, (Vec3{0, 2, 3}));
    // The 0.5 in the level is a valid value by itself. It becomes 0 because the clamped boundary
    // leaves no room inside the box on x.
    EXPECT_EQ(crate->innerDistance, 0.0f);
    EXPECT_EQ(crate->outerDistance, 0.0f);
    EXPECT_TRUE(capture.contains(
        "GravityBox on 'Crate': outerDistance -2 is outside the editor's range 0 or more; 0 is used"));
    EXPECT_EQ(world.find_object("Ground")->get_component<GravityPlane>()->range, 0.0f);
    EXPECT_TRUE(capture.contains(
        "GravityPlane on 'Ground': range -1 is outside the editor's range 0 or more; 0 is used"));
    EXPECT_EQ(world.find_object("Setup")->get_component<GravityController>()->gravity, 5.0f);
    // The sphere, box and plane are counted and the GravityController isn't. The list isn't
    // reached through a World, so the exact count also needs the sources of earlier tests to be
    // gone from it.
    EXPECT_EQ(CustomGravity::sources().size(), 3u);
}
