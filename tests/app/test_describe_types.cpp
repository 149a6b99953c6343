// `fruitroll describe`: the registered types, and each type's fields with kind, default and editor
// range, its run-time state and its operations.
#include "app/describe_types.hpp"

#include <gtest/gtest.h>

#include "app_test_support.hpp"

namespace fr::app::testing {
namespace {

// Runs the describe command and searches its text for exact fragments in three forms: one type in
// full, the plain list of types and the Markdown tables. Many fragments carry the newlines around
// them, so they pin a whole line and would miss if anything were added to it. Refusals are
// compared from the first character of the error output, together with status 2.
TEST(Describe, ATypeListsItsFieldsWithKindDefaultAndRangeAndItsOperations) {
    RunResult r = run_app({"describe", "MovingSphere"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The closing newline is what proves that submergenceOffset has no range: with "; range ..."
    // after the 0.5 the fragment would not be found.
    for (const char* line : {
             "MovingSphere (component)\nlevel data:\n",
             "\n  maxSpeed: a number; default 10; range 0 to 100\n",
             "\n  maxAirJumps: a whole number; default 0; range 0 to 5, step 1\n",
             "\n  ballRadius: a number; default 0.5; range 0.1 or more\n",
             "\n  submergenceOffset: a number; default 0.5\n",  // no range
             "\nrun-time state (read-only):\n  Fruit_ID: a whole number\n",
             "\noperations:\n  PreventSnapToGround()\n  Selected_Fruit_SET(a whole number)\n",
             "\n  SetActive(true or false) (its object)\n",
         })
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n--- in:\n" << r.out;
    // Fixture types registered by the caller are described too.
    RunResult probe = run_app({"describe", "Probe"});
    ASSERT_EQ(probe.status, 0) << probe.err;
    EXPECT_NE(probe.out.find("\n  Speed: a number; default 1\n"), std::string::npos) << probe.out;
}

TEST(Describe, WithoutATypeItListsTheTypesAndRefusesUnknownOnes) {
    RunResult list = run_app({"describe"});
    ASSERT_EQ(list.status, 0);
    EXPECT_NE(list.out.find("\nMovingSphere (component)\n"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("\nProbe (component)\n"), std::string::npos);
    // Here npos is the wanted result: the heading of a full description must be absent.
    EXPECT_EQ(list.out.find("level data:"), std::string::npos) << "a list, not the descriptions";

    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"describe", "MovingSpere"},
         "fruitroll: describe: no type \"MovingSpere\" is registered; did you mean \"MovingSphere\"?"},
        {{"describe", "A", "B"}, "fruitroll: describe takes one type at a time (found A and B)"},
        {{"describe", "--json"}, "fruitroll: describe: unknown option --json"},
        {{"describe", "--markdown", "Probe"}, "fruitroll: describe --markdown describes every type"},
    };
    for (const Case& c : cases) {
        RunResult r = run_app(c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        // A "begins with" test: rfind at position 0 gives 0 only when the error output opens with
        // the message, though more text may follow it.
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
    }
}

TEST(Describe, MarkdownHoldsEveryTypeAsATable) {
    RunResult r = run_app({"describe", "--markdown"});
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("# Component types\n", 0), 0u);
    // The blank lines are part of the fragment, since Markdown needs one before a table to set it
    // apart from the paragraph above.
    EXPECT_NE(r.out.find("## OrbitCamera\n\nComponent.\n\n| field | kind | default | editor range |\n"),
              std::string::npos);
    EXPECT_NE(r.out.find("| `distance` | a number | `5` | 1 to 20 |\n"), std::string::npos) << r.out;
    EXPECT_NE(
        r.out.find("Operations: `Camera_ROT_RESET_Y(a number)`, `SetActive(true or false) (its object)`.\n"),
        std::string::npos);
}

}  // namespace
}  // namespace fr::app::testing
