// The dev server's check of the tracking document's shape.

#include "tools/devserver/tracking_document.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace fr::devserver {
namespace {

constexpr const char* k_good =
    R"({"idfa":"","bundle_id":"com.fruitroll.game","session_id":"42","os":"Android OS 13","build":"0.1",)"
    R"("metrics":[{"evt":"Start","value":"Level_3-1","ts":"1700000000"}]})";

// Uses EXPECT because the ASSERT macros return without a value and do not compile in a function
// returning Json. After a failed parse the caller still gets r.value.
Json parse(const std::string& text) {
    const JsonRead r = parse_json_text(text, "document");
    EXPECT_TRUE(r.ok()) << r.error << " in " << text;
    return r.value;
}

TEST(TrackingDocument, AcceptsTheGamesDocument) {
    // An empty string means accepted; otherwise the result is the reason.
    EXPECT_EQ(check_tracking_document(parse(k_good)), "");
    // Several metrics are one document too.
    EXPECT_EQ(
        check_tracking_document(parse(
            R"({"idfa":"a","bundle_id":"b","session_id":"1","os":"o","build":"1","metrics":[)"
            R"({"evt":"ga_user","value":"1700000000","ts":"1700000000"},{"evt":"","value":"","ts":"0"}]})")),
        "");
}

TEST(TrackingDocument, NamesTheFirstProblem) {
    struct Case {
        std::string text;
        std::string reason;
    };
    // The five valid leading members with the object left open. Each case using it appends its own
    // metrics and the closing brace, so the problem under test lies in that part.
    const std::string head = R"({"idfa":"","bundle_id":"b","session_id":"1","os":"o","build":"1",)";
    // Some texts pin down which problem wins. The one with session_id 42 also has empty metrics,
    // yet the reason names session_id, which comes first. In the text with two metrics the first
    // is complete, so the reason carries the zero-based index 1. A ts of 1700000000 without quotes
    // fails on its type, while "-5" and "" are strings and fail on their digits.
    const std::vector<Case> cases = {
        {"[]", "the document is not a JSON object"},
        {R"({"idfa":"","bundle_id":"b","session_id":"1","os":"o","build":"1"})",
         "the document has no member \"metrics\""},
        {head + R"("metrics":[{"evt":"a","value":"b","ts":"1"}],"user_id":"u"})",
         "the document has an unexpected member \"user_id\""},
        {R"({"bundle_id":"b","idfa":"","session_id":"1","os":"o","build":"1","metrics":[{"evt":"a","value":"b","ts":"1"}]})",
         "the document members are not in the order idfa, bundle_id, session_id, os, build, metrics"},
        {R"({"idfa":"","bundle_id":"b","session_id":42,"os":"o","build":"1","metrics":[]})",
         "member \"session_id\" is not a string"},
        {head + R"("metrics":{}})", "member \"metrics\" is not an array"},
        {head + R"("metrics":[]})", "member \"metrics\" is empty"},
        {head + R"("metrics":["Start"]})", "metrics[0] is not a JSON object"},
        {head + R"("metrics":[{"evt":"a","value":"b","ts":"1"},{"evt":"a","ts":"1"}]})",
         "metrics[1] has no member \"value\""},
        {head + R"("metrics":[{"value":"b","evt":"a","ts":"1"}]})",
         "metrics[0] members are not in the order evt, value, ts"},
        {head + R"("metrics":[{"evt":"a","value":2.5,"ts":"1"}]})", "metrics[0].value is not a string"},
        {head + R"("metrics":[{"evt":"a","value":"b","ts":1700000000}]})", "metrics[0].ts is not a string"},
        {head + R"("metrics":[{"evt":"a","value":"b","ts":"-5"}]})",
         "metrics[0].ts \"-5\" is not whole seconds in decimal digits"},
        {head + R"("metrics":[{"evt":"a","value":"b","ts":""}]})",
         "metrics[0].ts \"\" is not whole seconds in decimal digits"},
    };
    for (const Case& c : cases) {
        // Compares the whole reason, so changing a message in the checker means changing it here.
        EXPECT_EQ(check_tracking_document(parse(c.text)), c.reason) << c.text;
    }
}

}  // namespace
}  // namespace fr::devserver
