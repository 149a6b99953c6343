// Editor ranges declared at registration: the loader clamps level data into them before
// validate() runs, with one warning per object and field in one wording.

#include "platform/core/field_range.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/log.hpp"
#include "platform/core/scene_loader.hpp"
#include "platform/core/type_info.hpp"
#include "platform/core/world.hpp"

namespace fr {
namespace {

// One field for each kind of range: two-sided on a float and on an integer, a lower bound on a
// vector and on a float, and none. The defaults lie inside their ranges, so a field that the level
// data leaves out causes no warning.
struct Dial : Component {
    float level = 0.5f;
    int notches = 3;
    Vec3 size{1, 1, 1};
    float free = 0;    // no range
    float radius = 1;  // a lower bound only
    // Starts outside the range of `level`, so a validate() that never ran cannot pass for one that
    // saw a clamped value.
    double seen_in_validate = -1;

    static void describe(TypeInfo<Dial>& t) {
        t.field("level", &Dial::level).range(0, 1).step(0.1);
        t.field("notches", &Dial::notches).range(1, 10);
        // A single bound for the whole vector; it is applied to x, y and z separately.
        t.field("size", &Dial::size).min(0);
        t.field("free", &Dial::free);
        t.field("radius", &Dial::radius).min(0.25);
    }
    void validate() override { seen_in_validate = level; }
};

class FieldRangeTest : public ::testing::Test {
  protected:
    // gtest builds a new fixture for each test, so every test starts with an empty world and a
    // registry that knows only Dial.
    FieldRangeTest() { registry.add<Dial>("Dial"); }

    // Loads one object, 'Knob', with one Dial. `fields` is pasted in after a comma, so it must
    // hold at least one "name": value pair or the JSON is malformed. Returns null with `error` set
    // by the loader when the scene is refused.
    Dial* load(const std::string& fields, std::string& error) {
        auto scene = load_scene_text(
            world, R"({"objects": [{"name": "Knob", "components": [{"type": "Dial", )" + fields + "}]}]}",
            "dial.json", registry, SceneLoadOptions{}, error);
        if (!scene) return nullptr;
        // Fetched before the objects are moved into the world, since scene->objects cannot be
        // relied on afterwards.
        Dial* d = scene->objects[0]->get_component<Dial>();
        world.attach_loaded(std::move(scene->objects));
        return d;
    }

    World world;
    TypeRegistry registry;
};

TEST_F(FieldRangeTest, TheLoaderClampsBeforeValidateWithOneWarningPerField) {
    struct Case {
        std::string fields;
        float level;
        int notches;
        Vec3 size;
        std::vector<std::string> warnings;
    };
    // The first row puts notches and size.x exactly on a bound: bounds are inclusive, so nothing
    // changes and nothing is logged. Fields missing from a row are expected at their defaults,
    // such as notches 3.
    const std::vector<Case> cases = {
        {R"("level": 0.25, "notches": 10, "size": [0, 2, 3])", 0.25f, 10, {0, 2, 3}, {}},
        {R"("level": 1.5, "notches": 0)",
         1,
         1,
         {1, 1, 1},
         {"Dial on 'Knob': level 1.5 is outside the editor's range 0 to 1; 1 is used",
          "Dial on 'Knob': notches 0 is outside the editor's range 1 to 10; 1 is used"}},
        {R"("level": -0.1, "notches": 2000000000)",
         0,
         10,
         {1, 1, 1},
         {"Dial on 'Knob': level -0.1 is outside the editor's range 0 to 1; 0 is used",
          "Dial on 'Knob': notches 2000000000 is outside the editor's range 1 to 10; 10 is used"}},
        // Each element of a vector, named by its axis.
        {R"("size": [-1, 2, -0.5])",
         0.5f,
         3,
         {0, 2, 0},
         {"Dial on 'Knob': size.x -1 is outside the editor's range 0 or more; 0 is used",
          "Dial on 'Knob': size.z -0.5 is outside the editor's range 0 or more; 0 is used"}},
        // A double beyond a float is an infinity once stored; it takes the nearest bound.
        {R"("level": 1e300, "size": [1e300, 1, 1])",
         1,
         3,
         {std::numeric_limits<float>::max(), 1, 1},
         {"Dial on 'Knob': level Infinity is outside the editor's range 0 to 1; 1 is used",
          "Dial on 'Knob': size.x Infinity is outside the editor's range 0 or more; 3.4028235e+38 is used"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        // A new capture for each row, opened before the load, so it holds the warnings of this
        // load and none from earlier rows.
        log::LogCapture capture;
        std::string error;
        Dial* d = load(c.fields, error);
        ASSERT_TRUE(d) << error;
        EXPECT_EQ(d->level, c.level);
        // Widening a float to double loses nothing, so exact equality is right here.
        EXPECT_EQ(d->seen_in_validate, static_cast<double>(c.level)) << "validate() sees the clamped value";
        EXPECT_EQ(d->notches, c.notches);
        EXPECT_EQ(d->size, c.size);
        // Comparing the full list also catches a surplus warning and a changed order.
        EXPECT_EQ(capture.texts(), c.warnings);
    }
}

// Here the fields are written directly, with no loader involved, and apply_declared_ranges is
// called by hand after each write.
TEST_F(FieldRangeTest, CodeEditsApplyTheSameRangesNanIncluded) {
    SceneObject& o = world.create_object("Knob");
    Dial& d = o.add_component<Dial>();
    struct Case {
        float given, kept;
        std::string warning;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // NaN compares false with every number, so a plain "below the minimum" test would let it
    // through; it is expected to become the lower bound. Positive infinity has no declared upper
    // bound to fall back on and takes the largest float instead.
    const std::vector<Case> cases = {
        {nan, 0.25f, "Dial on 'Knob': radius NaN is outside the editor's range 0.25 or more; 0.25 is used"},
        {-inf, 0.25f,
         "Dial on 'Knob': radius -Infinity is outside the editor's range 0.25 or more; 0.25 is used"},
        {inf, std::numeric_limits<float>::max(),
         "Dial on 'Knob': radius Infinity is outside the editor's range 0.25 or more; 3.4028235e+38 is used"},
        {0.3f, 0.3f, ""},
    };
    for (const Case& c : cases) {
        log::LogCapture capture;
        d.radius = c.given;
        const auto changed = apply_declared_ranges(d, "Dial");
        // Would also fail if NaN were left in place, because NaN does not equal anything.
        EXPECT_EQ(d.radius, c.kept) << c.given;
        // The other fields of the Dial keep their defaults, so radius alone can be reported as
        // changed.
        EXPECT_EQ(changed.size(), c.warning.empty() ? 0u : 1u);
        EXPECT_EQ(capture.texts(), c.warning.empty() ? std::vector<std::string>{} : std::vector{c.warning});
    }
    d.free = nan;  // no declared range: left alone
    EXPECT_TRUE(apply_declared_ranges(d, "Dial").empty());
    EXPECT_TRUE(std::isnan(d.free));
}

TEST(FieldRange, TextAndRegistration) {
    TypeRegistry registry;
    const TypeDesc& desc = registry.add<Dial>("Dial");
    EXPECT_EQ(desc.field("level")->range->text(), "0 to 1");
    EXPECT_DOUBLE_EQ(desc.field("level")->range->step, 0.1);
    EXPECT_EQ(desc.field("size")->range->text(), "0 or more");
    // `range` and `clamp` are separate facts: the first is set only when a range was declared, the
    // second already when the field's type could take one.
    EXPECT_FALSE(desc.field("free")->range);
    EXPECT_TRUE(desc.field("free")->clamp) << "a number may take a range";
    FieldRange at_most;
    at_most.max = 5;
    EXPECT_EQ(at_most.text(), "at most 5");
    EXPECT_EQ(FieldRange{}.text(), "any");
    // The declared maximum 5 is the result, not the -1 or 1 passed along with the value.
    EXPECT_EQ(at_most.clamp(std::nan(""), -1, 1), 5) << "NaN without a lower bound takes the upper";
}

}  // namespace
}  // namespace fr
