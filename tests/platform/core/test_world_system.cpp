// The world's systems: their frame order is the order of first use, a system made ahead of its
// first use (prepared) stays out of the frame until then, taps go by priority, and a scene's
// components prepare their systems at load, hidden objects and templates included.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/scene_loader.hpp"
#include "platform/core/type_info.hpp"
#include "platform/core/world.hpp"

using namespace fr;

namespace {

// Checks when and in what order a World calls its systems, using stub systems that write a line
// for each hook into one shared list. The list lives in a function-local static; frame() empties
// it, steps the world once and returns a copy, so an expectation sees the lines of a single frame.
// The template arguments of Recorder make each stub a type of its own with its own tap priority
// and answer. The last test loads small scenes instead and asks whether Sounds is merely prepared
// or has joined the frame.
std::vector<std::string>& heard() {
    static std::vector<std::string> list;
    return list;
}

/// Records each hook it hears as "<name> <hook>"; takes taps when told to.
template <int Priority, bool Takes>
struct Recorder : WorldSystem {
    explicit Recorder(World&) {}
    // There is no general definition, so each combination of arguments needs its own
    // specialization below or the program will not link. Two aliases with equal arguments would be
    // one and the same type, and so one system.
    static const char* name();
    void frame_start(World&) override { heard().push_back(std::string(name()) + " frame_start"); }
    void after_tasks(World&) override { heard().push_back(std::string(name()) + " after_tasks"); }
    void object_destroyed(World&, SceneObject&) override {
        heard().push_back(std::string(name()) + " object_destroyed");
    }
    void scene_loaded(World&) override { heard().push_back(std::string(name()) + " scene_loaded"); }
    int tap_priority() const override { return Priority; }
    bool tap(World&, Vec2) override {
        heard().push_back(std::string(name()) + " tap");
        // True takes the press, and systems later in the order are then not asked.
        return Takes;
    }
};
using Anims = Recorder<0, false>;
using Sounds = Recorder<1, false>;
using Buttons = Recorder<5, false>;
using Colliders = Recorder<0, true>;
using Overlay = Recorder<9, true>;
// These specializations have to stand before the first use that would instantiate name() for the
// same type.
template <>
const char* Anims::name() {
    return "anims";
}
template <>
const char* Sounds::name() {
    return "sounds";
}
template <>
const char* Buttons::name() {
    return "buttons";
}
template <>
const char* Colliders::name() {
    return "colliders";
}
template <>
const char* Overlay::name() {
    return "overlay";
}

// The clear also drops lines written since the previous frame, for example by hooks that run
// during a scene load.
std::vector<std::string> frame(World& world) {
    heard().clear();
    world.step_frame(1.0f / 60);
    return heard();
}

using Lines = std::vector<std::string>;

}  // namespace

TEST(WorldSystems, APreparedSystemHearsNothingUntilItsFirstUseAndThenRunsInThatPlace) {
    World world;
    // Sounds is prepared before Anims is used, so if preparing counted as use, its lines would
    // come first below.
    Sounds& ready = world.prepare_system<Sounds>();
    EXPECT_TRUE(world.system_prepared<Sounds>());
    EXPECT_EQ(world.find_system<Sounds>(), nullptr) << "not in the frame yet";
    EXPECT_EQ(&world.prepare_system<Sounds>(), &ready) << "prepared once";
    world.system<Anims>();

    SceneObject& crate = world.create_object("Crate");
    // The call comes before frame() clears the list, yet the object_destroyed line is still
    // expected, so the hook runs within the frame step and not inside destroy().
    world.destroy(crate);
    EXPECT_EQ(frame(world), (Lines{"anims frame_start", "anims after_tasks", "anims object_destroyed"}))
        << "the prepared system runs no hook, not even object_destroyed";

    EXPECT_EQ(&world.system<Sounds>(), &ready) << "first use hands out the prepared system";
    EXPECT_FALSE(world.system_prepared<Sounds>());
    EXPECT_EQ(world.find_system<Sounds>(), &ready);
    // Each hook goes through all joined systems before the next hook begins, so the lines
    // interleave. Nothing was destroyed this time, hence no object_destroyed.
    EXPECT_EQ(frame(world),
              (Lines{"anims frame_start", "sounds frame_start", "anims after_tasks", "sounds after_tasks"}))
        << "prepared before the other system, used after it: it runs after it";
    EXPECT_EQ(&world.prepare_system<Sounds>(), &ready) << "preparing a joined system changes nothing";
    EXPECT_FALSE(world.system_prepared<Sounds>());
}

TEST(WorldSystems, TapsGoByPriorityThenFirstUseAlsoForASystemThatJoinsInPlay) {
    World world;
    // Overlay has the highest priority and takes taps, so if it were asked while only prepared,
    // its line would be the sole one in the first result.
    world.prepare_system<Overlay>();
    // First use runs against priority on purpose: Buttons (5) comes last but is asked first.
    // Colliders and Anims tie at 0, and Colliders, used earlier, takes the press before Anims is
    // reached.
    world.system<Colliders>();
    world.system<Sounds>();
    world.system<Anims>();
    world.system<Buttons>();
    auto taps = [&] {
        // Press and release get a frame each, so the next call starts with the pointer up and its
        // press counts as a new one.
        world.input().feed_press({10, 10});
        Lines t;
        for (const std::string& line : frame(world))
            if (line.ends_with(" tap")) t.push_back(line);
        world.input().feed_release();
        frame(world);
        return t;
    };
    EXPECT_EQ(taps(), (Lines{"buttons tap", "sounds tap", "colliders tap"}))
        << "descending priority; of the two at 0 the one used first, which takes the press";
    world.system<Overlay>();
    EXPECT_EQ(taps(), (Lines{"overlay tap"})) << "the prepared system joined in play and is asked first";
}

namespace {

/// Needs the Sounds system when switched on, like an effect needs its animation system.
struct NeedsSounds : Component {
    bool ready_before_wake = false;
    void prepare_systems() override { world().prepare_system<Sounds>(); }
    // The flag has to be read here, ahead of on_enable: once the system is used there,
    // system_prepared answers false.
    void wake() override { ready_before_wake = world().system_prepared<Sounds>(); }
    void on_enable() override { world().system<Sounds>(); }
    static void describe(TypeInfo<NeedsSounds>&) {}
};

/// Holds the template of an effect it spawns in play.
struct Spawner : Component {
    // Filled from the scene's {"template": "fx"} entry. Nothing here spawns the effect, so the
    // template's systems can only be prepared by the load itself.
    Ref<SceneObject> effect;
    static void describe(TypeInfo<Spawner>& t) { t.field("effect", &Spawner::effect); }
};

}  // namespace

TEST(WorldSystems, ALoadedSceneHasItsHiddenObjectsAndTemplatesPrepareTheirSystems) {
    struct Case {
        const char* what;
        const char* scene;
        bool joined;  // an object with the component is active at load
    };
    const Case cases[] = {
        {"hidden object",
         R"({"objects": [{"name": "Chest", "active": false, "components": [{"type": "NeedsSounds"}]}]})",
         false},
        {"template only (a pooled effect)",
         R"({"templates": [{"id": "fx", "name": "Fx", "components": [{"type": "NeedsSounds"}]}],
             "objects": [{"name": "Spawner", "components": [{"type": "Spawner", "effect": {"template": "fx"}}]}]})",
         false},
        {"child of a template",
         R"({"templates": [{"id": "fx", "name": "Fx", "children": [{"name": "Spark",
             "components": [{"type": "NeedsSounds"}]}]}], "objects": [{"name": "Spawner", "components": [{"type": "Spawner", "effect": {"template": "fx"}}]}]})",
         false},
        {"active object", R"({"objects": [{"name": "Chest", "components": [{"type": "NeedsSounds"}]}]})",
         true},
        {"nothing that needs it", R"({"objects": [{"name": "Chest"}]})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TypeRegistry registry;
        registry.add<NeedsSounds>("NeedsSounds");
        registry.add<Spawner>("Spawner");
        World world;
        world.set_registry(registry);
        std::string error;
        auto scene = load_scene_text(world, c.scene, "level.json", registry, SceneLoadOptions{}, error);
        ASSERT_TRUE(scene) << error;
        // Derived from the scene text, so the type name must appear in a case only where the
        // component is really meant to be present.
        const bool needs = std::string(c.scene).find("NeedsSounds") != std::string::npos;
        // Guards the template cases: if the templates had been lost in loading, the failure is
        // reported here and not as a missing system.
        if (std::string(c.scene).find("templates") != std::string::npos) {
            ASSERT_FALSE(scene->templates.empty());
        }
        // Taken before the vector is moved away. The move hands over ownership but leaves the
        // object at its address, so the pointer stays usable afterwards.
        SceneObject* first = scene->objects.front().get();
        for (auto& t : scene->templates) world.add_template(std::move(t));
        world.attach_loaded(std::move(scene->objects));
        // Prepared and joined exclude each other: the hidden chest gives true and false, the
        // active chest false and true, the last case false twice.
        EXPECT_EQ(world.system_prepared<Sounds>(), needs && !c.joined);
        EXPECT_EQ(world.find_system<Sounds>() != nullptr, c.joined);
        // Holds only for the hidden chest. In the template cases the first object is the active
        // Spawner.
        if (needs && !first->active_self()) {
            first->set_active(true);  // switched on in play: joins the prepared system
            EXPECT_FALSE(world.system_prepared<Sounds>());
        }
        // Null in the template cases and in the last one, whose first object lacks the component.
        // For the hidden chest, wake has run by now because of the switch above.
        if (auto* chest = first->get_component<NeedsSounds>()) {
            EXPECT_TRUE(chest->ready_before_wake) << "prepared before any wake";
            EXPECT_NE(world.find_system<Sounds>(), nullptr);
        }
    }
}
