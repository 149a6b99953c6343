// fr::Json helpers: member order, parse errors with line and column, printing that never throws.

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
    body["metrics"] = Json::array({Json{{"evt", "Start"}, {"value", "Level_3-1"}, {"ts", "1700000000"}}});
    const std::string text = to_json_text(body);
    EXPECT_EQ(text, R"({"idfa":"","bundle_id":"com.fruitroll.game","session_id":"7",)"
                    R"("metrics":[{"evt":"Start","value":"Level_3-1","ts":"1700000000"}]})");

    const JsonParseResult back = parse_json(R"({"zeta":1,"alpha":2,"mid":{"b":1,"a":2}})");
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_EQ(to_json_text(back.value), R"({"zeta":1,"alpha":2,"mid":{"b":1,"a":2}})");
    EXPECT_EQ(to_json_text(back.value, 1),
              "{\n \"zeta\": 1,\n \"alpha\": 2,\n \"mid\": {\n  \"b\": 1,\n  \"a\": 2\n }\n}");
}

TEST(Json, ParseErrorsNameLineAndColumn) {
    struct Case {
        std::string text;
        std::string position;
        std::string reason_part;
    };
    const std::vector<Case> cases = {
        {"", "line 1, column 1: ", "unexpected end of input"},
        {"{\"a\": 1,\n  \"b\": }", "line 2, column 8: ", "unexpected '}'"},
        {"[1, 2]\n\n  x", "line 3, column 3: ", "syntax error"},
        {"{\"a\": tru}", "line 1, column 10: ", "invalid literal"},
        {"{\"countryCode\": \"DE\"", "line 1, column 21: ", "unexpected end of input"},
    };
    for (const Case& c : cases) {
        const JsonParseResult r = parse_json(c.text);
        EXPECT_FALSE(r.ok()) << c.text;
        EXPECT_FALSE(static_cast<bool>(r));
        EXPECT_TRUE(r.value.is_null()) << c.text;
        EXPECT_EQ(r.error.rfind(c.position, 0), 0u) << c.text << " gave: " << r.error;
        EXPECT_NE(r.error.find(c.reason_part), std::string::npos) << c.text << " gave: " << r.error;
        EXPECT_EQ(r.error.find("json.exception"), std::string::npos) << r.error;
    }
}

TEST(Json, PrintingInvalidUtf8ReplacesInsteadOfThrowing) {
    Json value;
    value["model"] = std::string("Pixel\xFF");
    std::string text;
    EXPECT_NO_THROW(text = to_json_text(value));
    EXPECT_EQ(text, "{\"model\":\"Pixel\xEF\xBF\xBD\"}");
}

TEST(Json, StringMemberReadsOnlyStrings) {
    const JsonParseResult r = parse_json(R"({"countryCode":"DE","region":"BY","n":5,"nil":null})");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(json_string_member(r.value, "countryCode"), "DE");
    EXPECT_EQ(json_string_member(r.value, "region"), "BY");
    EXPECT_EQ(json_string_member(r.value, "n"), std::nullopt);
    EXPECT_EQ(json_string_member(r.value, "nil"), std::nullopt);
    EXPECT_EQ(json_string_member(r.value, "missing"), std::nullopt);
    EXPECT_EQ(json_string_member(Json::array({"DE"}), "countryCode"), std::nullopt);
}

}  // namespace
}  // namespace fr
