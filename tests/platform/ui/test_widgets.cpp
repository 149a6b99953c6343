// Widgets: image fill amounts, toggles, buttons, and their level data.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/scene_loader.hpp"
#include "platform/core/world.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/register_ui_types.hpp"
#include "platform/ui/selectable.hpp"
#include "platform/ui/text_label.hpp"

using namespace fr;
using namespace fr::ui;

TEST(Image, FillAmountStaysWithinZeroAndOne) {
    // Each pair is the value set and the value read back. NaN needs its own row because every
    // ordered comparison with it is false, so a plain min/max clamp could let it through; the
    // table asks for 0, the same as for a negative value.
    const std::pair<float, float> cases[] = {{0.4f, 0.4f},  {-0.5f, 0}, {1.5f, 1}, {NAN, 0},
                                             {INFINITY, 1}, {0, 0},     {1, 1}};
    World world;
    auto& img = world.create_object("Bar").add_component<Image>();
    EXPECT_FLOAT_EQ(img.fill_amount(), 1) << "a new image is full";
    for (auto [in, out] : cases) {
        img.set_fill_amount(in);
        EXPECT_FLOAT_EQ(img.fill_amount(), out) << in;
    }
}

TEST(Widgets, LevelDataReadsEveryWidgetField) {
    TypeRegistry registry;
    register_ui_types(registry);
    World world;
    // The text mixes the forms a field may take: a colour as a hex string and as an array of four
    // numbers, enums by name, and a reference to another object by its id. The fillAmount of 1.7
    // is out of range on purpose.
    const std::string text = R"({"objects": [
        {"id": "bar", "name": "Bar", "components": [{"type": "RectNode"},
            {"type": "Image", "imageType": "Filled", "fillAmount": 1.7, "fillMethod": "Radial360", "fillOrigin": 2,
             "color": "#ff000080", "raycastTarget": true}]},
        {"id": "title", "name": "Title", "components": [{"type": "TextLabel", "text": "Level 1", "fontSize": 40,
             "alignment": "UpperRight", "color": [0, 1, 0, 1]}]},
        {"id": "num", "name": "Number", "components": [{"type": "TextLabel3D", "text": "7", "characterSize": 0.25}]},
        {"id": "mark", "name": "Check"},
        {"id": "toggle", "name": "Toggle", "components": [{"type": "Toggle", "isOn": true, "graphic": {"ref": "mark"},
             "interactable": false}]}
    ]})";
    std::string error;
    auto loaded = load_scene_text(world, text, "widgets.json", registry, {}, error);
    // This has to stop the test, because loaded is dereferenced on the next line.
    ASSERT_TRUE(loaded) << error;
    // The lookups by name below need the objects to be in the world, so the loaded ones are handed
    // over first.
    world.attach_loaded(std::move(loaded->objects));
    auto* img = world.find_object("Bar")->get_component<Image>();
    EXPECT_FLOAT_EQ(img->fill_amount(), 1) << "level data is clamped too";
    EXPECT_EQ(img->image_type, ImageType::filled);
    EXPECT_EQ(img->fill_method, FillMethod::radial360);
    EXPECT_EQ(img->fill_origin, 2);
    EXPECT_TRUE(img->raycast_target);
    // The last hex pair is alpha: 0x80 is 128, so 128 / 255 or about 0.502.
    EXPECT_FLOAT_EQ(img->color.a, 128.0f / 255);
    auto* title = world.find_object("Title")->get_component<TextLabel>();
    EXPECT_EQ(title->text, "Level 1");
    EXPECT_EQ(title->alignment, TextAlignment::upper_right);
    EXPECT_EQ(title->color, (Color{0, 1, 0, 1}));
    auto* number = world.find_object("Number")->get_component<TextLabel>();
    ASSERT_TRUE(number) << "a 3D label is a text label";
    EXPECT_FLOAT_EQ(dynamic_cast<TextLabel3D*>(number)->character_size, 0.25f);
    auto* toggle = world.find_object("Toggle")->get_component<Toggle>();
    EXPECT_TRUE(toggle->is_on());
    EXPECT_FALSE(toggle->interactable());

    // "Centre" is no alignment name, so the whole load must fail rather than fall back to a
    // default, and the message must quote the rejected value.
    std::string bad =
        R"({"objects": [{"name": "T", "components": [{"type": "TextLabel", "alignment": "Centre"}]}]})";
    EXPECT_FALSE(load_scene_text(world, bad, "bad.json", registry, {}, error));
    EXPECT_NE(error.find("unknown value \"Centre\""), std::string::npos) << error;
}

TEST(Toggle, ClicksFlipItShowItsGraphicAndRaiseTheNewValue) {
    World world;
    auto& mark = world.create_object("Check");
    auto& t = world.create_object("Toggle").add_component<Toggle>();
    t.graphic = Ref<SceneObject>(&mark);
    std::vector<bool> seen;
    t.on_value_changed.add_listener([&](bool on) { seen.push_back(on); });
    t.click();
    EXPECT_TRUE(t.is_on());
    EXPECT_TRUE(mark.active_self());
    t.click();
    EXPECT_FALSE(mark.active_self());
    t.set_is_on(false);  // no change, no event
    t.set_interactable(false);
    t.click();
    EXPECT_FALSE(t.is_on()) << "a non-interactable toggle ignores clicks";
    t.set_is_on(true);  // code may still change it
    // Three entries for five calls: the first click, the second click and the last
    // set_is_on(true). The repeated false and the ignored click leave none.
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
}

TEST(Button, AClickRaisesItsListenersOnlyWhileInteractableAndRunning) {
    World world;
    auto& b = world.create_object("Button").add_component<Button>();
    int clicks = 0;
    b.on_click_.add_listener([&] { ++clicks; });
    b.click();
    b.set_interactable(false);
    b.click();
    // Interactable is restored first, so the inactive object is the only reason left for the third
    // click to go unheard.
    b.set_interactable(true);
    b.object().set_active(false);
    b.click();
    EXPECT_EQ(clicks, 1);
}
