// glTF models: every model the game ships loads with its node hierarchy and palette materials
// and fits the collider its scene objects give it; one file is one Model shared by every
// renderer; broken files are refused with messages naming the file; a model is drawn where its
// object and nodes put it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gl_fixture.hpp"
#include "platform/core/log.hpp"
#include "platform/core/run_context.hpp"
#include "platform/core/world.hpp"
#include "platform/render/light.hpp"
#include "platform/render/model.hpp"
#include "platform/view/camera.hpp"

using namespace fr;
using namespace fr::render;
using fr::test::pixel;

namespace {

const std::filesystem::path k_assets = FR_SOURCE_DIR "/assets";

std::shared_ptr<const Model> load(const std::string& name, std::string& error) {
    return load_model(k_assets / "models" / name, "models/" + name, error);
}

Vec3 size_of(const Model& m) {
    return m.bounds_max - m.bounds_min;
}

}  // namespace

TEST(Model, EveryShippedModelLoadsWithItsPartsAndFitsItsCollider) {
    // The collider each model is drawn for in the scenes: the rolling ball's sphere (radius 0.5)
    // for the fruits it wears, a unit box for level blocks (sized by the object's scale), the
    // push box's 1 m box, the coin's pickup sphere (radius 0.5), the finish trigger's 6 m width,
    // the walkers' and passengers' colliders.
    enum class Fit {
        near,    // within a quarter of the collider on every axis (stems and leaves stand out)
        inside,  // never larger than its collider or trigger; may be smaller
        snug,    // inside, and at least 85 % of it: a ragdoll's part is its collider
    };
    struct Case {
        std::string file;
        Vec3 collider;  // size of the collider's box (a sphere's diameter on every axis)
        Fit fit;
        int min_nodes;
    };
    std::vector<Case> cases = {
        {"Apple.glb", {1, 1, 1}, Fit::near, 3},
        {"Orange.glb", {1, 1, 1}, Fit::near, 2},
        {"Pear.glb", {1, 1, 1}, Fit::near, 3},
        {"Coin.glb", {1, 1, 1}, Fit::inside, 2},
        {"Track_Piece.glb", {1, 1, 1}, Fit::near, 2},
        {"Ramp.glb", {1, 1, 1}, Fit::near, 1},
        {"Wall.glb", {1, 1, 1}, Fit::near, 2},
        {"Crate.glb", {1, 1, 1}, Fit::near, 1},
        {"Finish_Arch.glb", {6, 3.4f, 0.4f}, Fit::inside, 4},
        // Walkers: the body and head inside the walker's 0.35 m sphere, ears at most 0.1 m above;
        // the walkers' legs hang 0.2 m from their hips.
        {"Sheep.glb", {0.7f, 0.8f, 0.7f}, Fit::inside, 4},
        {"Pig.glb", {0.7f, 0.8f, 0.7f}, Fit::inside, 4},
        {"Chick.glb", {0.7f, 0.8f, 0.7f}, Fit::inside, 4},
        {"Cow.glb", {0.7f, 0.8f, 0.7f}, Fit::inside, 4},
        {"Bunny.glb", {0.7f, 0.8f, 0.7f}, Fit::inside, 7},
        {"Sheep_Leg.glb", {0.1f, 0.2f, 0.1f}, Fit::inside, 2},
        {"Pig_Leg.glb", {0.1f, 0.2f, 0.1f}, Fit::inside, 2},
        {"Chick_Leg.glb", {0.1f, 0.2f, 0.1f}, Fit::inside, 2},
        {"Cow_Leg.glb", {0.1f, 0.2f, 0.1f}, Fit::inside, 2},
        // A passenger's body inside its 0.7 × 1.6 × 0.7 box (its legs and arms hang from it);
        // the signal has no collider, 2.4 m tall.
        {"Passenger.glb", {0.7f, 1.62f, 0.7f}, Fit::inside, 4},
        {"Passenger_Leg.glb", {0.2f, 0.72f, 0.3f}, Fit::inside, 2},
        {"Signal_Light.glb", {0.4f, 2.4f, 0.4f}, Fit::inside, 4},
        // The lane's signal post (no collider) under its lamps at 2.5 m and 3 m.
        {"Signal_Post.glb", {0.6f, 3.3f, 0.6f}, Fit::inside, 3},
        // Level blocks drawn for a unit box collider and sized by the object's scale.
        {"Fence.glb", {1, 1, 1}, Fit::snug, 3},
        {"Water.glb", {1, 1, 1}, Fit::snug, 2},
        {"Rock.glb", {1, 1, 1}, Fit::snug, 2},
        {"Raft.glb", {1, 1, 1}, Fit::snug, 3},
        {"Lift_Platform.glb", {1, 1, 1}, Fit::snug, 3},
        // A tree (no collider) as tall as the trunk and crown it replaces, sunk 1.2 m.
        {"Tree.glb", {1.3f, 3.5f, 1.3f}, Fit::inside, 2},
        {"Lift_Door.glb", {1, 1, 1}, Fit::snug, 2},
        // A lift cabin inside the lift's 2.2 × 3.8 × 2 tap box.
        {"Lift_Cabin.glb", {2.2f, 3.8f, 2.0f}, Fit::inside, 5},
        // A pedestrian inside its 0.7 × 1.6 × 0.7 box; the runner's board under its 0.8 m box.
        {"Pedestrian.glb", {0.7f, 1.62f, 0.7f}, Fit::inside, 6},
        {"Skateboard.glb", {0.8f, 0.2f, 0.8f}, Fit::inside, 2},
        // A ragdoll's parts: the pelvis's box, the chest's and limbs' capsules (2 r × height),
        // the head's sphere.
        {"Ragdoll_Pelvis.glb", {0.36f, 0.3f, 0.22f}, Fit::snug, 2},
        {"Ragdoll_Chest.glb", {0.34f, 0.42f, 0.34f}, Fit::snug, 2},
        {"Ragdoll_Head.glb", {0.28f, 0.28f, 0.28f}, Fit::snug, 3},
        {"Ragdoll_Upper_Arm.glb", {0.14f, 0.34f, 0.14f}, Fit::snug, 1},
        {"Ragdoll_Lower_Arm.glb", {0.12f, 0.32f, 0.12f}, Fit::snug, 2},
        {"Ragdoll_Upper_Leg.glb", {0.17f, 0.44f, 0.17f}, Fit::snug, 1},
        {"Ragdoll_Lower_Leg.glb", {0.15f, 0.42f, 0.15f}, Fit::snug, 2},
    };
    for (const char* colour : {"Orange", "Red", "Green", "Purple"})
        cases.push_back({std::string("Passenger_") + colour + ".glb", {0.7f, 1.62f, 0.7f}, Fit::inside, 4});
    for (const char* colour : {"Orange", "Blue", "Red", "Green", "Purple"})
        cases.push_back(
            {std::string("Passenger_") + colour + "_Arm.glb", {0.12f, 0.5f, 0.14f}, Fit::inside, 3});
    // A tap runner inside its 0.8 × 1.6 × 0.8 box: the body from the board up, the arms (each
    // hung 1.05 m up at its shoulder) half a metre long.
    for (const char* colour : {"Red", "Blue", "Green", "Brown", "Orange"}) {
        cases.push_back({std::string("Runner_") + colour + "_Body.glb", {0.8f, 1.6f, 0.8f}, Fit::inside, 5});
        cases.push_back({std::string("Runner_") + colour + "_Arm.glb", {0.2f, 0.55f, 0.2f}, Fit::inside, 2});
    }
    std::size_t shipped = 0;
    for (const auto& entry : std::filesystem::directory_iterator(k_assets / "models"))
        shipped += entry.path().extension() == ".glb";
    EXPECT_EQ(shipped, cases.size()) << "every shipped model has its case here";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string error;
        auto m = load(c.file, error);
        ASSERT_TRUE(m) << error;
        EXPECT_GE(static_cast<int>(m->nodes.size()), c.min_nodes);
        EXPECT_EQ(m->nodes.front().parent, -1) << "the root comes first";
        for (std::size_t i = 1; i < m->nodes.size(); ++i)
            EXPECT_LT(m->nodes[i].parent, static_cast<int>(i)) << "parents before children";
        EXPECT_GE(m->triangle_count(), 8u);
        EXPECT_LT(m->triangle_count(), 3000u) << "low-poly";
        EXPECT_FALSE(m->materials.empty());
        for (const ModelMaterial& mat : m->materials) {
            EXPECT_GE(mat.roughness, 0.0f);
            EXPECT_LE(mat.roughness, 1.0f);
        }
        const Vec3 size = size_of(*m);
        for (int axis = 0; axis < 3; ++axis) {
            const float got = axis == 0 ? size.x : axis == 1 ? size.y : size.z;
            const float want = axis == 0 ? c.collider.x : axis == 1 ? c.collider.y : c.collider.z;
            if (c.fit == Fit::near)
                EXPECT_NEAR(got, want, want * 0.25f) << "axis " << axis;
            else
                EXPECT_LE(got, want * 1.02f) << "axis " << axis;
            if (c.fit == Fit::snug) {
                EXPECT_GE(got, want * 0.85f) << "axis " << axis;
            }
        }
    }
}

TEST(Model, ThePaletteComesBackAsTheColoursTheGameUses) {
    std::string error;
    auto apple = load("Apple.glb", error);
    ASSERT_TRUE(apple) << error;
    auto red = std::find_if(apple->materials.begin(), apple->materials.end(),
                            [](const ModelMaterial& m) { return m.name == "apple_red"; });
    ASSERT_NE(red, apple->materials.end());
    // Written as linear light in the file, read back as the sRGB colour (222, 48, 62).
    EXPECT_NEAR(red->base_color.r * 255, 222, 1);
    EXPECT_NEAR(red->base_color.g * 255, 48, 1);
    EXPECT_NEAR(red->base_color.b * 255, 62, 1);
    EXPECT_FLOAT_EQ(red->metallic, 0);
    auto coin = load("Coin.glb", error);
    ASSERT_TRUE(coin) << error;
    EXPECT_TRUE(std::any_of(coin->materials.begin(), coin->materials.end(), [](const ModelMaterial& m) {
        return m.metallic == 1.0f;
    })) << "gold is metallic";
}

TEST(Model, BrokenFilesAreRefusedNamingTheFile) {
    const auto dir = std::filesystem::temp_directory_path() / "fr_test_model";
    std::filesystem::create_directories(dir);
    std::ifstream apple(k_assets / "models" / "Apple.glb", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(apple)), std::istreambuf_iterator<char>());
    struct Case {
        const char* what;
        std::string content;
    };
    const Case cases[] = {
        {"text, not glTF", "hello"},
        {"cut short", bytes.substr(0, bytes.size() / 2)},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = dir / "Broken.glb";
        std::ofstream(file, std::ios::binary) << c.content;
        std::string error;
        EXPECT_FALSE(load_model(file, "models/Broken.glb", error));
        EXPECT_EQ(error.rfind("model models/Broken.glb: ", 0), 0u) << error;
    }
    std::string error;
    EXPECT_FALSE(load_model(dir / "Nowhere.glb", "models/Nowhere.glb", error));
    EXPECT_EQ(error.rfind("model models/Nowhere.glb: ", 0), 0u) << error;
    EXPECT_FALSE(load_model("/dev/zero", "models/Zero.glb", error));  // endless: never read
    EXPECT_EQ(error, "model models/Zero.glb: /dev/zero: is not a regular file (a character device)");
    std::filesystem::remove_all(dir);
}

TEST(Model, OneFileIsOneModelSharedByEveryRendererAndABrokenOneIsReportedOnce) {
    World world;
    world.run().set_assets_dir(k_assets);
    std::vector<ModelRenderer*> renderers;
    for (int i = 0; i < 3; ++i) {
        auto& r = world.create_object("Coin " + std::to_string(i)).add_component<ModelRenderer>();
        r.model.path = "models/Coin.glb";
        renderers.push_back(&r);
    }
    ASSERT_TRUE(renderers[0]->loaded());
    EXPECT_EQ(renderers[0]->loaded(), renderers[1]->loaded());
    EXPECT_EQ(renderers[1]->loaded(), renderers[2]->loaded());

    log::LogCapture logs;
    auto& broken = world.create_object("Broken").add_component<ModelRenderer>();
    broken.model.path = "models/Missing.glb";
    auto& again = world.create_object("Broken again").add_component<ModelRenderer>();
    again.model.path = "models/Missing.glb";
    EXPECT_FALSE(broken.loaded());
    EXPECT_FALSE(again.loaded());
    int errors = 0;
    for (const auto& text : logs.texts())
        errors += text.find("model models/Missing.glb") != std::string::npos;
    EXPECT_EQ(errors, 1);
}

TEST(Model, IsDrawnWhereItsObjectPutsIt) {
    FR_REQUIRE_GL(view);
    World world;
    world.run().set_assets_dir(k_assets);
    world.input().set_screen_size({540, 960});
    auto& cam = world.create_object("Main Camera");
    cam.transform().set_position({0, 1, -6});
    auto& c = cam.add_component<view::Camera>();
    c.clear_flags = view::ClearFlags::solid_color;
    c.background_color = {0, 0, 0, 1};
    auto& sun = world.create_object("Sun");
    sun.transform().set_euler_angles({50, -30, 0});
    sun.add_component<Light>();
    auto& crate = world.create_object("Crate");
    crate.transform().set_position({-1, 1, 0});
    crate.add_component<ModelRenderer>().model.path = "models/Crate.glb";
    const Image img = view->capture(world);
    const Vec3 at_crate = c.world_to_screen_point({-1, 1, 0});
    const Vec3 empty = c.world_to_screen_point({1, 1, 0});
    const auto wood = pixel(img, static_cast<int>(at_crate.x), static_cast<int>(at_crate.y));
    EXPECT_GT(wood.r, 80) << "the crate's wood where its object stands";
    EXPECT_GT(wood.r, wood.b);
    const auto nothing = pixel(img, static_cast<int>(empty.x), static_cast<int>(empty.y));
    EXPECT_EQ(nothing.r + nothing.g + nothing.b, 0) << "nothing on the other side";
}

TEST(Model, TheFirstModelDrawnLoadsEveryModelTheSceneCanShowHiddenAndTemplatesIncluded) {
    // So that no frame of play reads a file when a hidden runner shows or a template is copied.
    World world;
    world.run().set_assets_dir(k_assets);
    auto& shown = world.create_object("Coin").add_component<ModelRenderer>();
    shown.model.path = "models/Coin.glb";
    SceneObject& hidden = world.create_object("Hidden");
    hidden.add_component<ModelRenderer>().model.path = "models/Missing_Hidden.glb";
    hidden.set_active(false);
    auto owned = std::make_unique<SceneObject>(world, "Spawned");
    owned->add_component<ModelRenderer>().model.path = "models/Missing_Template.glb";
    world.add_template(std::move(owned));

    log::LogCapture logs;
    ASSERT_TRUE(shown.loaded());
    const auto reported = [&](const std::string& path) {
        const std::vector<std::string> texts = logs.texts();
        return std::count_if(texts.begin(), texts.end(), [&](const std::string& t) {
            return t.find("model " + path) != std::string::npos;
        });
    };
    EXPECT_EQ(reported("models/Missing_Hidden.glb"), 1);
    EXPECT_EQ(reported("models/Missing_Template.glb"), 1);
    hidden.set_active(true);
    EXPECT_FALSE(hidden.get_component<ModelRenderer>()->loaded());
    EXPECT_EQ(reported("models/Missing_Hidden.glb"), 1) << "read once, at the first draw";
}
