// Lifecycle order, activation, destruction and references.

#include <gtest/gtest.h>

#include "platform/core/log.hpp"
#include "platform/core/scene_library.hpp"
#include "platform/core/scene_switch.hpp"
#include "platform/core/type_info.hpp"
#include "platform/core/world.hpp"

using namespace fr;

namespace {

// Records lifecycle hooks as lines of text and compares them with the exact order expected.
// Journal components write through this pointer into the running test's journal, which SetUp
// connects and TearDown disconnects; take() hands over the lines gathered so far, so an
// expectation covers just what happened since the previous take. Tests change the world, step
// frames of chosen lengths and read the lines. SceneLoadTest adds a library of two scenes to
// follow the same hooks through scene loads.
std::vector<std::string>* g_journal = nullptr;

/// Writes every hook it receives into the journal as "<label>.<hook>".
struct Journal : Component {
    // The default shows up in lines written before a label is given: wake and enable run inside
    // add_component.
    std::string label = "?";
    // Writes nothing while no journal is connected, as after TearDown, when the world is still to
    // be destroyed with the fixture.
    void note(const char* hook) {
        if (g_journal) g_journal->push_back(label + "." + hook);
    }
    void wake() override { note("wake"); }
    void on_enable() override { note("enable"); }
    void on_disable() override { note("disable"); }
    void start() override { note("start"); }
    void physics_step() override { note("step"); }
    void update() override { note("update"); }
    void late_update() override { note("late"); }
    void on_destroy() override { note("destroy"); }
    // Describing the label lets a scene file set it, so loaded components carry their own label
    // already in wake.
    static void describe(TypeInfo<Journal>& t) { t.field("label", &Journal::label); }
};

class LifecycleTest : public ::testing::Test {
  protected:
    void SetUp() override { g_journal = &journal; }
    void TearDown() override { g_journal = nullptr; }
    // The label is set once add_component has returned. On an active object the first two hooks
    // are therefore recorded under "?"; on an inactive one they come later and carry the label.
    Journal& add(SceneObject& o, std::string label) {
        auto& j = o.add_component<Journal>();
        j.label = std::move(label);
        return j;
    }
    // Leaves the journal empty, so a bare take() discards the lines a test does not care about.
    std::vector<std::string> take() { return std::exchange(journal, {}); }
    std::vector<std::string> journal;
    World world;
};

using Lines = std::vector<std::string>;

}  // namespace

TEST_F(LifecycleTest, StartRunsNextFrameBeforeFirstStepAndUpdate) {
    auto& o = world.create_object("a");
    // Hooks of a component added at run time: wake and enable at once (label set afterwards, so
    // the first two lines carry the default label).
    add(o, "a");
    EXPECT_EQ(take(), (Lines{"?.wake", "?.enable"}));
    world.step_frame(0.02f);  // exactly one fixed step
    EXPECT_EQ(take(), (Lines{"a.start", "a.step", "a.update", "a.late"}));
    // The fixed step is 0.02 s and the first frame used it up, so these 0.01 s are not enough for
    // another.
    world.step_frame(0.01f);  // no fixed step in this frame
    EXPECT_EQ(take(), (Lines{"a.update", "a.late"}));
}

TEST_F(LifecycleTest, ActivationThroughAnAncestorEnablesAndDisablesTheSubtree) {
    auto& parent = world.create_object("parent");
    auto& child = world.create_object("child", &parent.transform());
    parent.set_active(false);
    auto& j = add(child, "c");  // on an inactive object: not woken yet
    take();
    EXPECT_FALSE(child.active_in_hierarchy());
    EXPECT_FALSE(j.is_active_and_enabled());
    // The first activation does both: wake, which was held back while the parent was inactive, and
    // then enable. Later activations only enable.
    parent.set_active(true);
    EXPECT_EQ(take(), (Lines{"c.wake", "c.enable"}));
    parent.set_active(false);
    EXPECT_EQ(take(), (Lines{"c.disable"}));
    // The object is already inactive and the component disabled with it, so this writes no line;
    // the next take would show one.
    j.set_enabled(false);
    parent.set_active(true);
    EXPECT_EQ(take(), Lines{}) << "a disabled component is not enabled by its object's activation";
    j.set_enabled(true);
    EXPECT_EQ(take(), (Lines{"c.enable"}));
    // No frame has run until now, so start comes here, once, despite the switching on and off
    // before it. One frame of 1/60 s is shorter than the 0.02 s step, hence no step line.
    world.step_frame(1.0f / 60);
    EXPECT_EQ(take(), (Lines{"c.start", "c.update", "c.late"}));
}

TEST_F(LifecycleTest, DisabledBeforeItsStartNeverStartsUntilEnabledAgain) {
    auto& o = world.create_object("a");
    auto& j = add(o, "a");
    j.set_enabled(false);
    take();
    // The component is disabled, yet the frame's time still counts towards the fixed step: 1/60 s
    // now and 1/60 s below make 0.033 s, which holds one step of 0.02 s.
    world.step_frame(1.0f / 60);
    EXPECT_EQ(take(), (Lines{}));
    j.set_enabled(true);
    world.step_frame(1.0f / 60);
    EXPECT_EQ(take(), (Lines{"a.enable", "a.start", "a.step", "a.update", "a.late"}))
        << "two frames of 1/60 s hold one fixed step";
}

TEST_F(LifecycleTest, DestructionIsQueuedToTheEndOfTheFrameAndRefsReadAbsentAfterwards) {
    auto& parent = world.create_object("parent");
    auto& child = world.create_object("child", &parent.transform());
    auto& pj = add(parent, "p");
    add(child, "c");
    world.step_frame(1.0f / 60);
    take();
    Ref<SceneObject> parent_ref(parent), child_ref(child);
    Ref<Journal> component_ref(pj);
    // Marks the whole tree: the child is pending too, though only the parent was named.
    world.destroy(parent);
    EXPECT_TRUE(parent_ref) << "destroyed objects live until the end of the frame";
    EXPECT_TRUE(parent.destroy_pending() && child.destroy_pending());
    world.step_frame(1.0f / 60);
    // Both objects still get their full last frame. Then the hooks go through the tree in two
    // passes, disable for parent and child before destroy for either, so no on_destroy here runs
    // while the other is still enabled.
    EXPECT_EQ(take(), (Lines{"p.step", "c.step", "p.update", "c.update", "p.late", "c.late", "p.disable",
                             "c.disable", "p.destroy", "c.destroy"}));
    EXPECT_FALSE(parent_ref);
    EXPECT_FALSE(child_ref);
    EXPECT_FALSE(component_ref);
    EXPECT_EQ(component_ref.get(), nullptr);
    EXPECT_EQ(world.object_count(), 0u);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
    auto& o = world.create_object("a");
    auto& j = add(o, "a");
    world.step_frame(1.0f / 60);
    take();
    Ref<Journal> ref(j);
    world.destroy(j);
    world.destroy(j);  // twice is harmless
    world.step_frame(1.0f / 60);
    // One disable and one destroy, although destroy was called twice.
    EXPECT_EQ(take(), (Lines{"a.step", "a.update", "a.late", "a.disable", "a.destroy"}))
        << "it runs to the end of the frame, then goes";
    EXPECT_FALSE(ref);
    EXPECT_EQ(o.get_component<Journal>(), nullptr);
}

TEST_F(LifecycleTest, FindingIsDepthFirstAndSkipsInactiveUnlessAsked) {
    auto& a = world.create_object("a");
    auto& a1 = world.create_object("a1", &a.transform());
    auto& b = world.create_object("b");
    auto& j_a1 = add(a1, "a1");
    auto& j_b = add(b, "b");
    // Added last but expected first below: results follow the hierarchy, not the order in which
    // components were made.
    auto& j_a = add(a, "a");
    EXPECT_EQ(a.get_component_in_children<Journal>(), &j_a) << "the object itself first";
    EXPECT_EQ(world.find_components<Journal>(), (std::vector<Journal*>{&j_a, &j_a1, &j_b}));
    a1.set_active(false);
    EXPECT_EQ(world.find_components<Journal>(), (std::vector<Journal*>{&j_a, &j_b}));
    // Passing true includes inactive objects, at their usual place in the order.
    EXPECT_EQ(world.find_components<Journal>(true), (std::vector<Journal*>{&j_a, &j_a1, &j_b}));
    EXPECT_EQ(world.find_object("a1"), nullptr) << "find_object sees active objects only";
    a1.set_active(true);
    EXPECT_EQ(world.find_object("a1"), &a1);
    EXPECT_EQ(world.find_object("a/a1"), &a1);
    // The search upwards begins with the object itself, so it finds the component of a1 and not
    // the one on its parent.
    EXPECT_EQ(a1.get_component_in_parent<Journal>(), &j_a1);
}

TEST_F(LifecycleTest, TransformHierarchyKeepsWorldPoseWhenReparented) {
    auto& parent = world.create_object("parent");
    parent.transform().set_position({10, 0, 0});
    parent.transform().set_rotation(Quat::from_euler(0, 90, 0));
    auto& child = world.create_object("child");
    child.transform().set_position({10, 0, 5});
    // Without a second argument the world pose is kept, so the local position is worked out anew:
    // the offset {0, 0, 5} from the parent, turned back by 90 degrees about y, is {-5, 0, 0}.
    child.transform().set_parent(&parent.transform());
    EXPECT_TRUE(approx_equal(child.transform().position(), {10, 0, 5}, 1e-4f));
    EXPECT_TRUE(approx_equal(child.transform().local_position(), {-5, 0, 0}, 1e-4f))
        << "+90 about y turns forward into right, so world +z is local −x";
    // Now the local position is what stays: {-5, 0, 0} turned by the parent's 90 degrees is {0, 0,
    // 5} from the new origin.
    parent.transform().set_position({0, 0, 0});
    EXPECT_TRUE(approx_equal(child.transform().position(), {0, 0, 5}, 1e-4f));
    // Once parented, the child is no longer among the roots.
    EXPECT_EQ(world.roots().size(), 1u);
}

// ------------------------------------------------------------------ scene loads

namespace {
class SceneLoadTest : public LifecycleTest {
  protected:
    void SetUp() override {
        // Connects the journal; without this call the hooks would write nowhere and the expected
        // lines would be missing.
        LifecycleTest::SetUp();
        registry.add<Journal>("Journal");
        auto lib = std::make_shared<SceneLibrary>(registry, FR_SOURCE_DIR "/tests/fixtures/core");
        // The order of the entries gives the build index: First is 0 and Second is 1.
        lib->set_entries({{"First", "lifecycle_first.json"}, {"Second", "lifecycle_second.json"}});
        world.set_scene_library(lib);
    }
    TypeRegistry registry;
};
}  // namespace

TEST_F(SceneLoadTest, EveryWakeOfANewSceneRunsBeforeAnyEnableAndStartsComeNextFrame) {
    // Loads at once, without waiting for a frame, so the wake and enable lines are there to take
    // straight away.
    ASSERT_TRUE(world.load_scene_now("First"));
    // Inactive "hidden" neither wakes nor enables; its component's field still loaded.
    EXPECT_EQ(take(),
              (Lines{"one.wake", "two.wake", "child.wake", "one.enable", "two.enable", "child.enable"}));
    EXPECT_EQ(world.active_scene().name, "First");
    EXPECT_EQ(world.active_scene().build_index, 0);
    world.step_frame(1.0f / 60);
    EXPECT_EQ(take(), (Lines{"one.start", "two.start", "child.start", "one.update", "two.update",
                             "child.update", "one.late", "two.late", "child.late"}));
}

TEST_F(SceneLoadTest, LoadReplacesTheSceneAtTheEndOfTheFrameAndKeepsSurvivors) {
    ASSERT_TRUE(world.load_scene_now("First"));
    SceneObject* one = world.find_object("One");
    ASSERT_NE(one, nullptr);
    world.dont_destroy_on_load(*one);
    Ref<SceneObject> two(world.find_object("Two"));
    world.step_frame(1.0f / 60);
    take();
    // Only queues the load: until the frame has ended, First stays the active scene.
    world.load_scene("Second");
    EXPECT_TRUE(world.scene_load_pending());
    EXPECT_EQ(world.active_scene().name, "First") << "the load waits for the end of the frame";
    world.step_frame(1.0f / 60);
    Lines lines = take();
    // The old scene is disabled and destroyed before anything in the new one wakes. No line of
    // "one" is among these, since it was marked to survive.
    Lines expected_tail{"two.disable",   "child.disable", "two.destroy",
                        "child.destroy", "third.wake",    "third.enable"};
    // The frame's ordinary step, update and late lines come first, so only the end is compared.
    // This check keeps the subtraction below from reaching before the beginning.
    ASSERT_GE(lines.size(), expected_tail.size());
    EXPECT_EQ(Lines(lines.end() - static_cast<long>(expected_tail.size()), lines.end()), expected_tail);
    EXPECT_EQ(world.active_scene().name, "Second");
    EXPECT_EQ(world.active_scene().build_index, 1);
    EXPECT_FALSE(two);
    EXPECT_NE(world.find_object("One"), nullptr) << "survivor kept";
    EXPECT_NE(world.find_object("Third"), nullptr);
    world.step_frame(1.0f / 60);
    EXPECT_EQ(take(), (Lines{"third.start", "one.step", "third.step", "one.update", "third.update",
                             "one.late", "third.late"}))
        << "the survivor keeps running and does not start again";
}

TEST_F(SceneLoadTest, AMarkedChildSurvivesAloneAtTheRootAndItsFormerRootGoes) {
    ASSERT_TRUE(world.load_scene_now("First"));
    SceneObject* two = world.find_object("Two");
    SceneObject* child = world.find_object("Child");
    ASSERT_TRUE(two && child);
    two->transform().set_position({1, 2, 3});
    child->transform().set_local_position({0, 1, 0});
    // Taken before the mark, to compare with the position after the child has left its parent.
    const Vec3 child_world = child->transform().position();
    // Catches messages from here on: two marks must yield exactly one.
    log::LogCapture capture;
    world.dont_destroy_on_load(*child);
    world.dont_destroy_on_load(*child);  // a second mark changes nothing and says nothing
    EXPECT_EQ(child->transform().parent(), nullptr);
    EXPECT_EQ(child->transform().position(), child_world);
    EXPECT_EQ(capture.texts(),
              (std::vector<std::string>{"'Child' is kept across scene loads, so it was moved to the "
                                        "root of the scene (its world pose is kept)"}));
    Ref<SceneObject> former_root(two);
    Ref<SceneObject> kept(child);
    world.load_scene("Second");
    world.step_frame(1.0f / 60);
    // Only the child was marked. Having been moved to the root, it does not go down with its
    // former parent.
    EXPECT_FALSE(former_root) << "the root the child came from is not kept";
    EXPECT_TRUE(kept);
    EXPECT_EQ(world.active_scene().name, "Second");
}

TEST_F(SceneLoadTest, UnknownSceneIsAnErrorAndChangesNothing) {
    ASSERT_TRUE(world.load_scene_now("First"));
    world.load_scene("Nowhere");
    // By index this time: the library has entries 0 and 1 only.
    world.load_scene(7);
    EXPECT_FALSE(world.scene_load_pending());
    EXPECT_EQ(world.active_scene().name, "First");
}

TEST_F(SceneLoadTest, ASceneSwitchOpensItsSceneAtTheEndOfItsFirstFrameOrAfterItsDelay) {
    // SetUp registers only Journal, so the core types are added here.
    register_core_types(registry);
    ASSERT_TRUE(world.load_scene_now("First"));
    // No delay is set, so the switch happens at the end of the very first frame.
    auto& now = world.create_object("switch").add_component<SceneSwitch>();
    now.scene = "Second";
    world.step_frame(1.0f / 60);
    EXPECT_EQ(world.active_scene().name, "Second");

    auto& later = world.create_object("later").add_component<SceneSwitch>();
    later.scene = "First";
    later.delay = 0.1f;
    // The delay of 0.1 s is 6 frames of 1/60 s, counted from the start in frame 1. After frame 6
    // only 5 of them have passed, and the seventh completes the delay.
    for (int frame = 1; frame <= 6; ++frame) {
        world.step_frame(1.0f / 60);
        EXPECT_EQ(world.active_scene().name, "Second") << "frame " << frame;
    }
    world.step_frame(1.0f / 60);
    EXPECT_EQ(world.active_scene().name, "First") << "0.1 s after its start, which came at the first frame";
}
