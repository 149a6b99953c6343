// The renderer on a real GL ES 3.0 context (offscreen): sky, lit primitives where the camera
// puts them, texture offsets, transparency, culling masks, camera order and draw-call counts.

#include <gtest/gtest.h>

#include "gl_fixture.hpp"
#include "platform/anim/particle_effect.hpp"
#include "platform/core/run_context.hpp"
#include "platform/core/world.hpp"
#include "platform/render/blob_shadow.hpp"
#include "platform/render/light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/view/camera.hpp"

using namespace fr;
using namespace fr::render;
using namespace fr::view;
using fr::test::pixel;
using fr::test::Rgba;

namespace {

// Each test gets a fixture of its own, so objects, scene settings and shadow probes left in
// `world` never reach the next test. A test fills `world`, captures it through `view`, then checks
// pixels of the returned image and the counters of `last_frame()`, which belong to the latest
// capture; counters must therefore be read before capturing again.
class RendererTest : public ::testing::Test {
  protected:
    // Set before a test body runs, because the tests name sky materials and textures by paths
    // relative to this directory.
    RendererTest() { world.run().set_assets_dir(FR_SOURCE_DIR "/tests/fixtures/render"); }
    ~RendererTest() override {}

    // Clears to opaque black, so a pixel nothing was drawn on reads (0, 0, 0). With the default
    // angles the camera looks along +z, which is why the tests stand it at negative z. The
    // returned reference is kept and changed while further objects are added.
    Camera& add_camera(Vec3 position, Vec3 euler = {0, 0, 0}) {
        auto& o = world.create_object("Main Camera");
        o.set_tag("MainCamera");
        o.transform().set_position(position);
        o.transform().set_euler_angles(euler);
        auto& c = o.add_component<Camera>();
        c.clear_flags = ClearFlags::solid_color;
        c.background_color = {0, 0, 0, 1};
        return c;
    }
    // Unlit unless asked otherwise, so the pixel shows the material's colour itself and can be
    // compared with plain numbers; a lit mesh would also depend on the scene's light.
    MeshRenderer& add_mesh(const char* name, PrimitiveMesh mesh, Vec3 position, Color color,
                           bool lit = false) {
        auto& o = world.create_object(name);
        o.transform().set_position(position);
        auto& r = o.add_component<MeshRenderer>();
        r.mesh = mesh;
        r.inline_material.color = color;
        r.inline_material.lit = lit;
        // Runs after the fields are filled in. A test that changes the material afterwards, as the
        // glass one does with its blend mode, calls it again.
        r.validate();
        return r;
    }
    World world;
};

// The tolerance is inclusive and applies to each colour channel on its own: with the default 8, a
// red of 247 passes for 255 and 246 does not. Alpha is not compared.
bool near(Rgba p, int r, int g, int b, int tol = 8) {
    return std::abs(p.r - r) <= tol && std::abs(p.g - g) <= tol && std::abs(p.b - b) <= tol;
}

}  // namespace

// The expected positions come from the camera's own projection, so the test holds the renderer and
// `world_to_screen_point` to the same mapping, including which way y runs.
TEST_F(RendererTest, ObjectsAppearWhereTheCameraProjectsThem) {
    FR_REQUIRE_GL(view);
    Camera& cam = add_camera({0, 0, -10});
    add_mesh("red", PrimitiveMesh::sphere, {-2, 3, 0}, {1, 0, 0, 1});
    add_mesh("green", PrimitiveMesh::box, {2, -3, 0}, {0, 1, 0, 1});
    Image img = view->capture(world);
    // The fixed coordinates in these tests, such as the centre (270, 480), rely on this size, so a
    // mismatch ends the test before any pixel is read.
    ASSERT_EQ(img.width, 540);
    ASSERT_EQ(img.height, 960);
    Vec3 red = cam.world_to_screen_point({-2, 3, 0});
    Vec3 green = cam.world_to_screen_point({2, -3, 0});
    EXPECT_TRUE(near(pixel(img, static_cast<int>(red.x), static_cast<int>(red.y)), 255, 0, 0));
    EXPECT_TRUE(near(pixel(img, static_cast<int>(green.x), static_cast<int>(green.y)), 0, 255, 0));
    EXPECT_TRUE(near(pixel(img, 270, 480), 0, 0, 0)) << "the background between them";
    // The box is large on screen for its 12 triangles: its depth first, then lit; the sphere, a
    // unit ball of 1024 triangles 10 m away, is only lit (depth_prepass.hpp).
    EXPECT_EQ(view->renderer().last_frame().draw_calls, 3);
    EXPECT_EQ(view->renderer().last_frame().prepass_batches, 1);
    // A depth pass adds a draw call but no mesh: two meshes and one prepass batch give the three
    // calls.
    EXPECT_EQ(view->renderer().last_frame().meshes, 2);
}

TEST_F(RendererTest, LightFallsOnTheSideFacingIt) {
    FR_REQUIRE_GL(view);
    Camera& cam = add_camera({0, 0, -6});
    add_mesh("ball", PrimitiveMesh::sphere, {0, 0, 0}, {1, 1, 1, 1}, true)
        .transform()
        .set_local_scale({3, 3, 3});
    auto& sun = world.create_object("sun");
    sun.transform().set_forward({-1, 0, 0});  // shines towards −x: lights the ball's +x side
    sun.add_component<Light>().color = {1, 1, 1, 1};
    world.create_object("settings").add_component<RenderSettings>().ambient_light = {0.1f, 0.1f, 0.1f, 1};
    Image img = view->capture(world);
    // The two sample points mirror each other in x and are equally far from the camera, so a
    // difference in brightness can only come from the light's direction.
    Vec3 lit = cam.world_to_screen_point({1.2f, 0, -0.5f});
    Vec3 dark = cam.world_to_screen_point({-1.2f, 0, -0.5f});
    Rgba a = pixel(img, static_cast<int>(lit.x), static_cast<int>(lit.y));
    Rgba b = pixel(img, static_cast<int>(dark.x), static_cast<int>(dark.y));
    EXPECT_GT(a.r, 180);
    // The bounds bracket the ambient term alone: 0.1 of 255 is about 26, above 10 and below 60.
    EXPECT_LT(b.r, 60);
    EXPECT_GT(b.r, 10) << "ambient light keeps the far side visible";
}

TEST_F(RendererTest, SkyGradientRunsFromBottomToTop) {
    FR_REQUIRE_GL(view);
    // Without any tilt the horizon falls on the middle row, 480. Rows count from the bottom, so
    // 955 is near the top edge and 4 near the bottom.
    Camera& cam = add_camera({0, 0, 0});
    cam.clear_flags = ClearFlags::skybox;
    world.active_scene().sky_material = "materials/Sky.json";  // bottom green, horizon white, top blue
    Image img = view->capture(world);
    Rgba top = pixel(img, 270, 955), middle = pixel(img, 270, 480), bottom = pixel(img, 270, 4);
    // Channels are compared with each other instead of with a fixed colour, because the picture's
    // edge is not straight up or down and the sky there is still partly the horizon's white.
    EXPECT_GT(top.b, top.r + 60);
    EXPECT_GT(bottom.g, bottom.r + 60);
    EXPECT_TRUE(near(middle, 255, 255, 255, 12)) << "the horizon straight ahead";
    EXPECT_EQ(view->renderer().last_frame().draw_calls, 1);

    // The clear flags stay at skybox; only the material is taken away, which is the case that must
    // fall back to the background colour.
    world.active_scene().sky_material.clear();
    cam.background_color = {1, 0, 0, 1};
    img = view->capture(world);
    EXPECT_TRUE(near(pixel(img, 270, 480), 255, 0, 0)) << "no sky material: the background colour";
}

TEST_F(RendererTest, TextureOffsetScrollsTheMainTexture) {
    FR_REQUIRE_GL(view);
    add_camera({0, 0, -1});
    auto& o = world.create_object("screen");
    // A 1 m quad 1 m away: the view (0.65 m wide) sees u from 0.18 to 0.82.
    auto& quad = o.add_component<MeshRenderer>();
    quad.mesh = PrimitiveMesh::quad;
    quad.inline_material.texture.path = "textures/Halves.png";  // left half black, right half white
    quad.inline_material.lit = false;
    quad.validate();
    Image before = view->capture(world);
    // Columns 100 and 440 lie 170 pixels either side of the centre: 170 / 540 × 0.65 ≈ 0.20, so
    // they sample u ≈ 0.30 and 0.70, well away from the seam at 0.5.
    Rgba left = pixel(before, 100, 480), right = pixel(before, 440, 480);
    EXPECT_TRUE(near(left, 0, 0, 0, 30));
    EXPECT_TRUE(near(right, 255, 255, 255, 30));

    // The sampled u moves from 0.30 to 0.80, in the white half, and from 0.70 to 1.20, which wraps
    // round to 0.20 in the black half. The swap therefore also depends on the texture repeating.
    quad.material().set_texture_offset("_MainTex", {0.5f, 0});
    Image after = view->capture(world);
    EXPECT_TRUE(near(pixel(after, 100, 480), 255, 255, 255, 30))
        << "an offset of half the texture swaps the halves";
    EXPECT_TRUE(near(pixel(after, 440, 480), 0, 0, 0, 30));
    // Captured again without setting the offset, so an offset that lasted for one frame only would
    // show up here.
    EXPECT_TRUE(near(pixel(view->capture(world), 440, 480), 0, 0, 0, 30)) << "the offset stays";
}

TEST_F(RendererTest, TransparentMaterialsBlendOverWhatIsBehind) {
    FR_REQUIRE_GL(view);
    add_camera({0, 0, -10});
    add_mesh("back", PrimitiveMesh::box, {0, 0, 2}, {0, 0, 1, 1}).transform().set_local_scale({4, 4, 1});
    auto& glass = add_mesh("glass", PrimitiveMesh::box, {0, 0, 0}, {1, 0, 0, 0.5f});
    glass.inline_material.mode = BlendMode::transparent;
    glass.validate();
    Image img = view->capture(world);
    Rgba p = pixel(img, 270, 480);
    // Half of the red glass over the blue box: 0.5 × 255 ≈ 128 in both channels.
    EXPECT_NEAR(p.r, 128, 10);
    EXPECT_NEAR(p.b, 128, 10);
}

TEST_F(RendererTest, CullingMaskAndCameraDepthDecideWhatEachCameraDraws) {
    FR_REQUIRE_GL(view);
    Camera& back = add_camera({0, 0, -10});
    back.depth = 0;
    back.culling_mask = LayerMask::of_layer(0);
    auto& overlay_obj = world.create_object("overlay");
    // Same place as the first camera, so the centre pixel looks along the same line for both.
    overlay_obj.transform().set_position({0, 0, -10});
    auto& overlay = overlay_obj.add_component<Camera>();
    overlay.depth = 1;
    overlay.clear_flags = ClearFlags::depth;
    overlay.culling_mask = LayerMask::of_layer(5);
    add_mesh("world", PrimitiveMesh::box, {0, 0, 0}, {0, 1, 0, 1}).transform().set_local_scale({6, 6, 1});
    // The marker stands at z = 5, behind the large box at z = 0. It can show only if the overlay
    // camera clears the depth the first camera left.
    auto& marker = add_mesh("marker", PrimitiveMesh::box, {0, 0, 5}, {1, 0, 0, 1});
    marker.object().set_layer(5);
    Image img = view->capture(world);
    EXPECT_TRUE(near(pixel(img, 270, 480), 255, 0, 0)) << "the overlay camera clears depth and draws on top";
    EXPECT_EQ(view->renderer().last_frame().cameras, 2);
    EXPECT_EQ(view->renderer().last_frame().meshes, 2) << "each camera draws only its own layer";

    // With its only mesh disabled the overlay camera adds nothing, and since it clears depth but
    // not colour, the first camera's green remains.
    marker.set_enabled(false);
    img = view->capture(world);
    EXPECT_TRUE(near(pixel(img, 270, 480), 0, 255, 0)) << "a disabled renderer is not drawn";
}

TEST_F(RendererTest, MirroredObjectsAreStillDrawnFromOutside) {
    FR_REQUIRE_GL(view);
    add_camera({0, 0, -10});
    // One negative axis reverses the winding of the box's triangles, which matters wherever faces
    // are culled by winding.
    add_mesh("flipped", PrimitiveMesh::box, {0, 0, 0}, {0, 1, 0, 1}).transform().set_local_scale({-3, 3, 3});
    Image img = view->capture(world);
    EXPECT_TRUE(near(pixel(img, 270, 480), 0, 255, 0));
}

TEST_F(RendererTest, OrthographicCameraShowsTwiceItsSizeVertically) {
    FR_REQUIRE_GL(view);
    Camera& cam = add_camera({0, 0, -10});
    cam.orthographic = true;
    cam.orthographic_size = 5;
    // The view spans y from −5 to 5 and the unit box 4 to 5, so it fills rows 864 to 960 and
    // leaves the middle row empty.
    add_mesh("top", PrimitiveMesh::box, {0, 4.5f, 0}, {1, 0, 0, 1});
    Image img = view->capture(world);
    // y = 4.5 of ±5 lies at 95 % of the height.
    EXPECT_TRUE(near(pixel(img, 270, static_cast<int>(0.95f * 960)), 255, 0, 0));
    EXPECT_TRUE(near(pixel(img, 270, 480), 0, 0, 0));
}

TEST_F(RendererTest, BlobShadowsLieOnTheGroundTheProbeFindsAndFadeWithHeight) {
    FR_REQUIRE_GL(view);
    Camera& cam = add_camera({0, 10, 0}, {90, 0, 0});  // looking straight down
    cam.background_color = {1, 1, 1, 1};
    // The object has no mesh, so whatever darkens the white background is the shadow itself.
    auto& o = world.create_object("ball");
    o.transform().set_position({0, 1, 0});
    auto& shadow = o.add_component<BlobShadow>();
    shadow.radius = 1;
    shadow.opacity = 1;
    shadow.max_distance = 4;
    Image img = view->capture(world);
    EXPECT_TRUE(near(pixel(img, 270, 480), 255, 255, 255)) << "no ground probe: no shadow";

    int probes = 0;
    // Stands in for a level with flat ground at y = 0: a probe from above hits straight below its
    // origin, at a distance equal to its height, and one from y ≤ 0 finds nothing. It also checks
    // that the probe is asked to look down, no further than the shadow's `max_distance`.
    world.system<ShadowSystem>().set_ground_probe(
        [&](Vec3 origin, Vec3 down, float max) -> std::optional<GroundHit> {
            ++probes;
            EXPECT_EQ(down, (Vec3{0, -1, 0}));
            EXPECT_FLOAT_EQ(max, 4.0f);
            if (origin.y <= 0) return std::nullopt;
            return GroundHit{{origin.x, 0, origin.z}, {0, 1, 0}, origin.y};
        });
    img = view->capture(world);
    // One shadow and one capture since the probe was set make one call.
    EXPECT_EQ(probes, 1);
    const Rgba low = pixel(img, 270, 480);
    EXPECT_LT(low.r, 200) << "a dark disc under the object";
    // 2.5 m from the object is outside the shadow's radius of 1 but still in the picture, which is
    // about 3.25 m to each side at this distance.
    Vec3 beyond = cam.world_to_screen_point({2.5f, 0, 0});
    EXPECT_TRUE(near(pixel(img, static_cast<int>(beyond.x), static_cast<int>(beyond.y)), 255, 255, 255))
        << "only under it";

    // Height 3 is still within the maximum distance of 4, so the shadow must be weaker than at
    // height 1.
    o.transform().set_position({0, 3, 0});
    img = view->capture(world);
    EXPECT_GT(pixel(img, 270, 480).r, low.r + 40) << "higher up, fainter";
    o.transform().set_position({0, -1, 0});
    img = view->capture(world);
    EXPECT_TRUE(near(pixel(img, 270, 480), 255, 255, 255)) << "nothing below: no shadow";
}

TEST_F(RendererTest, PlayingParticleEffectsDrawTheirParticlesInOneCall) {
    FR_REQUIRE_GL(view);
    Camera& cam = add_camera({0, 0, -10});
    auto& o = world.create_object("sparks");
    auto& fx = o.add_component<anim::ParticleEffect>();
    fx.max_particles = 50;
    fx.rate = 0;
    // One burst of 20 at time 0 and a rate of 0, so no further particles are born later.
    fx.bursts = {{0.0f, 20}};
    fx.speed = {0, 0};  // they stay where they are born
    fx.size = {0.6f, 0.6f};
    fx.lifetime = {5, 5};
    fx.start_color = fx.end_color = {1, 1, 0, 1};
    fx.looping = false;
    fx.play_on_enable = false;
    fx.validate();
    Image img = view->capture(world);
    EXPECT_TRUE(near(pixel(img, 270, 480), 0, 0, 0)) << "not playing: nothing";

    fx.play();
    // Two steps make about 0.03 s: past the burst at 0 and far short of the 5 s lifetime, so the
    // particles are alive when captured.
    world.step_frame(1.0f / 60);
    world.step_frame(1.0f / 60);
    ASSERT_GT(fx.alive_count(), 0);
    img = view->capture(world);
    Vec3 at = cam.world_to_screen_point({0, 0, 0});
    Rgba p = pixel(img, static_cast<int>(at.x), static_cast<int>(at.y));
    EXPECT_GT(p.r, 150);
    EXPECT_GT(p.g, 150);
    EXPECT_LT(p.b, 60) << "yellow dots at the emitter";
    EXPECT_EQ(view->renderer().last_frame().particles, fx.alive_count());
    // However many particles are alive, they share one call, and nothing else in the scene adds to
    // it.
    EXPECT_EQ(view->renderer().last_frame().draw_calls, 1);
}

TEST_F(RendererTest, MeshesWhollyOutsideTheViewAreNotDrawnAndOnesPartlyInsideAre) {
    FR_REQUIRE_GL(view);
    Camera& cam = add_camera({0, 0, -10});
    // At 10 m the view reaches about 3.25 m to each side, so x = 40 is far outside; the sphere at
    // z = −20 is behind the camera at z = −10.
    add_mesh("beside", PrimitiveMesh::box, {40, 0, 0}, {1, 0, 0, 1});
    add_mesh("behind", PrimitiveMesh::sphere, {0, 0, -20}, {1, 0, 0, 1});
    // A long bar whose centre is off the right edge; only its left end reaches into the view.
    MeshRenderer& bar = add_mesh("bar", PrimitiveMesh::box, {6, 0, 0}, {0, 1, 0, 1});
    // The bar now runs from x = 1 to 11 with its centre at 6, so a test of the centre alone would
    // wrongly cull it.
    bar.transform().set_local_scale({10, 1, 1});
    Image img = view->capture(world);
    const FrameStats& stats = view->renderer().last_frame();
    EXPECT_EQ(stats.meshes, 1) << "only the bar";
    EXPECT_EQ(stats.culled, 2);
    EXPECT_EQ(stats.draw_calls, 2) << "the bar's depth, then the bar lit";
    const Vec3 left_end = cam.world_to_screen_point({1, 0, -0.5f});
    ASSERT_LT(left_end.x, 540.0f);
    // Three pixels in from the projected end, so the sample does not land on the bar's very edge.
    EXPECT_TRUE(near(pixel(img, static_cast<int>(left_end.x) + 3, static_cast<int>(left_end.y)), 0, 255, 0))
        << "the part of the bar inside the view is drawn";
    EXPECT_TRUE(near(pixel(img, 539, static_cast<int>(left_end.y)), 0, 255, 0));

    // Brought into view, a culled mesh is drawn again.
    world.find_object("beside")->transform().set_position({-2, 3, 0});
    img = view->capture(world);
    EXPECT_EQ(view->renderer().last_frame().meshes, 2);
    const Vec3 beside = cam.world_to_screen_point({-2, 3, 0});
    EXPECT_TRUE(near(pixel(img, static_cast<int>(beside.x), static_cast<int>(beside.y)), 255, 0, 0));
}

TEST_F(RendererTest, ACameraThatClearsColourHidesTheCamerasBeforeItWhichAreThenNotDrawn) {
    FR_REQUIRE_GL(view);
    struct Case {
        ClearFlags front;
        int cameras_drawn;
        Rgba centre;  // the red box seen only by the back camera, or the front's background
    };
    const Case cases[] = {
        {ClearFlags::solid_color, 1, {0, 0, 255, 255}},
        {ClearFlags::skybox, 1, {0, 0, 255, 255}},  // no sky material: the background colour
        {ClearFlags::depth, 2, {255, 0, 0, 255}},
        {ClearFlags::nothing, 2, {255, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.front));
        // A world per case instead of the fixture's, so cameras and boxes of earlier cases do not
        // add to the counts.
        World w;
        auto& back_obj = w.create_object("back");
        back_obj.transform().set_position({0, 0, -10});
        auto& back = back_obj.add_component<Camera>();
        back.clear_flags = ClearFlags::solid_color;
        back.background_color = {0, 0, 0, 1};
        back.culling_mask = LayerMask::of_layer(0);
        auto& front_obj = w.create_object("front");
        front_obj.transform().set_position({0, 0, -10});
        auto& front = front_obj.add_component<Camera>();
        front.depth = 1;
        front.clear_flags = c.front;
        front.background_color = {0, 0, 1, 1};
        // Nothing is on layer 5, so the front camera draws no mesh. Red at the centre then proves
        // that the back camera was drawn and its colour kept, blue that the front camera's clear
        // covered it.
        front.culling_mask = LayerMask::of_layer(5);
        auto& box = w.create_object("box");
        auto& r = box.add_component<MeshRenderer>();
        r.mesh = PrimitiveMesh::box;
        r.inline_material.color = {1, 0, 0, 1};
        r.inline_material.lit = false;
        r.validate();
        Image img = view->capture(w);
        EXPECT_EQ(view->renderer().last_frame().cameras, c.cameras_drawn);
        EXPECT_TRUE(near(pixel(img, 270, 480), c.centre.r, c.centre.g, c.centre.b));
    }
}
