// fr::Json helpers: member order, printing that never throws, string members.

#include "platform/net/json.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace fr {
namespace {

TEST(Json, KeepsMemberOrderWhenBuiltAndWhenParsed) {
    Json body;
    body["idfa"] = "";
    body["bundle_id"] = "com.fruitroll.game";
    body["session_id"] = "7";
    // The inner list of string pairs becomes one object inside the array, as the expected text
    // shows.
    body["metrics"] = Json::array({Json{{"evt", "Start"}, {"value", "Level_3-1"}, {"ts", "1700000000"}}});
    const std::string text = to_json_text(body);
    EXPECT_EQ(text, R"({"idfa":"","bundle_id":"com.fruitroll.game","session_id":"7",)"
                    R"("metrics":[{"evt":"Start","value":"Level_3-1","ts":"1700000000"}]})");

    // The keys are out of alphabetical order at both levels, so a sorting container would print
    // "alpha" first and "a" before "b".
    const JsonRead back = parse_json_text(R"({"zeta":1,"alpha":2,"mid":{"b":1,"a":2}})", "t");
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_EQ(to_json_text(back.value), R"({"zeta":1,"alpha":2,"mid":{"b":1,"a":2}})");
    // The second argument is the indent per level: with 1, "zeta" gets one space and the nested
    // "b" two.
    EXPECT_EQ(to_json_text(back.value, 1),
              "{\n \"zeta\": 1,\n \"alpha\": 2,\n \"mid\": {\n  \"b\": 1,\n  \"a\": 2\n }\n}");
}

TEST(Json, PrintingInvalidUtf8ReplacesInsteadOfThrowing) {
    Json value;
    // The byte 0xFF cannot occur in valid UTF-8.
    value["model"] = std::string("Pixel\xFF");
    std::string text;
    EXPECT_NO_THROW(text = to_json_text(value));
    // EF BF BD is the UTF-8 form of U+FFFD, the replacement character; the text before it is kept.
    EXPECT_EQ(text, "{\"model\":\"Pixel\xEF\xBF\xBD\"}");
}

TEST(Json, StringMemberReadsOnlyStrings) {
    const JsonRead r = parse_json_text(R"({"countryCode":"DE","region":"BY","n":5,"nil":null})", "t");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(json_string_member(r.value, "countryCode"), "DE");
    EXPECT_EQ(json_string_member(r.value, "region"), "BY");
    // A number or null is not converted: both read the same as a missing member.
    EXPECT_EQ(json_string_member(r.value, "n"), std::nullopt);
    EXPECT_EQ(json_string_member(r.value, "nil"), std::nullopt);
    EXPECT_EQ(json_string_member(r.value, "missing"), std::nullopt);
    // A root that is not an object gives nullopt too.
    EXPECT_EQ(json_string_member(Json::array({"DE"}), "countryCode"), std::nullopt);
}

}  // namespace
}  // namespace fr
