// Shadows on a real GL ES 3.0 context: a floating box shades the ground where the light's shadow
// map puts its shadow, by the setting's strength; the Blob and None settings draw no map, and the
// box itself and the ground out of its shadow stay fully lit.

#include <gtest/gtest.h>

#include "gl_fixture.hpp"
#include "platform/core/run_context.hpp"
#include "platform/core/world.hpp"
#include "platform/render/light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/view/camera.hpp"

using namespace fr;
using namespace fr::render;
using namespace fr::view;
using fr::test::pixel;
using fr::test::Rgba;

namespace {

/// A grey ground, a box floating 2 m above it and a light 45° down towards +z, seen from above
/// by an orthographic camera (screen up = world +z).
class ShadowScene {
  public:
    ShadowScene(ShadowMode mode, float strength) {
        auto& cam = world.create_object("Main Camera");
        cam.transform().set_position({0, 10, 0});
        cam.transform().set_euler_angles({90, 0, 0});
        camera = &cam.add_component<Camera>();
        camera->orthographic = true;
        camera->orthographic_size = 5;
        camera->clear_flags = ClearFlags::solid_color;
        camera->background_color = {0, 0, 0, 1};

        auto& sun = world.create_object("Sun");
        sun.transform().set_euler_angles({45, 0, 0});
        auto& light = sun.add_component<Light>();
        light.color = {1, 1, 1, 1};
        light.intensity = 0.8f;
        auto& settings = sun.add_component<RenderSettings>();
        settings.ambient_light = {0.2f, 0.2f, 0.2f, 1};
        settings.shadows = mode;
        settings.shadow_strength = strength;
        settings.validate();

        mesh("Ground", {0, -0.5f, 0}, {20, 1, 20});
        mesh("Box", {0, 2, 0}, {1, 1, 1});
    }
    void mesh(const char* name, Vec3 position, Vec3 scale) {
        auto& o = world.create_object(name);
        o.transform().set_position(position);
        o.transform().set_local_scale(scale);
        auto& r = o.add_component<MeshRenderer>();
        r.mesh = PrimitiveMesh::box;
        r.inline_material.color = {1, 1, 1, 1};
        r.validate();
    }
    /// The red channel where the camera shows a world point.
    int red_at(Vec3 world_point) {
        const Vec3 s = camera->world_to_screen_point(world_point);
        return pixel(shot, static_cast<int>(s.x), static_cast<int>(s.y)).r;
    }
    World world;
    Camera* camera = nullptr;
    Image shot;
};

}  // namespace

TEST(ShadowPass, TheLightsShadowMapDarkensTheGroundBehindACasterByTheStrength) {
    FR_REQUIRE_GL(view);
    // Lit ground facing up: 0.2 + 0.8 × cos 45° ≈ 0.77 of white; in shadow 0.2 + 0.8 × cos 45° × (1 − s).
    const float lit = 0.2f + 0.8f * 0.7071f;
    struct Case {
        ShadowMode mode;
        float strength;
        float shadowed;  // expected brightness at the shadow's place
    };
    const Case cases[] = {
        {ShadowMode::map, 1.0f, 0.2f}, {ShadowMode::map, 0.5f, 0.2f + 0.8f * 0.7071f * 0.5f},
        {ShadowMode::map, 0.0f, lit},  {ShadowMode::blob, 1.0f, lit},
        {ShadowMode::none, 1.0f, lit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EnumNames<ShadowMode>::values[static_cast<int>(c.mode)].second) + " " +
                     std::to_string(c.strength));
        ShadowScene s(c.mode, c.strength);
        s.shot = view->capture(s.world);
        // The box's bottom (1.5 m up) to top (2.5 m) throws its shadow 1.5–3 m along +z.
        EXPECT_NEAR(s.red_at({0, 0, 2}), 255 * c.shadowed, 8) << "in the shadow";
        EXPECT_NEAR(s.red_at({0, 0, -3}), 255 * lit, 8) << "in front of the box: lit";
        EXPECT_NEAR(s.red_at({3, 0, 2}), 255 * lit, 8) << "beside the shadow: lit";
        EXPECT_NEAR(s.red_at({0, 2.5f, 0}), 255 * (0.2f + 0.8f * 0.7071f), 8) << "the box's lit top";
    }
}

TEST(ShadowPass, TheMapFollowsTheCameraSoADistantCasterStillShadowsWhereTheCameraLooks) {
    FR_REQUIRE_GL(view);
    ShadowScene s(ShadowMode::map, 1.0f);
    // Move the whole scene (and the camera with it) 200 m away: the map is centred on the view.
    for (const char* name : {"Main Camera", "Ground", "Box"}) {
        Transform& t = s.world.find_object(name)->transform();
        t.set_position(t.position() + Vec3{200, 0, 0});
    }
    s.shot = view->capture(s.world);
    EXPECT_NEAR(s.red_at({200, 0, 2}), 255 * 0.2f, 8);
    EXPECT_NEAR(s.red_at({200, 0, -3}), 255 * (0.2f + 0.8f * 0.7071f), 8);
}

TEST(ShadowPass, ACasterOutOfTheCamerasViewButInTheLightsVolumeStillCasts) {
    FR_REQUIRE_GL(view);
    ShadowScene s(ShadowMode::map, 1.0f);
    // The camera sees z −5..5. The box at z −6.5 (1.5–2.5 m up) is out of view; the light,
    // 45° down towards +z, throws its shadow 1.5–3 m further on, onto z ≈ −5.5 … −3.5.
    s.world.find_object("Box")->transform().set_position({0, 2, -6.5f});
    s.shot = view->capture(s.world);
    const render::FrameStats& stats = view->renderer().last_frame();
    EXPECT_EQ(stats.culled, 1) << "the box is not drawn for the camera";
    EXPECT_EQ(stats.casters, 2) << "ground and box cast";
    EXPECT_NEAR(s.red_at({0, 0, -4.2f}), 255 * 0.2f, 8) << "its shadow, in view";
    EXPECT_NEAR(s.red_at({0, 0, -1}), 255 * (0.2f + 0.8f * 0.7071f), 8) << "past it: lit";

    // Far outside the light's volume (the map covers 24 m round the view) it casts nothing.
    s.world.find_object("Box")->transform().set_position({60, 2, 0});
    s.shot = view->capture(s.world);
    EXPECT_EQ(view->renderer().last_frame().culled_casters, 1);
    EXPECT_EQ(view->renderer().last_frame().casters, 1);
    EXPECT_NEAR(s.red_at({0, 0, 2}), 255 * (0.2f + 0.8f * 0.7071f), 8);
}

TEST(ShadowPass, AMeshThatCastsNoShadowIsLitAndLeavesTheGroundLit) {
    FR_REQUIRE_GL(view);
    ShadowScene s(ShadowMode::map, 1.0f);
    s.world.find_object("Box")->get_component<MeshRenderer>()->cast_shadows = false;
    s.shot = view->capture(s.world);
    const float lit = 0.2f + 0.8f * 0.7071f;
    EXPECT_EQ(view->renderer().last_frame().casters, 1) << "the ground alone casts";
    EXPECT_NEAR(s.red_at({0, 0, 2}), 255 * lit, 8) << "where its shadow would fall: lit";
    EXPECT_NEAR(s.red_at({0, 2.5f, 0}), 255 * lit, 8) << "the box itself is still drawn";
}
