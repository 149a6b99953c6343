// Instanced batches: instances group by what they share in the order they came; a small lit,
// shadowed scene of repeated boxes and coins draws exactly the same pixels with batching on as
// with every instance drawn alone, in fewer calls; other looks and mirrored objects stay apart.
// The depth pre-pass leaves the pixels as they were too, with overlapping and cutout meshes.

#include "platform/render/batching.hpp"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "gl_fixture.hpp"
#include "platform/core/run_context.hpp"
#include "platform/core/world.hpp"
#include "platform/render/light.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/model.hpp"
#include "platform/view/camera.hpp"

using namespace fr;
using namespace fr::render;

namespace {

MeshInstance at_x(float x) {
    return make_instance(Mat4::trs({x, 0, 0}, Quat{}, {1, 1, 1}));
}

/// (key, x of each instance) per batch, in flush order.
std::vector<std::pair<int, std::vector<float>>> batches_of(Batcher<int>& b) {
    std::vector<std::pair<int, std::vector<float>>> out;
    b.flush([&](const int& key, const MeshInstance* first, int count) {
        std::vector<float> xs;
        for (int i = 0; i < count; ++i) xs.push_back(first[i].model[12]);
        out.push_back({key, xs});
    });
    return out;
}

}  // namespace

TEST(Batching, InstancesGroupByKeyInTheOrderTheirFirstMemberCame) {
    Batcher<int> b;
    const std::pair<int, float> added[] = {{7, 1}, {3, 2}, {7, 3}, {9, 4}, {3, 5}, {7, 6}};
    for (auto [key, x] : added) b.add(key, at_x(x), true);
    using Batches = std::vector<std::pair<int, std::vector<float>>>;
    EXPECT_EQ(batches_of(b), (Batches{{7, {1, 3, 6}}, {3, {2, 5}}, {9, {4}}}));

    b.clear();
    for (auto [key, x] : added) b.add(key, at_x(x), false);
    EXPECT_EQ(batches_of(b), (Batches{{7, {1}}, {3, {2}}, {7, {3}}, {9, {4}}, {3, {5}}, {7, {6}}}))
        << "batching off: every instance alone, in order";
}

TEST(Batching, RepeatedMeshesAndModelsDrawTheSamePixelsAsEachDrawnAlone) {
    FR_REQUIRE_GL(view);
    World world;
    world.run().set_assets_dir(FR_SOURCE_DIR "/assets");
    fr::test::add_camera_and_sun(world, {0, 7, -9}, 35);

    auto box = [&](Vec3 position, Vec3 euler, Vec3 scale, Color color) {
        auto& o = world.create_object("Box");
        o.transform().set_position(position);
        o.transform().set_euler_angles(euler);
        o.transform().set_local_scale(scale);
        auto& r = o.add_component<MeshRenderer>();
        r.mesh = PrimitiveMesh::box;
        r.inline_material.color = color;  // each its own material, equal in value
        r.validate();
    };
    box({0, -0.5f, 0}, {0, 0, 0}, {16, 1, 16}, {0.6f, 0.6f, 0.6f, 1});
    for (int i = 0; i < 6; ++i)
        box({-3.25f + 1.3f * static_cast<float>(i), 0.6f, 1.5f}, {0, 25.0f * static_cast<float>(i), 0},
            {1, 1.2f, 1}, {0.9f, 0.4f, 0.2f, 1});
    box({-2, 0.5f, -1.5f}, {0, 20, 0}, {-1, 1, 1}, {0.9f, 0.4f, 0.2f, 1});  // mirrored
    box({2, 0.5f, -1.5f}, {0, 0, 0}, {1, 1, 1}, {0.2f, 0.5f, 0.9f, 1});     // another colour
    for (int i = 0; i < 4; ++i) {
        auto& o = world.create_object("Coin");
        o.transform().set_position({-2.4f + 1.6f * static_cast<float>(i), 1.2f, 3});
        o.transform().set_euler_angles({0, 40.0f * static_cast<float>(i), 0});
        o.add_component<ModelRenderer>().model.path = "models/Coin.glb";
    }

    Renderer& renderer = view->renderer();
    renderer.set_batching(false);
    const Image alone = view->capture(world);
    const FrameStats alone_stats = renderer.last_frame();
    renderer.set_batching(true);
    const Image batched = view->capture(world);
    const FrameStats batched_stats = renderer.last_frame();

    ASSERT_TRUE(fr::test::has_variation(batched, 0, 0, batched.width, batched.height))
        << "something is drawn";
    ASSERT_EQ(alone.rgba.size(), batched.rgba.size());
    EXPECT_EQ(fr::test::differing_bytes(alone, batched), 0u) << "the same pixels";
    EXPECT_EQ(batched_stats.meshes, alone_stats.meshes);
    EXPECT_EQ(batched_stats.casters, alone_stats.casters);
    EXPECT_EQ(batched_stats.triangles, alone_stats.triangles);
    // Alone: 9 boxes and 4 coins of 2 primitives each, drawn into the map and lit; the boxes'
    // depth first too (the coins are too small on screen for their triangles to pay for it).
    ASSERT_EQ(alone_stats.culled, 0) << "the whole scene is in view";
    EXPECT_EQ(alone_stats.prepass_batches, 9);
    EXPECT_EQ(alone_stats.draw_calls, 2 * (9 + 8) + 9);
    // Batched, camera: the unmirrored boxes whatever their colour (the ground, the six, the blue
    // one), the mirrored box, 2 coin parts, lit; the two box batches in the pre-pass; shadow
    // map: the same four.
    EXPECT_EQ(batched_stats.prepass_batches, 2);
    EXPECT_EQ(batched_stats.draw_calls, 4 + 2 + 4);
}

TEST(Batching, ModelFilesThatDifferOnlyInColourShareTheirDraws) {
    FR_REQUIRE_GL(view);
    World world;
    world.run().set_assets_dir(FR_SOURCE_DIR "/assets");
    auto& cam_obj = world.create_object("Main Camera");
    cam_obj.transform().set_position({0, 1.2f, -3});
    cam_obj.transform().set_euler_angles({10, 0, 0});
    auto& cam = cam_obj.add_component<view::Camera>();
    cam.clear_flags = view::ClearFlags::solid_color;
    cam.background_color = {0.1f, 0.1f, 0.2f, 1};
    auto& sun = world.create_object("Sun");
    sun.transform().set_euler_angles({50, 30, 0});
    sun.add_component<Light>();
    // The runners' arms: one shape, a file per shirt colour.
    const char* const arms[] = {"models/Runner_Blue_Arm.glb", "models/Runner_Red_Arm.glb",
                                "models/Runner_Green_Arm.glb"};
    for (int i = 0; i < 3; ++i) {
        auto& o = world.create_object("Arm");
        o.transform().set_position({-0.8f + 0.8f * static_cast<float>(i), 0.5f, 0});
        o.add_component<ModelRenderer>().model.path = arms[i];
    }

    Renderer& renderer = view->renderer();
    renderer.set_batching(false);
    const Image alone = view->capture(world);
    const FrameStats alone_stats = renderer.last_frame();
    renderer.set_batching(true);
    const Image batched = view->capture(world);
    const FrameStats batched_stats = renderer.last_frame();

    ASSERT_TRUE(fr::test::has_variation(batched, 0, 0, batched.width, batched.height))
        << "something is drawn";
    ASSERT_EQ(alone.rgba.size(), batched.rgba.size());
    EXPECT_EQ(fr::test::differing_bytes(alone, batched), 0u) << "the same pixels";
    EXPECT_EQ(batched_stats.triangles, alone_stats.triangles);
    ASSERT_EQ(alone_stats.culled, 0) << "all three arms are in view";
    ASSERT_GT(alone_stats.draw_calls, 0);
    // Each primitive of the shape is one draw for all three files, where alone it is three.
    EXPECT_EQ(batched_stats.draw_calls * 3, alone_stats.draw_calls);
}

TEST(Batching, TheDepthPrepassLeavesThePixelsAsTheyWere) {
    FR_REQUIRE_GL(view);
    World world;
    world.run().set_assets_dir(FR_SOURCE_DIR "/tests/fixtures/render");
    fr::test::add_camera_and_sun(world, {0, 4, -8}, 25);
    auto mesh = [&](PrimitiveMesh kind, Vec3 position, Vec3 scale, Color color) -> MeshRenderer& {
        return fr::test::add_mesh(world, kind, position, scale, color);
    };
    // A big hill mostly under a track (its nearer centre draws it first), a box standing on the
    // track, a cutout quad with holes (Holes.png: a checker of opaque and clear texels) in front,
    // and glass.
    mesh(PrimitiveMesh::sphere, {0, -7, 6}, {16, 16, 16}, {0.4f, 0.73f, 0.42f, 1});
    mesh(PrimitiveMesh::box, {0, -0.5f, 10}, {6, 1, 40}, {0.55f, 0.45f, 0.4f, 1});
    mesh(PrimitiveMesh::box, {1, 0.2f, 4}, {1, 1.5f, 1}, {0.9f, 0.3f, 0.2f, 1});
    MeshRenderer& cutout = mesh(PrimitiveMesh::quad, {-1, 1, 1}, {2, 2, 1}, {1, 1, 1, 1});
    cutout.inline_material.mode = BlendMode::cutout;
    cutout.inline_material.texture.path = "textures/Holes.png";
    cutout.validate();
    MeshRenderer& glass = mesh(PrimitiveMesh::box, {1.5f, 1, 2}, {1, 1, 1}, {0.2f, 0.4f, 1, 0.5f});
    glass.inline_material.mode = BlendMode::transparent;
    glass.validate();

    Renderer& renderer = view->renderer();
    renderer.set_depth_prepass(false);
    const Image plain = view->capture(world);
    renderer.set_depth_prepass(true);
    const Image prepassed = view->capture(world);
    ASSERT_TRUE(fr::test::has_variation(prepassed, 0, 0, prepassed.width, prepassed.height));
    ASSERT_EQ(plain.rgba.size(), prepassed.rgba.size());
    EXPECT_EQ(fr::test::differing_bytes(plain, prepassed), 0u);
}
