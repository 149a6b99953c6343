// Materials: the file format, its refusals, sharing through the library, and a renderer's own copy.

#include <gtest/gtest.h>

#include "platform/core/log.hpp"
#include "platform/core/run_context.hpp"
#include "platform/core/scene_loader.hpp"
#include "platform/core/world.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/register_render_types.hpp"

using namespace fr;
using namespace fr::render;

namespace {

// Exercises materials by three routes: JSON text read straight into MaterialSettings, files loaded
// through MaterialLibrary::load_file, and a MeshRenderer whose material is set in code or by a
// loaded scene. The world's assets directory and the direct load_file calls use the same folder,
// so a relative path such as materials/Track.json means one file on every route. Sharing is
// checked by comparing pointers, or by writing through one handle and reading through another.
// Tests that count log lines open their LogCapture just before the calls they count, which keeps
// earlier output out of the count.
const char* k_fixtures = FR_SOURCE_DIR "/tests/fixtures/render";

// GoogleTest builds a new fixture for each test, so each starts with its own World and material
// library. One test writes an offset into the shared Track material, and another relies on that
// material still having the file's 0.25.
class MaterialTest : public ::testing::Test {
  protected:
    MaterialTest() { world.run().set_assets_dir(k_fixtures); }
    ~MaterialTest() override = default;
    World world;
};

// Returns the reader's error text, empty on success. The lambda plays the asset check: an empty
// string accepts a path and any other text is the reason for refusal, so textures/Red.png is the
// one texture that exists here. The text must be well-formed JSON, since it is parsed before the
// reader sees it.
std::string read(const char* text, MaterialSettings& out) {
    return read_material_settings(Json::parse(text), out, [](std::string_view p) -> std::string {
        return p == "textures/Red.png" ? "" : "no asset \"" + std::string(p) + "\"";
    });
}

}  // namespace

TEST_F(MaterialTest, FileSetsEveryMember) {
    std::string error;
    auto m = MaterialLibrary::load_file(k_fixtures, "materials/Track.json", error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->name(), "Track");
    const MaterialSettings& s = m->settings();
    // Channels are held as fractions of 1, so a green of 128 out of 255 comes back as about 0.502;
    // the tolerance absorbs float rounding.
    EXPECT_NEAR(s.color.g, 128.0f / 255, 1e-6);
    EXPECT_EQ(s.texture.path, "textures/Red.png");
    EXPECT_EQ(s.texture_offset, (Vec2{0.25f, 0}));
    EXPECT_EQ(s.texture_scale, (Vec2{2, 4}));
    EXPECT_EQ(s.mode, BlendMode::cutout);
    EXPECT_FLOAT_EQ(s.cutoff, 0.3f);
    EXPECT_FALSE(s.lit);
    EXPECT_FALSE(s.sky.enabled);

    auto sky = MaterialLibrary::load_file(k_fixtures, "materials/Sky.json", error);
    ASSERT_TRUE(sky) << error;
    EXPECT_TRUE(sky->settings().sky.enabled);
    EXPECT_EQ(sky->settings().sky.bottom, (Color{0, 1, 0, 1}));
    EXPECT_FLOAT_EQ(sky->settings().sky.exponent, 2);
}

TEST_F(MaterialTest, DefaultsAreWhiteOpaqueLitUntextured) {
    MaterialSettings s;
    ASSERT_EQ(read("{}", s), "");
    EXPECT_EQ(s.color, Color::white());
    EXPECT_TRUE(s.texture.empty());
    EXPECT_EQ(s.texture_scale, (Vec2{1, 1}));
    EXPECT_EQ(s.mode, BlendMode::opaque);
    EXPECT_TRUE(s.lit);
}

TEST_F(MaterialTest, RefusalsNameTheMember) {
    struct Case {
        const char* json;
        // Matched as a substring, so a case may give just the part that matters. Nested members
        // chain their prefixes, as in "sky: exponent: ...".
        const char* message;
    } cases[] = {
        {R"([1, 2])", "expected a material object"},
        {R"({"colour": [1, 1, 1]})", "unknown member \"colour\"; did you mean \"color\"?"},
        {R"({"color": "red"})", "color: expected a colour"},
        {R"({"texture": "textures/None.png"})", "texture: no asset \"textures/None.png\""},
        {R"({"texture": 3})", "texture: expected an asset path"},
        {R"({"offset": [1]})", "offset: expected a list of 2 numbers"},
        {R"({"mode": "Transparant"})", "mode: unknown mode \"Transparant\"; did you mean \"Transparent\"?"},
        {R"({"cutoff": 2})", "cutoff: must lie in 0..1"},
        {R"({"lit": 1})", "lit: expected true or false"},
        {R"({"sky": {"top": [0, 0, 1], "exponent": 0}})", "sky: exponent: must be greater than 0"},
        {R"({"sky": {"middle": [0, 0, 1]}})", "sky: unknown member \"middle\""},
    };
    for (const auto& c : cases) {
        MaterialSettings s;
        // Grey differs from the white default, so the check below catches a reader that resets the
        // settings before failing as well as one that writes a colour too early.
        s.color = {0.5f, 0.5f, 0.5f, 1};
        std::string e = read(c.json, s);
        EXPECT_NE(e.find(c.message), std::string::npos) << c.json << " gave: " << e;
        EXPECT_EQ(s.color, (Color{0.5f, 0.5f, 0.5f, 1})) << "a refused document leaves the settings alone";
    }
}

TEST_F(MaterialTest, FileFaultsNameTheFile) {
    std::string error;
    EXPECT_FALSE(MaterialLibrary::load_file(k_fixtures, "materials/Typo.json", error));
    EXPECT_NE(error.find("material materials/Typo.json: unknown member \"shine\""), std::string::npos)
        << error;
    EXPECT_FALSE(MaterialLibrary::load_file(k_fixtures, "materials/Broken.json", error));
    EXPECT_NE(error.find("materials/Broken.json:2:1: "), std::string::npos) << error;
    EXPECT_NE(error.find(": malformed JSON: "), std::string::npos) << error;
    EXPECT_FALSE(MaterialLibrary::load_file(k_fixtures, "materials/Absent.json", error));
    EXPECT_NE(error.find("materials/Absent.json: cannot open"), std::string::npos) << error;
}

TEST_F(MaterialTest, LibrarySharesOneMaterialPerFileAndReportsABrokenFileOnce) {
    auto& lib = world.system<MaterialLibrary>();
    auto a = lib.get("materials/Track.json");
    // A plain path and a typed Asset handle must lead to the same library entry.
    auto b = lib.get(Asset<Material>{"materials/Track.json"});
    EXPECT_EQ(a, b);
    a->set_texture_offset("_MainTex", {0, -1.5f});
    EXPECT_EQ(b->main_texture_offset(), (Vec2{0, -1.5f}));
    // An empty path means no material and gives null, unlike a broken file, which gives the
    // fallback.
    EXPECT_EQ(lib.get(""), nullptr);

    log::LogCapture capture;
    auto broken = lib.get("materials/Typo.json");
    auto again = lib.get("materials/Typo.json");
    EXPECT_EQ(broken, lib.fallback());
    EXPECT_EQ(again, broken);
    // Two requests, one line: the failure is remembered, so the second get returns the fallback
    // silently. The assert also guards the index into lines() below.
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].level, log::Level::error);
}

TEST_F(MaterialTest, PropertiesByShaderName) {
    Material m("M", {});
    m.set_texture_offset("_MainTex", {0.7f, -2});
    EXPECT_EQ(m.main_texture_offset(), (Vec2{0.7f, -2}));
    // Both shader names stand for the main texture, so a scale written as _BaseMap is read back as
    // _MainTex.
    m.set_texture_scale("_BaseMap", {3, 3});
    EXPECT_EQ(m.texture_scale("_MainTex"), (Vec2{3, 3}));
    m.set_color("_Color", Color::red());
    EXPECT_EQ(m.color(), Color::red());

    log::LogCapture capture;
    // An unknown property is still stored under its own name: after two writes the second value,
    // (2, 2), is read back, with a single warning for both.
    m.set_texture_offset("_BumpMap", {1, 1});
    m.set_texture_offset("_BumpMap", {2, 2});
    EXPECT_EQ(capture.lines().size(), 1u) << "one warning per unknown property";
    EXPECT_EQ(m.texture_offset("_BumpMap"), (Vec2{2, 2}));
    EXPECT_EQ(m.main_texture_offset(), (Vec2{0.7f, -2})) << "other properties leave the main texture alone";
}

TEST_F(MaterialTest, RendererSharesTheFileMaterialUntilItTakesItsOwnCopy) {
    auto& o1 = world.create_object("a");
    auto& o2 = world.create_object("b");
    auto& r1 = o1.add_component<MeshRenderer>();
    auto& r2 = o2.add_component<MeshRenderer>();
    r1.set_material({"materials/Track.json"});
    r2.set_material({"materials/Track.json"});
    EXPECT_EQ(r1.shared_material(), r2.shared_material());

    // The first call to material() makes the copy and later calls return the same object. This
    // reference must not be used after the set_material further down, which drops the copy.
    Material& own = r1.material();
    EXPECT_TRUE(r1.has_own_material());
    EXPECT_EQ(own.name(), "Track (Instance)");
    own.set_main_texture_offset({0, -3});
    EXPECT_EQ(r2.shared_material()->main_texture_offset(), (Vec2{0.25f, 0}))
        << "the file's material is unchanged";
    EXPECT_EQ(&r1.material(), &own) << "the copy is made once";
    // Testers read the offset drawn now through the registered run-time state.
    TypeRegistry registry;
    register_render_types(registry);
    // The field reads whichever material the renderer draws with: r1 reports -3 from its own copy,
    // r2 the file's 0.25.
    const FieldDesc* offset = registry.find("MeshRenderer")->field("textureOffset");
    ASSERT_TRUE(offset && offset->read_only);
    EXPECT_EQ(offset->write(&r1), Json::parse("[0, -3]"));
    EXPECT_EQ(offset->write(&r2), Json::parse("[0.25, 0]"));

    // Setting a material drops the copy; setting the same one every frame changes nothing.
    r1.set_material({"materials/Sky.json"});
    EXPECT_FALSE(r1.has_own_material());
    auto sky = r1.shared_material();
    r1.set_material({"materials/Sky.json"});
    EXPECT_EQ(r1.shared_material(), sky);
    r1.set_material({});
    // With no path the renderer still has a material, named after its object "a", so
    // shared_material() can be dereferenced here.
    EXPECT_EQ(r1.shared_material()->name(), "a (Inline)");
}

TEST_F(MaterialTest, LevelDataNamesMeshAndMaterialOrGivesItInline) {
    TypeRegistry registry;
    register_render_types(registry);
    world.set_registry(registry);
    SceneLoadOptions options;
    options.assets_dir = k_fixtures;
    std::string error;
    auto scene = load_scene_text(world, R"({"objects": [
        {"id": "ball", "components": [{"type": "MeshRenderer", "mesh": "Sphere", "material": "materials/Track.json"}]},
        {"id": "crate", "components": [{"type": "MeshRenderer", "mesh": "Cube",
                                        "inlineMaterial": {"color": "#00ff00", "mode": "Transparent"}}]}
      ]})",
                                 "level.json", registry, options, error);
    ASSERT_TRUE(scene) << error;
    // The loaded objects are handed over to the world here, and the lookups by id below depend on
    // it.
    world.attach_loaded(std::move(scene->objects));
    auto* ball = world.find_object("ball")->get_component<MeshRenderer>();
    auto* crate = world.find_object("crate")->get_component<MeshRenderer>();
    EXPECT_EQ(ball->mesh, PrimitiveMesh::sphere);
    EXPECT_EQ(ball->shared_material()->name(), "Track");
    // Level data says "Cube" where the enum says box.
    EXPECT_EQ(crate->mesh, PrimitiveMesh::box);
    // Six hex digits carry no alpha, which then comes out as 1.
    EXPECT_EQ(crate->shared_material()->color(), (Color{0, 1, 0, 1}));
    EXPECT_EQ(crate->shared_material()->settings().mode, BlendMode::transparent);

    auto bad = load_scene_text(world, R"({"objects": [
        {"id": "x", "components": [{"type": "MeshRenderer", "inlineMaterial": {"texture": "textures/Nope.png"}}]}]})",
                               "bad.json", registry, options, error);
    EXPECT_FALSE(bad);
    // The missing texture is refused while the scene loads, and the error names both the member
    // and the path inside it.
    EXPECT_NE(error.find("inlineMaterial"), std::string::npos) << error;
    EXPECT_NE(error.find("Nope.png"), std::string::npos) << error;
}
