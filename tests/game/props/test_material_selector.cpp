// MaterialSelector: valid indexes switch the renderer's material; −1, the list's length and
// beyond change nothing and warn once per call; no renderer is skipped.

#include <gtest/gtest.h>

#include "game/props/material_selector.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace fr::game::props_test {
namespace {

// Checks that a selector copies the chosen entry of its material list to the renderer it refers
// to, and that a bad index or an absent renderer leaves the material alone. The fixture puts
// renderer and selector on one object, starting with the "off" material and a list of two; tests
// call Select directly and compare paths, so no frame is stepped.
class MaterialSelectorTest : public ::testing::Test {
  protected:
    MaterialSelectorTest() {
        log::set_stdout_enabled(false);
        SceneObject& o = world.create_object("Switch");
        renderer = &o.add_component<render::MeshRenderer>();
        renderer->material_ = {"materials/off.json"};
        selector = &o.add_component<MaterialSelector>();
        selector->meshRenderer = Ref<render::MeshRenderer>(renderer);
        selector->materials = {{"materials/off.json"}, {"materials/on.json"}};
    }
    ~MaterialSelectorTest() override { log::set_stdout_enabled(true); }

    // The world owns both components; the pointers below are valid as long as it lives.
    World world;
    render::MeshRenderer* renderer = nullptr;
    MaterialSelector* selector = nullptr;
};

TEST_F(MaterialSelectorTest, AValidIndexSwitchesTheMaterial) {
    selector->Select(1);
    EXPECT_EQ(renderer->material_.path, "materials/on.json");
    selector->Select(0);
    EXPECT_EQ(renderer->material_.path, "materials/off.json");
}

TEST_F(MaterialSelectorTest, IndexesOutsideTheListChangeNothingAndWarn) {
    // Starting from entry 1 makes a wrong fallback to entry 0 visible.
    selector->Select(1);
    for (int index : {-1, 2, 7}) {
        // A new capture for each index, so that the count of one line is per call.
        log::LogCapture capture;
        selector->Select(index);
        EXPECT_EQ(renderer->material_.path, "materials/on.json") << index;
        ASSERT_EQ(capture.lines().size(), 1u) << index;
        EXPECT_TRUE(capture.contains("MaterialSelector on 'Switch': Select(" + std::to_string(index) +
                                     ") is outside its 2 materials; the material stays as it is"));
    }
    // With an empty list even index 0 is out of range.
    selector->materials.clear();
    log::LogCapture capture;
    selector->Select(0);
    EXPECT_TRUE(capture.contains("Select(0) is outside its 0 materials"));
}

TEST_F(MaterialSelectorTest, WithoutARendererNothingHappens) {
    // The renderer itself stays in the world, so its material can still be checked after the
    // selector has lost its reference.
    selector->meshRenderer.reset();
    log::LogCapture capture;
    selector->Select(1);
    EXPECT_EQ(renderer->material_.path, "materials/off.json");
    EXPECT_TRUE(capture.lines().empty());
}

}  // namespace
}  // namespace fr::game::props_test
