// Press routing: which widget a press reaches, when a click happens, what the scene behind sees.

#include <gtest/gtest.h>

#include "platform/core/scene_loader.hpp"
#include "platform/core/type_info.hpp"
#include "platform/core/world.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/rect_node.hpp"
#include "platform/ui/register_ui_types.hpp"
#include "platform/ui/selectable.hpp"
#include "platform/ui/ui_system.hpp"

using namespace fr;
using namespace fr::ui;

namespace {

/// Stands where the physics module's collider taps are: priority 0, records what reaches it.
struct SceneBehind : WorldSystem {
    explicit SceneBehind(World&) {}
    std::vector<Vec2> taps;
    // Accepts whatever position it is offered, without a hit test, so an entry in the list means
    // that the interface let the press through.
    bool tap(World&, Vec2 p) override {
        taps.push_back(p);
        return true;
    }
};

/// A level-data target: counts its calls and notes whether the frame's update came after them.
struct Counter : Component {
    int hits = 0;
    std::vector<int> args;
    // Copied from hits during update. A click handled after the update would leave it one behind
    // at the end of the frame, which is how the order becomes visible.
    int hits_seen_by_update = 0;
    void Hit() { ++hits; }
    void HitWith(int v) { args.push_back(v); }
    void update() override { hits_seen_by_update = hits; }
    // Registers the names that scene data uses in its "call" entries, one without an argument and
    // one taking an int.
    static void describe(TypeInfo<Counter>& t) {
        t.call("Hit", &Counter::Hit);
        t.call("HitWith", &Counter::HitWith);
    }
};

// GoogleTest builds a new fixture for each test, so the world, the canvas and the click log start
// fresh every time.
class PressTest : public ::testing::Test {
  protected:
    PressTest() {
        world.system<SceneBehind>();  // made first, asked last (lower priority)
        canvas = &world.create_object("Canvas");
        canvas->add_component<Canvas>();
    }
    /// A button covering (x0, y0)-(x1, y1) on `parent` (default: the canvas), counting clicks.
    Button& button(const std::string& name, Rect r, SceneObject* parent = nullptr) {
        auto& o = world.create_object(name, &(parent ? parent : canvas)->transform());
        place(o, r);
        auto& b = o.add_component<Button>();
        // The name is captured by value because the parameter is only a reference to the caller's
        // string. The log then gives both which buttons were clicked and in what order.
        b.on_click_.add_listener([this, name] { clicks.push_back(name); });
        return b;
    }
    // With anchors and pivot at the parent's bottom-left corner, the position is simply the offset
    // of the rectangle's minimum and the size delta is its full size. Directly under the fixture's
    // canvas, which sets no reference resolution, these are screen pixels.
    static void place(SceneObject& o, Rect r) {
        auto& n = o.add_component<RectNode>();
        n.anchor_min = n.anchor_max = {0, 0};
        n.pivot = {0, 0};
        n.anchored_position = r.min;
        n.size_delta = r.size();
    }
    void frame() { world.step_frame(1.0f / 60); }
    /// Press in one frame, release in the next (the headless runner's tap).
    void tap(Vec2 p) {
        world.input().feed_press(p);
        frame();
        world.input().feed_release();
        frame();
    }
    // Returns the system's own list by reference, so it reflects taps recorded later as well.
    std::vector<Vec2>& behind() { return world.system<SceneBehind>().taps; }

    World world;
    // Points to an object owned by the world; it is the default parent for buttons.
    SceneObject* canvas = nullptr;
    std::vector<std::string> clicks;
};

}  // namespace

// Builds the interface from scene text, so that the click passes through named calls and their
// arguments instead of a listener added in code.
TEST_F(PressTest, AClickComesWithTheReleaseInTheNextFrameBeforeItsUpdates) {
    TypeRegistry registry;
    register_ui_types(registry);
    registry.add<Counter>("Counter");
    // The button covers (0, 0)-(100, 100) at the bottom-left of the screen. Its two entries name
    // the Counter's object by id, and the second one carries the argument 7.
    const std::string text = R"({"objects": [
        {"id": "target", "name": "Target", "components": [{"type": "Counter"}]},
        {"name": "UI", "components": [{"type": "Canvas"}], "children": [
            {"name": "Pause", "components": [
                {"type": "RectNode", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [100, 100]},
                {"type": "Button", "onClick": [{"target": "target", "call": "Hit"},
                                               {"target": "target", "call": "HitWith", "arg": 7}]}]}]}]})";
    std::string error;
    auto loaded = load_scene_text(world, text, "ui.json", registry, {}, error);
    ASSERT_TRUE(loaded) << error;
    // The loaded objects are moved into the world here, and this has to come before the lookup of
    // the Counter.
    world.attach_loaded(std::move(loaded->objects));
    auto* counter = world.find_component<Counter>();
    world.input().feed_press({50, 50});
    frame();
    EXPECT_EQ(counter->hits, 0) << "nothing on the way down";
    UiSystem& ui = world.system<UiSystem>();
    // Asserted rather than expected, since the next line dereferences the result.
    ASSERT_TRUE(ui.held());
    EXPECT_EQ(ui.held()->object().name(), "Pause");
    world.input().feed_release();
    frame();
    EXPECT_EQ(counter->hits, 1);
    EXPECT_EQ(counter->hits_seen_by_update, 1) << "the click runs before the frame's updates";
    EXPECT_EQ(counter->args, (std::vector<int>{7}));
    EXPECT_TRUE(behind().empty()) << "a press on a widget never taps the scene behind it";
    EXPECT_FALSE(ui.held());
}

// Both events are fed before a single step, so a tap shorter than a frame must still count as a
// click.
TEST_F(PressTest, PressAndReleaseInOneFrameClickInThatFrame) {
    button("OK", {{0, 0}, {100, 100}});
    world.input().feed_press({10, 10});
    world.input().feed_release();
    frame();
    EXPECT_EQ(clicks, (std::vector<std::string>{"OK"}));
}

TEST_F(PressTest, SlidingOffBeforeLiftingTakesThePressBack) {
    button("OK", {{0, 0}, {100, 100}});
    world.input().feed_press({50, 50});
    frame();
    // Outside the button, where the pointer still is when the release comes.
    world.input().feed_move({300, 300});
    frame();
    world.input().feed_release();
    frame();
    EXPECT_TRUE(clicks.empty());
    // Sliding within the button still clicks.
    world.input().feed_press({10, 10});
    frame();
    world.input().feed_move({90, 90});
    frame();
    world.input().feed_release();
    frame();
    EXPECT_EQ(clicks, (std::vector<std::string>{"OK"}));
    // Neither press reached the scene, not even the one that was lifted outside the button: the
    // widget that took a press keeps it from what lies behind.
    EXPECT_TRUE(behind().empty());
}

TEST_F(PressTest, APressOutsideEveryWidgetReachesTheScene) {
    button("OK", {{0, 0}, {100, 100}});
    tap({200, 200});
    EXPECT_TRUE(clicks.empty());
    // A press and its release together make one tap for the scene, not two.
    ASSERT_EQ(behind().size(), 1u);
    EXPECT_EQ(behind()[0], (Vec2{200, 200}));
}

// Such a button still occupies its rectangle: it produces no click, yet the scene behind does not
// receive the press either.
TEST_F(PressTest, ANonInteractableButtonHoldsThePressBackButNeverClicks) {
    Button& b = button("Extra", {{0, 0}, {100, 100}});
    b.set_interactable(false);
    tap({50, 50});
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(behind().empty());
    // Made non-interactable (or inactive) while held: no click either.
    b.set_interactable(true);
    world.input().feed_press({50, 50});
    frame();
    // Changed between press and release, so the button's state when the pointer lifts decides, not
    // its state when the press began.
    b.set_interactable(false);
    world.input().feed_release();
    frame();
    EXPECT_TRUE(clicks.empty());
}

// Covers two levels of stacking: sibling order within one canvas, then sorting order between
// canvases.
TEST_F(PressTest, TheTopmostWidgetWins) {
    button("Back", {{0, 0}, {200, 200}});
    button("Front", {{50, 50}, {150, 150}});  // later sibling: drawn on top
    // This point lies inside both buttons, while the next one, (20, 20), lies only inside the
    // larger one at the back.
    tap({100, 100});
    tap({20, 20});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Front", "Back"}));

    // A canvas with a higher sorting order lies above, whatever the scene order.
    clicks.clear();
    // Created before LowCanvas, so if the later object simply won, OnLow would get the press.
    // Sorting order 5 against 1 has to decide instead.
    auto& popup = world.create_object("Popup");
    popup.add_component<Canvas>().sorting_order = 5;
    auto& low = world.create_object("LowCanvas");
    low.add_component<Canvas>().sorting_order = 1;
    button("OnPopup", {{0, 0}, {200, 200}}, &popup);
    button("OnLow", {{0, 0}, {200, 200}}, &low);
    tap({100, 100});
    EXPECT_EQ(clicks, (std::vector<std::string>{"OnPopup"}));
}

TEST_F(PressTest, RaycastTargetGraphicsBlockOrPassThePressToTheirButton) {
    button("Under", {{0, 0}, {200, 200}});
    // A decorative image over it does not take presses.
    auto& deco = world.create_object("Deco", &canvas->transform());
    place(deco, {{0, 0}, {200, 200}});
    // Added with its default settings, in which an image does not take presses.
    deco.add_component<Image>();
    tap({100, 100});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Under"}));
    // A dialog background with raycastTarget holds presses back from the button and the scene.
    deco.get_component<Image>()->raycast_target = true;
    tap({100, 100});
    // The log still holds only the first click, so this second tap on the same spot was stopped.
    EXPECT_EQ(clicks, (std::vector<std::string>{"Under"}));
    EXPECT_TRUE(behind().empty());
    // A raycast-target caption inside a button presses that button.
    deco.set_active(false);
    Button& b = button("Captioned", {{300, 0}, {400, 100}});
    auto& caption = world.create_object("Caption", &b.object().transform());
    place(caption, {{310, 10}, {390, 90}});
    caption.add_component<Image>().raycast_target = true;
    tap({350, 50});
    EXPECT_EQ(clicks, (std::vector<std::string>{"Under", "Captioned"}));
}

TEST_F(PressTest, ADialogShownOverTheHeldButtonCancelsTheClick) {
    button("Start", {{0, 0}, {200, 200}});
    auto& dialog = world.create_object("Dialog", &canvas->transform());
    // Covers the full 540 × 960 screen, and as a later sibling it lies above the button once it is
    // active.
    place(dialog, {{0, 0}, {540, 960}});
    dialog.add_component<Image>().raycast_target = true;
    // Hidden during the press, so that Start is the widget that takes it.
    dialog.set_active(false);
    world.input().feed_press({100, 100});
    frame();
    // Now the dialog is topmost at the point of release, and a click needs the release to reach
    // the widget that was pressed.
    dialog.set_active(true);
    world.input().feed_release();
    frame();
    EXPECT_TRUE(clicks.empty());
}

// One button has its whole object switched off and the other only its component. Both must let the
// press through, unlike a non-interactable button, so the scene gets two taps.
TEST_F(PressTest, InactiveAndDisabledWidgetsTakeNoPresses) {
    Button& hidden = button("Hidden", {{0, 0}, {100, 100}});
    hidden.object().set_active(false);
    Button& off = button("Off", {{200, 0}, {300, 100}});
    off.set_enabled(false);
    tap({50, 50});
    tap({250, 50});
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(behind().size(), 2u);
}
