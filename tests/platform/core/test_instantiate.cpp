// World::instantiate and the pool of template copies: a copy destroyed whole is handed out again
// and behaves like a new one (level data afresh, hooks as for a new copy, old Refs absent, a new
// instance id); a copy whose tree changed, or whose components refuse, is freed; prewarm readies
// copies without waking them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/type_info.hpp"
#include "platform/core/type_registry.hpp"
#include "platform/core/world.hpp"

using namespace fr;

namespace {

// Drives World through spawning, destroying and spawning again, and reads the outcome from
// counters inside a test component. PoolTest builds two templates that differ in whether their
// component agrees to be reused; a test takes a copy with spawn, runs frames, destroys it, and
// asks pooled_copies how many copies wait. Destruction takes effect at the end of a frame, so the
// pool is checked after a frame() that follows destroy. Spark::refuse_reuse is shared between
// tests and is cleared whenever a fixture is built.
constexpr float k_dt = 1.0f / 60.0f;

/// A pooled effect's stand-in: level data, run-time state, and counts of every hook.
struct Spark : Component {
    // level data
    int burst = 3;
    std::string label = "spark";
    Ref<SceneObject> glow;  // the copy's own child
    // run-time state
    int emitted = 0;
    // hooks seen by this component
    int woken = 0, enabled = 0, started = 0, disabled = 0, destroyed = 0, resets = 0;
    // Static, so one assignment changes the answer of every Spark, including those prewarm makes.
    // It outlives a test, which is why the PoolTest constructor sets it back to false.
    static inline bool refuse_reuse = false;

    void wake() override { ++woken; }
    void on_enable() override { ++enabled; }
    void start() override { ++started; }
    void update() override { ++emitted; }
    void on_disable() override { ++disabled; }
    void on_destroy() override { ++destroyed; }
    // Clears the run-time state and the hook counts but leaves resets alone, so that count
    // survives reuse and tells how often the copy went back. The level data is deliberately not
    // restored here: if burst or label come back right, the world did it. Returning false refuses
    // the reuse, and the copy is then freed.
    bool reset_for_reuse() override {
        ++resets;
        emitted = 0;
        woken = enabled = started = disabled = destroyed = 0;
        return !refuse_reuse;
    }
    // Names only the level data. The counters and emitted are not described, so reset_for_reuse
    // has to clear them itself.
    static void describe(TypeInfo<Spark>& t) {
        t.field("burst", &Spark::burst).field("label", &Spark::label).field("glow", &Spark::glow);
    }
};

/// A component that keeps the default (no reuse).
struct Plain : Component {
    static void describe(TypeInfo<Plain>&) {}
};

// Gives each test a fresh world with one template that can be pooled and one that cannot.
class PoolTest : public ::testing::Test {
  protected:
    PoolTest() {
        Spark::refuse_reuse = false;
        registry.add<Spark>("Spark");
        registry.add<Plain>("Plain");
        world.set_registry(registry);
        spark_template = &make_template("Spark", false);
        plain_template = &make_template("Plain", true);
    }
    /// A template: a root with a Spark (or a Plain) and a child "Glow" the Spark refers to.
    SceneObject& make_template(const char* name, bool plain) {
        auto root = std::make_unique<SceneObject>(world, name);
        root->set_tag("Effect");
        auto child = std::make_unique<SceneObject>(world, "Glow");
        child->transform().set_parent(&root->transform(), false);
        // Set after the parenting, so {0, 1, 0} is relative to the root. The reuse test moves the
        // child away and expects this value back.
        child->transform().set_local_position({0, 1, 0});
        if (plain) {
            root->add_component<Plain>();
        } else {
            auto& s = root->add_component<Spark>();
            s.burst = 7;
            s.label = "a label long enough to live on the heap";
            // Refers to the template's own child. In a copy the same field has to point at the
            // copy's child instead, which the tests check through glow.get().
            s.glow = Ref<SceneObject>(child.get());
        }
        // Ownership passes to the world here; the reference it returns is what the tests spawn
        // from.
        SceneObject& r = world.add_template(std::move(root));
        world.add_template(std::move(child));  // templates own their parts, as the loader's do
        return r;
    }
    // Spawns at {1, 2, 3}, while the reuse test asks for {4, 5, 6} the second time, so a position
    // left over from the first life would show.
    SceneObject& spawn(const SceneObject& t) { return world.instantiate(t, {1, 2, 3}, Quat::identity()); }
    void frame() { world.step_frame(k_dt); }

    // Declared before world and so destroyed after it: the registry handed to set_registry
    // outlives the world that was given it.
    TypeRegistry registry;
    World world;
    SceneObject* spark_template = nullptr;
    SceneObject* plain_template = nullptr;
};

}  // namespace

// Follows one copy through a whole cycle: used, altered, destroyed, handed out again, then
// compared with a copy made from nothing.
TEST_F(PoolTest, ACopyDestroyedWholeIsHandedOutAgainLikeANewOne) {
    SceneObject& first = spawn(*spark_template);
    frame();
    auto* s = first.get_component<Spark>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->started, 1);
    // Play changes everything it can: run-time state, level data, the object and its child.
    s->burst = 99;
    s->label = "changed";
    first.set_name("Renamed");
    first.set_tag("Other");
    first.transform().child(0)->set_local_position({5, 5, 5});
    // Taken while the copy is alive, so they can be checked twice: once it waits in the pool, and
    // again when the same memory is back in use.
    const Ref<SceneObject> old_object(&first);
    const Ref<Spark> old_spark(s);
    const auto old_id = s->instance_id();
    frame();
    EXPECT_GT(s->emitted, 0);

    world.destroy(first);
    frame();
    // The pointer s can still be read because the copy is kept in the pool, not freed. The count
    // is 0 because the reset came last; a disable hook running after it would leave 1.
    EXPECT_EQ(s->disabled, 0) << "reset after its disable and destroy hooks ran";
    EXPECT_EQ(s->resets, 1);
    EXPECT_FALSE(old_object) << "Refs to a destroyed copy read as absent, pooled or not";
    EXPECT_FALSE(old_spark);
    EXPECT_EQ(world.pooled_copies(*spark_template), 1u);

    SceneObject& again = world.instantiate(*spark_template, {4, 5, 6}, Quat::identity());
    EXPECT_EQ(&again, &first) << "the same copy, reused";
    EXPECT_EQ(world.pooled_copies(*spark_template), 0u);
    EXPECT_FALSE(old_object) << "old Refs do not come back with the copy";
    auto* r = again.get_component<Spark>();
    // The address is the same as before, so the instance id is what tells the second life from the
    // first.
    EXPECT_NE(r->instance_id(), old_id);
    EXPECT_EQ(again.name(), "Spark(Clone)");
    EXPECT_EQ(again.tag(), "Effect");
    EXPECT_EQ(again.transform().position(), (Vec3{4, 5, 6}));
    ASSERT_EQ(again.transform().child_count(), 1);
    EXPECT_EQ(again.transform().child(0)->local_position(), (Vec3{0, 1, 0}));
    EXPECT_EQ(r->burst, 7);
    EXPECT_EQ(r->label, "a label long enough to live on the heap");
    EXPECT_EQ(r->glow.get(), &again.transform().child(0)->object()) << "its reference points into itself";
    EXPECT_EQ(r->emitted, 0);
    EXPECT_EQ(r->woken, 1);
    EXPECT_EQ(r->enabled, 1);
    EXPECT_EQ(r->started, 0) << "starts at the next frame, as a new copy does";
    EXPECT_TRUE(again.active_in_hierarchy());
    EXPECT_EQ(world.find_object("Spark(Clone)"), &again);

    // A new copy made beside it (the pool is empty) reads the same.
    SceneObject& fresh = world.instantiate(*spark_template, {4, 5, 6}, Quat::identity());
    EXPECT_NE(&fresh, &again);
    auto* f = fresh.get_component<Spark>();
    // The first frame for both: each starts and updates once, so emitted is 1 in the reused copy
    // as in the new one, with nothing carried over from the earlier frames.
    frame();
    EXPECT_EQ(r->started, 1);
    EXPECT_EQ(f->started, 1);
    for (Spark* x : {r, f}) {
        EXPECT_EQ(x->woken, 1);
        EXPECT_EQ(x->enabled, 1);
        EXPECT_EQ(x->emitted, 1);
        EXPECT_EQ(x->burst, 7);
    }
}

TEST_F(PoolTest, DestroyHooksAndObjectCountAreThoseOfAnyDestroy) {
    SceneObject& pooled = spawn(*spark_template);
    SceneObject& plain = spawn(*plain_template);
    frame();
    const std::size_t before = world.object_count();
    auto* s = pooled.get_component<Spark>();
    world.destroy(pooled);
    world.destroy(plain);
    EXPECT_TRUE(pooled.destroy_pending());
    EXPECT_EQ(world.object_count(), before) << "destruction still waits for the end of the frame";
    frame();
    // Each tree is a root and its Glow, so two trees make 4 objects. A pooled copy leaves the
    // count just as a freed one does.
    EXPECT_EQ(world.object_count(), before - 4) << "both trees left the scene (pooled or freed)";
    EXPECT_EQ(s->resets, 1);
    EXPECT_EQ(world.find_object("Spark(Clone)"), nullptr);
    EXPECT_EQ(world.pooled_copies(*spark_template), 1u);
    EXPECT_EQ(world.pooled_copies(*plain_template), 0u) << "a component that keeps the default is freed";
}

// Each case alters a live copy in one way that makes it differ from its template, then destroys it
// and expects an empty pool.
TEST_F(PoolTest, ACopyWhoseTreeChangedIsFreedNotPooled) {
    struct Case {
        const char* what;
        void (*change)(World&, SceneObject& copy);
    } cases[] = {
        {"a component added in play", [](World&, SceneObject& c) { c.add_component<Plain>(); }},
        {"a component destroyed", [](World& w, SceneObject& c) { w.destroy(*c.get_component<Spark>()); }},
        {"a part destroyed first",
         [](World& w, SceneObject& c) { w.destroy(c.transform().child(0)->object()); }},
        {"an object put under it",
         [](World& w, SceneObject& c) { w.create_object("Extra", &c.transform()); }},
        {"a part moved out",
         [](World&, SceneObject& c) { c.transform().child(0)->set_parent(nullptr, true); }},
        {"kept across scene loads", [](World& w, SceneObject& c) { w.dont_destroy_on_load(c); }},
    };
    for (const auto& c : cases) {
        SceneObject& copy = spawn(*spark_template);
        frame();
        c.change(world, copy);
        // Lets a destruction queued by the change finish first, so the copy is already altered
        // when it is destroyed itself.
        frame();
        world.destroy(copy);
        frame();
        EXPECT_EQ(world.pooled_copies(*spark_template), 0u) << c.what;
        EXPECT_EQ(world.find_object("Spark(Clone)"), nullptr) << c.what;
    }
    // An unchanged copy still pools afterwards.
    world.destroy(spawn(*spark_template));
    // Shows that the refusals above belonged to those copies and did not shut the template out of
    // the pool.
    frame();
    EXPECT_EQ(world.pooled_copies(*spark_template), 1u);
}

TEST_F(PoolTest, AComponentThatRefusesReuseKeepsItsTemplateOutOfThePool) {
    Spark::refuse_reuse = true;
    // The second round spawns after a refusal has already happened, and must end with an empty
    // pool as well.
    for (int i = 0; i < 2; ++i) {
        world.destroy(spawn(*spark_template));
        frame();
        EXPECT_EQ(world.pooled_copies(*spark_template), 0u) << "round " << i;
    }
    // Prewarming honours the refusal too: three copies are asked for and none waits.
    world.prewarm(*spark_template, 3);
    EXPECT_EQ(world.pooled_copies(*spark_template), 0u);
}

TEST_F(PoolTest, PrewarmReadiesCopiesWithoutWakingThem) {
    world.prewarm(*spark_template, 3);
    EXPECT_EQ(world.pooled_copies(*spark_template), 3u);
    EXPECT_EQ(world.find_object("Spark(Clone)"), nullptr) << "waiting copies are not in the scene";
    // The number is a total to have waiting, not an amount to add: with 3 ready, asking for 2
    // changes nothing.
    world.prewarm(*spark_template, 2);
    EXPECT_EQ(world.pooled_copies(*spark_template), 3u) << "tops up only";

    SceneObject& copy = spawn(*spark_template);
    auto* s = copy.get_component<Spark>();
    // One of the 3 waiting copies was handed out, which leaves 2; a newly made copy would have
    // left 3.
    EXPECT_EQ(world.pooled_copies(*spark_template), 2u);
    EXPECT_EQ(s->woken, 1) << "woken once, when handed out";
    EXPECT_EQ(s->burst, 7);
    EXPECT_EQ(s->glow.get(), &copy.transform().child(0)->object());

    // Not a template: nothing to pool.
    SceneObject& live = world.create_object("Live");
    world.prewarm(live, 2);
    EXPECT_EQ(world.pooled_copies(live), 0u);
    // Instantiating an object of the scene works, but its copy has no template to wait under and
    // goes for good when destroyed.
    SceneObject& copy_of_live = world.instantiate(live);
    world.destroy(copy_of_live);
    frame();
    EXPECT_EQ(world.pooled_copies(live), 0u) << "copies of scene objects are never pooled";
}

TEST_F(PoolTest, PrewarmedCopiesJoinTheSceneWithoutMovingItsLists) {
    // A scene whose list of roots is full to the last place it has room for.
    while (world.roots().size() < world.roots().capacity()) world.create_object("Filler");
    const std::size_t roots = world.roots().size();
    world.prewarm(*spark_template, 3);
    // Read after prewarm, because making room may itself move the list. From here on the address
    // must stay the same while the 3 copies join.
    const Transform* const* first = world.roots().data();
    for (int i = 0; i < 3; ++i) spawn(*spark_template);
    EXPECT_EQ(world.roots().size(), roots + 3);
    EXPECT_EQ(world.roots().data(), first)
        << "the room for the waiting copies was made when they were readied";
    frame();
    // The copies were appended behind the earlier roots, so they sit at roots, roots + 1 and roots
    // + 2, and each has started once.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(world.roots()[roots + i]->object().get_component<Spark>()->started, 1) << "copy " << i;
}
