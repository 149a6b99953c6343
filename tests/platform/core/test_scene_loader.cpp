// The scene-file loader: what it builds, and every way it refuses a file.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/scene_loader.hpp"
#include "platform/core/type_info.hpp"
#include "platform/core/world.hpp"

using namespace fr;

namespace {

// Level files write these values by name; the names are given by the EnumNames specialization
// below.
enum class Mood { calm, angry };

// A component with one field for each kind of value the tests load, and counters that its hooks
// and event operations raise, so a test can see what ran and how often.
struct Walker : Component {
    int number = 0;
    float speed = 1.5f;
    bool loud = false;
    std::string clip = "walk";
    Vec3 target;
    Color tint;
    Mood mood = Mood::calm;
    std::vector<int> steps;
    Ref<SceneObject> home;
    Ref<Walker> partner;
    // Filled from {"template": ...} instead of {"ref": ...}: it points at an object built from a
    // template and kept out of the scene, ready to be instantiated.
    Ref<SceneObject> spawn;
    LayerMask mask;
    Event<> on_match;
    int validated = 0;
    int calls = 0;
    // No test passes -1 as an argument, so this value means that SetNumber has not run.
    int last_arg = -1;
    int woken = 0;
    int steps_taken = 0;  // run-time state
    // Turns true at the third step: 2 > 2 is false, 3 > 2 is true.
    bool is_tired() const { return steps_taken > 2; }

    void wake() override { ++woken; }
    void validate() override { ++validated; }
    void Hello() { ++calls; }
    void SetNumber(int n) { last_arg = n; }
    // Ties the names used in level files to the members. The names here are what a file must write
    // and what messages and suggestions quote, so renaming one changes the file format: the member
    // on_match is "onMatch" in a file.
    static void describe(TypeInfo<Walker>& t) {
        t.field("number", &Walker::number)
            .field("speed", &Walker::speed)
            .field("loud", &Walker::loud)
            .field("clip", &Walker::clip)
            .field("target", &Walker::target)
            .field("tint", &Walker::tint)
            .field("mood", &Walker::mood)
            .field("steps", &Walker::steps)
            .field("home", &Walker::home)
            .field("partner", &Walker::partner)
            .field("spawn", &Walker::spawn)
            .field("mask", &Walker::mask)
            .field("onMatch", &Walker::on_match);
        // Operations an event in a file may call by name. One takes no argument and the other a
        // whole number, which the loader checks against the "arg" it finds.
        t.call("Hello", &Walker::Hello).call("SetNumber", &Walker::SetNumber);
        // State can be read by name but not set from level data, and a copy does not take it over.
        // It may come from a member, a const method or a function computing it from the component.
        t.state("stepsTaken", &Walker::steps_taken)
            .state("isTired", &Walker::is_tired)
            .state("speedTimesSteps",
                   [](const Walker& w) { return w.speed * static_cast<float>(w.steps_taken); });
    }
};

}  // namespace

// A specialization has to be declared in a namespace that encloses its template, so the unnamed
// namespace is closed before it and opened again after it.
template <>
struct fr::EnumNames<Mood> {
    static constexpr std::pair<Mood, const char*> values[] = {{Mood::calm, "calm"}, {Mood::angry, "angry"}};
};

namespace {

// Gives each test a registry that knows Walker and an empty world using it. Loading does not touch
// the scene: a test inspects the returned objects first and then hands them over with
// attach_loaded.
class LoaderTest : public ::testing::Test {
  protected:
    LoaderTest() {
        registry.add<Walker>("Walker");
        world.set_registry(registry);
    }
    // Returns nothing when the text is refused, with the reason in error. The text comes from the
    // argument; "level.json" is the name that messages put in front.
    std::optional<LoadedScene> load(std::string_view text) {
        SceneLoadOptions options;
        // The two literals are joined at compile time, so FR_SOURCE_DIR must be a string literal.
        // Assets named in a scene, such as sky.json, are looked up in this folder.
        options.assets_dir = FR_SOURCE_DIR "/tests/fixtures/core";
        return load_scene_text(world, text, "level.json", registry, options, error);
    }
    // Declared before the world so that it is destroyed after it, as the world was given this
    // registry.
    TypeRegistry registry;
    World world;
    std::string error;
};

}  // namespace

TEST_F(LoaderTest, ReadsEveryKindOfFieldAndResolvesForwardReferences) {
    // Object a refers to b before b appears in the file, so references cannot be settled while the
    // objects are first read in order.
    auto scene = load(R"({
      "scene": {"sky": "sky.json"},
      "objects": [
        {"id": "a", "name": "Ann", "tag": "AI_Player", "layer": 4, "position": [1, 2, 3], "rotation": [0, 90, 0],
         "components": [{"type": "Walker", "number": 3, "speed": 2.5, "loud": true, "clip": "idel",
                         "target": {"x": 1, "z": 2}, "tint": "#ff000080", "mood": "angry", "steps": [1, 2],
                         "home": {"ref": "b"}, "partner": {"ref": "b"}, "mask": [0, 4],
                         "onMatch": [{"target": "b", "call": "Hello"}, {"target": "b", "call": "SetNumber", "arg": 7},
                                     {"target": "b", "call": "SetActive", "arg": false}]}]},
        {"id": "b", "name": "Bob", "components": [{"type": "Walker"}]}
      ]})");
    ASSERT_TRUE(scene) << error;
    ASSERT_EQ(scene->objects.size(), 2u);
    EXPECT_EQ(scene->sky_material, "sky.json");
    // These references stay good after the list is moved into the world, because the list holds
    // pointers and the objects themselves do not move.
    SceneObject& ann = *scene->objects[0];
    SceneObject& bob = *scene->objects[1];
    EXPECT_EQ(ann.tag(), "AI_Player");
    EXPECT_EQ(ann.layer(), 4);
    EXPECT_TRUE(approx_equal(ann.transform().local_position(), {1, 2, 3}));
    EXPECT_TRUE(approx_equal(ann.transform().local_euler_angles(), {0, 90, 0}, 1e-3f));
    auto* w = ann.get_component<Walker>();
    EXPECT_EQ(w->number, 3);
    EXPECT_FLOAT_EQ(w->speed, 2.5f);
    EXPECT_TRUE(w->loud);
    EXPECT_EQ(w->clip, "idel");
    // The file gives only x and z, and y stays 0.
    EXPECT_EQ(w->target, (Vec3{1, 0, 2}));
    // The last two hex digits are the alpha: 80 is 128, so 128 / 255, or about 0.502.
    EXPECT_NEAR(w->tint.a, 128.0f / 255, 1e-6);
    EXPECT_EQ(w->mood, Mood::angry);
    EXPECT_EQ(w->steps, (std::vector<int>{1, 2}));
    EXPECT_EQ(w->home.get(), &bob);
    EXPECT_EQ(w->partner.get(), bob.get_component<Walker>());
    // A mask is written as a list of layer numbers, one bit each: layers 0 and 4 give 1 + 16 = 17.
    EXPECT_EQ(w->mask.bits, (1u << 0) | (1u << 4));
    EXPECT_EQ(w->validated, 1) << "validate runs once the fields are in";
    EXPECT_EQ(w->woken, 0) << "nothing wakes before the scene is attached";

    world.attach_loaded(std::move(scene->objects));
    EXPECT_EQ(w->woken, 1);
    // Raises the three calls listed in the file. The one that switches Bob off stands last, after
    // the two that act on his Walker.
    w->on_match.invoke();
    auto* bw = bob.get_component<Walker>();
    EXPECT_EQ(bw->calls, 1);
    EXPECT_EQ(bw->last_arg, 7);
    EXPECT_FALSE(bob.active_self()) << "the object's own SetActive operation";
}

TEST_F(LoaderTest, EveryCallOfALongListRunsOnceInOrder) {
    // Short lists are copied onto the stack when raised, longer ones onto the heap: both run whole.
    for (int n : {1, 8, 9, 20}) {
        std::string calls;
        for (int i = 0; i < n; ++i) {
            if (i) calls += ", ";
            // The last call differs from the rest, so a list cut short shows twice: for n = 9
            // there are eight Hello calls and then SetNumber with 99.
            calls += i + 1 == n ? R"({"target": "b", "call": "SetNumber", "arg": 99})"
                                : R"({"target": "b", "call": "Hello"})";
        }
        // A world of its own for each length, so the counters and the objects start afresh.
        World w;
        w.set_registry(registry);
        SceneLoadOptions options;
        options.assets_dir = FR_SOURCE_DIR "/tests/fixtures/core";
        auto scene =
            load_scene_text(w,
                            R"({"objects": [{"id": "a", "components": [{"type": "Walker", "onMatch": [)" +
                                calls + R"(]}]}, {"id": "b", "components": [{"type": "Walker"}]}]})",
                            "level.json", registry, options, error);
        ASSERT_TRUE(scene) << error;
        SceneObject& ann = *scene->objects[0];
        SceneObject& bob = *scene->objects[1];
        w.attach_loaded(std::move(scene->objects));
        ann.get_component<Walker>()->on_match.invoke();
        // For n = 1 the list holds just SetNumber, so no Hello is counted.
        EXPECT_EQ(bob.get_component<Walker>()->calls, n - 1) << n << " calls";
        EXPECT_EQ(bob.get_component<Walker>()->last_arg, 99) << n << " calls: the last one ran too";
    }
}

TEST_F(LoaderTest, EventsSetTheEnabledFlagOfANamedComponent) {
    // Ann's event carries a fixed argument and Bob's does not; both name the component whose flag
    // they set.
    auto scene = load(R"({"objects": [
        {"id": "a", "name": "Ann", "components": [{"type": "Walker",
          "onMatch": [{"target": "b", "component": "Walker", "call": "enabled", "arg": false}]}]},
        {"id": "b", "name": "Bob", "components": [{"type": "Walker",
          "onMatch": [{"target": "b", "component": "Walker", "call": "enabled"}]}]}]})");
    ASSERT_TRUE(scene) << error;
    SceneObject& ann = *scene->objects[0];
    SceneObject& bob = *scene->objects[1];
    world.attach_loaded(std::move(scene->objects));
    auto* bw = bob.get_component<Walker>();
    // The flag must be on before the event, or finding it off afterwards would prove nothing.
    ASSERT_TRUE(bw->enabled());
    ann.get_component<Walker>()->on_match.invoke();
    EXPECT_FALSE(bw->enabled());
    EXPECT_TRUE(bob.active_self()) << "the component, not the object";

    // Without a fixed argument the flag takes the event's own value (none here: off).
    bw->set_enabled(true);
    // The flag was switched back on just above, so finding it off again is the work of this event
    // and not left over from Ann's.
    bw->on_match.invoke();
    EXPECT_FALSE(bw->enabled());

    // A call without "component" addresses the object, which has no such flag of its own to set
    // here, so the whole file is refused.
    EXPECT_FALSE(load(R"({"objects": [{"id": "a", "components": [{"type": "Walker",
        "onMatch": [{"target": "a", "call": "enabled", "arg": true}]}]}]})"));
    EXPECT_NE(error.find("\"enabled\" sets a component's flag: name the component"), std::string::npos)
        << error;
}

TEST_F(LoaderTest, TemplatesAreReusedWithOverridesAndKeptForSpawning) {
    // An override key is Component.field for the root of the copy, or Name:Component.field for an
    // object below it. The part before the colon is the name "Feet", not the id "feet".
    auto scene = load(R"({
      "templates": [
        {"id": "walker", "name": "Walker", "components": [{"type": "Walker", "number": 1, "home": {"ref": "feet"}}],
         "children": [{"id": "feet", "name": "Feet", "components": [{"type": "Walker", "number": 9}]}]}
      ],
      "objects": [
        {"template": "walker", "id": "w1", "name": "First", "position": [5, 0, 0],
         "set": {"Walker.number": 4, "Feet:Walker.speed": 9.5}},
        {"template": "walker", "id": "w2"},
        {"id": "spawner", "name": "Spawner", "components": [{"type": "Walker", "spawn": {"template": "walker"}}]}
      ]})");
    ASSERT_TRUE(scene) << error;
    // Children follow their parent in the list: First, its Feet, Walker, its Feet, Spawner. The
    // indices below rely on this order.
    ASSERT_EQ(scene->objects.size(), 5u);
    SceneObject& first = *scene->objects[0];
    EXPECT_EQ(first.name(), "First");
    // The override's 4 replaces the template's 1 in this copy only; the second copy below still
    // has 1.
    EXPECT_EQ(first.get_component<Walker>()->number, 4);
    SceneObject& feet = *scene->objects[1];
    EXPECT_EQ(feet.name(), "Feet");
    EXPECT_FLOAT_EQ(feet.get_component<Walker>()->speed, 9.5f);
    EXPECT_EQ(first.get_component<Walker>()->home.get(), &feet)
        << "a template's own ids stay inside each copy";
    SceneObject& second = *scene->objects[2];
    EXPECT_EQ(second.name(), "Walker");
    EXPECT_EQ(second.get_component<Walker>()->number, 1);
    // Index 3 is the second copy's own Feet; pointing at index 1 would mean the id had been
    // resolved in the first copy.
    EXPECT_EQ(second.get_component<Walker>()->home.get(), scene->objects[3].get());

    // Placing copies with "template" in the object list adds nothing here; the two entries come
    // from the spawner's reference.
    ASSERT_EQ(scene->templates.size(), 2u) << "the spawn template and its child";
    SceneObject* spawn = scene->objects[4]->get_component<Walker>()->spawn.get();
    ASSERT_EQ(spawn, scene->templates[0].get());

    // A copy of the template: fields copied, references inside it pointing at the copy.
    world.attach_loaded(std::move(scene->objects));
    world.add_template(std::move(scene->templates[0]));
    // The pointer is still good after the move, which hands over ownership without moving the
    // object.
    EXPECT_FALSE(spawn->active_in_hierarchy());
    // The template has the name "Walker" too, so the search has to pass over it to arrive at the
    // placed copy.
    EXPECT_EQ(world.find_object("Walker"), &second) << "templates are not part of the scene";
    // Instantiating switches the copy on and wakes it at once, unlike loading, where waking waits
    // for attach_loaded.
    SceneObject& copy = world.instantiate(*spawn, {1, 2, 3}, Quat::identity());
    EXPECT_EQ(copy.name(), "Walker(Clone)");
    EXPECT_TRUE(copy.active_in_hierarchy());
    EXPECT_EQ(copy.transform().position(), (Vec3{1, 2, 3}));
    auto* cw = copy.get_component<Walker>();
    EXPECT_EQ(cw->number, 1);
    EXPECT_EQ(cw->woken, 1);
    ASSERT_EQ(copy.transform().child_count(), 1);
    // The template's reference led to its own child, and the copy's must lead to the copy's child.
    EXPECT_EQ(cw->home.get(), &copy.transform().child(0)->object());
}

TEST_F(LoaderTest, EveryCopyOfATemplateHasItsValuesItsOwnReferencesAndOnlyItsOwnOverrides) {
    // The copies after the first take the template's plain values from the first copy; an
    // override of the first (here applied before the spawn template is built from the same
    // template) must not reach the others, and references stay inside each copy.
    auto scene = load(R"({
      "templates": [
        {"id": "walker", "name": "Walker",
         "components": [{"type": "Walker", "number": 1, "speed": 2.5, "clip": "stroll", "target": [1, 2, 3],
                         "tint": "#ff0000", "mood": "angry", "steps": [3, 1, 2], "home": {"ref": "feet"}}],
         "children": [{"id": "feet", "name": "Feet", "components": [{"type": "Walker", "number": 9}]}]}
      ],
      "objects": [
        {"template": "walker", "id": "w1", "name": "First",
         "set": {"Walker.number": 4, "Walker.steps": [7], "Feet:Walker.number": 8,
                 "Walker.spawn": {"template": "walker"}}},
        {"template": "walker", "id": "w2", "name": "Second"},
        {"template": "walker", "id": "w3", "name": "Third", "set": {"Walker.clip": "run"}}
      ]})");
    ASSERT_TRUE(scene) << error;
    // Three copies of two objects each, so the roots are at 0, 2 and 4 and each Feet comes right
    // after its root. The spawn template adds two more, kept apart.
    ASSERT_EQ(scene->objects.size(), 6u);
    ASSERT_EQ(scene->templates.size(), 2u);
    // What each root should hold. The fields not listed here are overridden nowhere and are
    // compared with the template's values in the loop.
    struct Want {
        const SceneObject* copy;
        int number;
        std::vector<int> steps;
        const char* clip;
        int feet_number;
    } wants[] = {
        {scene->objects[0].get(), 4, {7}, "stroll", 8},
        {scene->objects[2].get(), 1, {3, 1, 2}, "stroll", 9},
        {scene->objects[4].get(), 1, {3, 1, 2}, "run", 9},
        {scene->templates[0].get(), 1, {3, 1, 2}, "stroll", 9},  // built after the first's overrides
    };
    for (const auto& w : wants) {
        SCOPED_TRACE(w.copy->name());
        const auto* walker = w.copy->get_component<Walker>();
        ASSERT_NE(walker, nullptr);
        EXPECT_EQ(walker->number, w.number);
        // An override of a list replaces it whole: [7] over [3, 1, 2] gives {7}, not {7, 1, 2}.
        EXPECT_EQ(walker->steps, w.steps);
        EXPECT_EQ(walker->clip, w.clip);
        EXPECT_FLOAT_EQ(walker->speed, 2.5f);
        EXPECT_EQ(walker->target, (Vec3{1, 2, 3}));
        EXPECT_EQ(walker->tint, Color::red());
        EXPECT_EQ(walker->mood, Mood::angry);
        ASSERT_EQ(w.copy->transform().child_count(), 1);
        const SceneObject& feet = w.copy->transform().child(0)->object();
        EXPECT_EQ(walker->home.get(), &feet) << "each copy's reference is to its own child";
        // The first copy's override reached into its child and gave 8; a 9 here shows that the
        // child of another copy kept the template's value.
        EXPECT_EQ(feet.get_component<Walker>()->number, w.feet_number);
    }
}

TEST_F(LoaderTest, AFieldThatBuildsALargeSpawnTemplateKeepsReadingItsOwnFieldsAfterIt) {
    // Naming a spawn template builds it while fields are read, adding a field job for each of its
    // components and an override job for each instance inside it; the fields after the reference
    // (and the overrides after it) must still be read from the job that named it.
    std::string crowd;
    // Joins forty instances with commas, none before the first. Each overrides its number with its
    // own index, 0 to 39, so a lost or swapped override job shows at the child it belongs to.
    for (int i = 0; i < 40; ++i)
        crowd += std::string(i ? "," : "") + R"({"template": "one", "set": {"Walker.number": )" +
                 std::to_string(i) + "}}";
    // The spawn reference stands before number and clip both in the component and in the
    // overrides, so those two are read after the large template is built. Two equal crowds are
    // used so that the second reference has a template of its own to build and cannot reuse the
    // first.
    auto scene = load(R"({
      "templates": [
        {"id": "one", "name": "One", "components": [{"type": "Walker"}]},
        {"id": "crowd", "name": "Crowd", "children": [)" +
                      crowd + R"(]},
        {"id": "crowd2", "name": "Crowd2", "children": [)" +
                      crowd + R"(]}
      ],
      "objects": [
        {"id": "spawner", "name": "Spawner",
         "components": [{"type": "Walker", "spawn": {"template": "crowd"}, "number": 6, "clip": "after"}]},
        {"template": "one", "id": "user", "name": "User",
         "set": {"Walker.spawn": {"template": "crowd2"}, "Walker.number": 5, "Walker.clip": "later"}}
      ]})");
    ASSERT_TRUE(scene) << error;
    // The forty children belong to the spawn templates, so the scene itself has just the spawner
    // and the user.
    ASSERT_EQ(scene->objects.size(), 2u);
    const auto* spawner = scene->objects[0]->get_component<Walker>();
    EXPECT_EQ(spawner->number, 6);
    EXPECT_EQ(spawner->clip, "after");
    const auto* user = scene->objects[1]->get_component<Walker>();
    EXPECT_EQ(user->number, 5);
    EXPECT_EQ(user->clip, "later");
    // One Walker named its template in a field and the other in an override; both ways must give a
    // complete crowd.
    for (const Walker* w : {spawner, user}) {
        ASSERT_TRUE(w->spawn);
        ASSERT_EQ(w->spawn->transform().child_count(), 40);
        for (int i = 0; i < 40; ++i)
            EXPECT_EQ(w->spawn->transform().child(i)->object().get_component<Walker>()->number, i)
                << w->spawn->name() << " child " << i;
    }
    // Different templates, which confirms that the second reference did build one.
    EXPECT_NE(spawner->spawn.get(), user->spawn.get());
}

// Each row holds one mistake in a file that is otherwise accepted, so the message can come from
// that mistake alone. The limits are met closely: layer 32 is one past the last valid one, and a
// template that contains itself must be reported instead of being expanded without end.
TEST_F(LoaderTest, RefusesABrokenFileWholeWithOneMessageNamingFileObjectAndField) {
    struct Case {
        const char* what;
        // The whole text of the level. In the row with the unnamed object the fault is inside a
        // template copy, so there is no name or id to quote and the message gives the path to it:
        // child [1] because "x" is child [0], then child [0] within template 't'.
        const char* json;
        const char* message;
    } cases[] = {
        {"malformed JSON", "{\n  \"objects\": [\n    {\"name\": \"A\",}\n  ]\n}",
         "level.json:3:18: malformed JSON: syntax error while parsing object key"},
        {"unknown component type",
         R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Walkr"}]}]})",
         "level.json: object \"A\" (id a): unknown component type \"Walkr\"; did you mean \"Walker\"?"},
        {"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "Walker", "nubmer": 2}]}]})",
         "level.json: object \"A\": component Walker: unknown field \"nubmer\"; did you mean \"number\"?"},
        {"wrong kind of value",
         R"({"objects": [{"name": "A", "components": [{"type": "Walker", "number": 2.5}]}]})",
         "level.json: object \"A\": component Walker, field \"number\": expected a whole number, found the "
         "number 2.5"},
        {"wrong item in a list",
         R"({"objects": [{"name": "A", "components": [{"type": "Walker", "steps": [1, "two"]}]}]})",
         "field \"steps\": item [1]: expected a whole number, found the string \"two\""},
        {"dangling reference",
         R"({"objects": [{"name": "A", "components": [{"type": "Walker", "home": {"ref": "nobody"}}]}]})",
         "field \"home\": dangling reference: there is no object with id 'nobody'"},
        {"reference to an object without the component",
         R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Walker", "partner": {"ref": "b"}}]},
                         {"id": "b", "name": "B"}]})",
         "field \"partner\": object 'B' has no Walker component"},
        {"duplicate id", R"({"objects": [{"id": "a", "name": "A"}, {"id": "a", "name": "Again"}]})",
         "level.json: object \"Again\" (id a): duplicate id 'a'"},
        {"unknown enum value",
         R"({"objects": [{"name": "A", "components": [{"type": "Walker", "mood": "angyr"}]}]})",
         "field \"mood\": unknown value \"angyr\"; did you mean \"angry\"?"},
        {"unknown operation",
         R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Walker", "onMatch": [{"target": "a", "call": "Helo"}]}]}]})",
         "field \"onMatch\": call [0]: object 'A' has no operation \"Helo\"; did you mean \"Hello\"?"},
        {"wrong argument",
         R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Walker", "onMatch": [{"target": "a", "call": "SetNumber", "arg": "x"}]}]}]})",
         "\"SetNumber\" takes a whole number, found the string \"x\""},
        {"missing asset", R"({"scene": {"sky": "nowhere.json"}, "objects": []})",
         "level.json: scene settings: \"sky\": missing asset \"nowhere.json\""},
        {"asset path escaping the assets folder", R"({"scene": {"sky": "../secret.json"}, "objects": []})",
         "asset paths are relative to the assets folder and stay inside it"},
        {"unknown object member", R"({"objects": [{"name": "A", "postion": [0, 0, 0]}]})",
         "level.json: object \"A\": unknown member \"postion\"; did you mean \"position\"?"},
        {"layer out of range", R"({"objects": [{"name": "A", "layer": 32}]})",
         "object \"A\": \"layer\" must be a layer number 0..31"},
        {"unknown template", R"({"objects": [{"template": "walker", "name": "A"}]})",
         "dangling reference: unknown template \"walker\""},
        {"template that contains itself",
         R"({"templates": [{"id": "loop", "children": [{"template": "loop"}]}],
                                             "objects": [{"template": "loop"}]})",
         "template 'loop' contains itself"},
        {"unnamed object inside a template copy: its place in the file",
         R"({"templates": [{"id": "t", "children": [{"layer": 40}]}],
             "objects": [{"name": "Root", "children": [{"id": "x"}, {"template": "t"}]}]})",
         "level.json: objects[0] child [1] (template 't') child [0]: \"layer\" must be a layer number 0..31"},
        {"misspelt top-level member", R"({"object": []})",
         "level.json: unknown top-level member \"object\"; did you mean \"objects\"?"},
        {"run-time state set from level data",
         R"({"objects": [{"name": "A", "components": [{"type": "Walker", "stepsTaken": 3}]}]})",
         "level.json: object \"A\": component Walker: \"stepsTaken\" is run-time state, read-only; level "
         "data cannot set it"},
        {"run-time state set on a template copy",
         R"({"templates": [{"id": "w", "name": "W", "components": [{"type": "Walker"}]}],
             "objects": [{"template": "w", "set": {"Walker.isTired": true}}]})",
         "component Walker: \"isTired\" is run-time state, read-only"},
        {"misspelt field near a state name: only level data is suggested",
         R"({"objects": [{"name": "A", "components": [{"type": "Walker", "stepsTaker": 3}]}]})",
         "unknown field \"stepsTaker\"; did you mean \"steps\"?"},
    };
    for (const auto& c : cases) {
        // Cleared so that the message of the row before cannot satisfy this one.
        error.clear();
        EXPECT_FALSE(load(c.json)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos)
            << c.what << "\n  got: " << error << "\n  want: " << c.message;
    }
    // All rows load into the same world, so this one check at the end covers them together.
    EXPECT_EQ(world.object_count(), 0u) << "nothing half-loaded";
}

TEST_F(LoaderTest, RunTimeStateIsReadableNotSetAndNotCopied) {
    auto scene = load(R"({"objects": [{"name": "A", "components": [{"type": "Walker", "speed": 2}]}]})");
    ASSERT_TRUE(scene) << error;
    // The file gives the object a single component, a Walker, so index 0 and the unchecked cast
    // are right.
    auto* w = static_cast<Walker*>(scene->objects[0]->components()[0].get());
    // Three steps put each state at a value it does not have at the start: isTired becomes true
    // since 3 > 2, and speedTimesSteps is 2 * 3 = 6.
    w->steps_taken = 3;
    const TypeDesc& desc = *registry.find("Walker");
    struct Read {
        const char* name;
        Json value;
    } reads[] = {{"stepsTaken", 3}, {"isTired", true}, {"speedTimesSteps", 6.0}, {"speed", 2.0}};
    for (const Read& r : reads) {
        const FieldDesc* f = desc.field(r.name);
        ASSERT_TRUE(f) << r.name;
        // The same call turns a level field or a read-only state into JSON, whichever way the
        // value was registered.
        EXPECT_EQ(f->write(w), r.value) << r.name;
    }
    EXPECT_TRUE(desc.field("isTired")->read_only);
    EXPECT_FALSE(desc.field("speed")->read_only);
    // These are the names a file may set, so state has to be missing here and present in the
    // readable names below.
    const auto settable = desc.level_data_names();
    EXPECT_EQ(std::count(settable.begin(), settable.end(), "stepsTaken"), 0);
    const auto readable = desc.readable_names();
    EXPECT_EQ(std::count(readable.begin(), readable.end(), "stepsTaken"), 1);
    // Walker does not describe "enabled" itself, yet it can be read by name like the rest.
    EXPECT_EQ(std::count(readable.begin(), readable.end(), "enabled"), 1);

    // A copy takes the level data over and starts its own state.
    world.attach_loaded(std::move(scene->objects));
    // Copies a live object of the scene, not a template. The pointer w is still good because
    // attaching moved only the ownership.
    SceneObject& copy = world.instantiate(w->object());
    auto* c = static_cast<Walker*>(copy.components()[0].get());
    EXPECT_EQ(c->speed, 2.0f);
    // The original stands at 3; the copy begins with the member's initial value.
    EXPECT_EQ(c->steps_taken, 0);
}
