// The one JSON reader: every malformed input gives "LABEL:LINE:COLUMN: reason" and never throws;
// bounded files; short excerpts of values.

#include "platform/core/json_reader.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fr {
namespace {

namespace fs = std::filesystem;

// Checks what callers of the JSON reader get back for bad, extreme and ordinary input, both from
// text and from files. The text tests look at the error's position and length, at duplicate
// members, at short excerpts and at freeing very deep documents. The InputFiles tests write into a
// temporary directory of their own and expect the file functions to agree on what they refuse. The
// nested helper wraps a value in a given number of lists, to land exactly on the depth limit or
// far beyond it.
std::string nested(int depth, const std::string& inner = "1") {
    return std::string(static_cast<std::size_t>(depth), '[') + inner +
           std::string(static_cast<std::size_t>(depth), ']');
}

// The position is that of the offending character for a syntax error, and of the number's first
// character for an overflow.
TEST(JsonReader, MalformedTextsNamePositionAndReason) {
    struct Case {
        std::string text;
        std::string head;  // the message begins with this
        std::string reason_part;
    };
    const std::vector<Case> cases = {
        {"", "t.json:1:1: malformed JSON: ", "unexpected end of input"},
        {"{\"a\": 1,\n  \"b\": }", "t.json:2:8: malformed JSON: ", "unexpected '}'"},
        {"[1, 2]\n\n  x", "t.json:3:3: malformed JSON: ", "expected end of input"},
        {"{\"a\": tru}", "t.json:1:10: malformed JSON: ", "invalid literal"},
        {"{\"countryCode\": \"DE\"", "t.json:1:21: malformed JSON: ", "unexpected end of input"},
        // Numbers beyond a double: the library raises a different kind of error for these.
        {"{\"countryCode\":\"DE\",\"region\":\"BY\",\"lat\":1e400}",
         "t.json:1:41: malformed JSON: ", "number overflow parsing '1e400'"},
        {"[\n -1e400]", "t.json:2:2: malformed JSON: ", "number overflow"},
        {"{\"at\": 1" + std::string(400, '0') + "e9999}", "t.json:1:8: malformed JSON: ", "number overflow"},
        // Nesting past the stated depth is refused at the bracket that goes one level too deep.
        {nested(k_max_json_depth + 1), "t.json:1:" + std::to_string(k_max_json_depth + 1) + ": ",
         "nesting deeper than " + std::to_string(k_max_json_depth) + " levels"},
        {"{\"a\":" + nested(200000) + "}", "t.json:1:", "nesting deeper than"},
        {"\x01\x02garbage", "t.json:1:1: malformed JSON: ", "invalid literal"},
        {"{\"a\": \"\xff\"}", "t.json:1:", "malformed JSON: "},
    };
    for (const Case& c : cases) {
        // Cut to 60 characters, since one of the texts is over 400000 long.
        SCOPED_TRACE(c.text.substr(0, 60));
        JsonRead r;
        ASSERT_NO_THROW(r = parse_json_text(c.text, "t.json"));
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.value.is_null());
        // rfind with position 0 matches only at the start, so this asks whether the message begins
        // with the head.
        EXPECT_EQ(r.error.rfind(c.head, 0), 0u) << r.error;
        EXPECT_NE(r.error.find(c.reason_part), std::string::npos) << r.error;
        // The library's own exception tag must not reach the message.
        EXPECT_EQ(r.error.find("json.exception"), std::string::npos) << r.error;
        EXPECT_LT(r.error.size(), 200u) << r.error;
    }
}

TEST(JsonReader, AcceptsTheDeepestAllowedNestingAndKeepsMemberOrder) {
    // Exactly at the limit is accepted; the test above refuses one level more.
    const JsonRead deep = parse_json_text(nested(k_max_json_depth), "t");
    ASSERT_TRUE(deep.ok()) << deep.error;
    // Brackets inside strings are text, not nesting.
    const JsonRead in_string = parse_json_text("{\"b\": \"" + nested(500) + "\\\"[\", \"a\": 1e300}", "t");
    // The string also holds an escaped quote followed by a bracket. A depth count that took that
    // quote for the end of the string would see the bracket as nesting.
    ASSERT_TRUE(in_string.ok()) << in_string.error;
    // Member b comes first in the text; an object sorted by name would begin with a.
    EXPECT_EQ(in_string.value.begin().key(), "b");
    EXPECT_DOUBLE_EQ(in_string.value["a"].get<double>(), 1e300);
}

TEST(JsonReader, FindsTheFirstMemberAnObjectHoldsTwice) {
    struct Case {
        const char* text;
        const char* problem;
    };
    // An empty result means no repeat was found. The wording tells a repeat in the outermost
    // object ("in the document") from one further in ("in an object").
    const Case cases[] = {
        {R"({"idfa":"","bundle_id":"b"})", ""},
        {R"({"idfa":"","idfa":"x"})", "member \"idfa\" appears twice in the document"},
        {R"({"metrics":[{"evt":"a"},{"evt":"a","evt":"c"}]})", "member \"evt\" appears twice in an object"},
        {R"({"a":{"x":1},"b":{"x":2},"c":[{"x":3}]})", ""},  // equal names in sibling objects are fine
        {R"({"idfa":)", ""},                                 // malformed: the reader's to report
        {"[]", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(json_duplicate_member(c.text), c.problem) << c.text;
}

TEST(JsonReader, QuotesOnlyAShortPrefixOfTheInput) {
    const std::string text = "{\"a\": \"" + std::string(100000, 'x');  // an unterminated string
    const JsonRead r = parse_json_text(text, "big.json");
    ASSERT_FALSE(r.ok());
    EXPECT_LT(r.error.size(), 200u) << r.error;
    // The ellipsis shows that the quoted input was cut, not that it ended there.
    EXPECT_NE(r.error.find("…"), std::string::npos) << r.error;
}

TEST(JsonReader, ExcerptsAreShortAndNeverThrow) {
    struct Case {
        Json value;
        std::string expected;
    };
    Json long_list = Json::array();
    for (int i = 0; i < 1000; ++i) long_list.push_back(i);
    // The default excerpt keeps 60 characters and then an ellipsis. For the long list that is the
    // bracket, 20 characters for 0 to 9 and 39 for 10 to 22, each with its comma. The byte FF
    // cannot occur in UTF-8 and comes out as the replacement character.
    const std::vector<Case> cases = {
        {Json(5), "5"},
        {Json("Pixel\xFF"), "\"Pixel\xEF\xBF\xBD\""},
        {Json::parse(R"({"from":[1,2],"to":"x"})"), R"({"from":[1,2],"to":"x"})"},
        {long_list, "[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,…"},
        {Json(std::string(500, 'y')), "\"" + std::string(59, 'y') + "…"},
    };
    for (const Case& c : cases) EXPECT_EQ(json_excerpt(c.value), c.expected);
    // A value nested far deeper than any reader allows still prints a bounded prefix.
    Json deep = 1;
    // Each round wraps the previous value in one more list, giving 100000 levels.
    for (int i = 0; i < 100000; ++i) deep = Json::array({std::move(deep)});
    EXPECT_EQ(json_excerpt(deep, 10), "[[[[[[[[[[…");
}

class InputFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters in this buffer, so the string has to
        // be writable, and dir_ is taken from it only afterwards.
        std::string tmpl = (fs::temp_directory_path() / "fr_json_reader_XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { fs::remove_all(dir_); }
    // The stream is a temporary, closed at the end of its statement, so the text is on disk before
    // the path is returned.
    fs::path write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return dir_ / name;
    }
    fs::path dir_;
};

TEST_F(InputFiles, RefusesWhatIsNotABoundedRegularFile) {
    const fs::path fifo = dir_ / "pipe.json";
    // Nobody writes to this FIFO: an ordinary blocking open for reading would wait forever, so the
    // refusal has to come without one.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        fs::path path;
        std::uintmax_t limit;
        std::string expected;
    };
    // The last file is 2000 spaces and two brackets, 2002 bytes against a limit of 1024.
    const std::vector<Case> cases = {
        {fifo, k_max_input_file_bytes, fifo.string() + ": is not a regular file (a FIFO)"},
        {"/dev/zero", k_max_input_file_bytes, "/dev/zero: is not a regular file (a character device)"},
        {dir_, k_max_input_file_bytes, dir_.string() + ": is not a regular file (a directory)"},
        {dir_ / "none.json", k_max_input_file_bytes,
         (dir_ / "none.json").string() + ": cannot open: No such file"},
        {write("big.json", "[" + std::string(2000, ' ') + "]"), 1024,
         (dir_ / "big.json").string() + ": is larger than the 1 KiB limit for input files (2002 bytes)"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(read_input_file(c.path, error, c.limit)) << c.path;
        // Only the beginning is compared, as the system's text for a missing file may go on after
        // these words.
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
        const JsonRead r = read_json_file(c.path, c.limit);
        // The JSON reader passes the file error on unchanged.
        EXPECT_EQ(r.error, error);
        std::string check_error;
        EXPECT_FALSE(check_input_file(c.path, check_error, c.limit));
        EXPECT_EQ(check_error.rfind(c.expected, 0), 0u) << check_error;
    }
    EXPECT_EQ(byte_limit_text(k_max_input_file_bytes), "64 MiB");
}

TEST_F(InputFiles, ReadsAFileAtTheLimitAndNamesItInParseErrors) {
    const fs::path ok = write("ok.json", "[1,   2]");
    std::string error;
    // The text is 8 bytes long and the limit is 8, so a file exactly at the limit is still read.
    EXPECT_EQ(read_input_file(ok, error, 8).value_or(""), "[1,   2]") << error;
    EXPECT_TRUE(check_input_file(ok, error, 8));
    EXPECT_EQ(read_json_file(ok, 8).value, Json::parse("[1,2]"));

    const fs::path bad = write("bad.json", "{\n  \"x\": 1e400\n}");
    EXPECT_EQ(read_json_file(bad).error,
              bad.string() + ":2:8: malformed JSON: number overflow parsing '1e400'");
}

TEST(JsonReader, FreesDocumentsOfAnyDepth) {
    JsonRead scene =
        parse_json_text(R"({"objects": [{"id": "a", "children": [{"id": "b"}]}, [1, [2, {}]]]})", "t");
    ASSERT_TRUE(scene) << scene.error;
    free_json(scene.value);
    EXPECT_TRUE(scene.value.is_null());
    // Built by code far deeper than any text may nest: the walk stops at the limit and the
    // library frees the rest without recursing.
    Json deep = Json::array();
    Json* innermost = &deep;
    for (int i = 0; i < 100000; ++i) {
        innermost->push_back(Json::object());
        // Steps into the new member, which the next line turns into a list. Each round therefore
        // adds two levels, an object and a list, about 200000 in all.
        innermost = &(*innermost)[0]["next"];
        *innermost = Json::array();
    }
    free_json(deep);
    EXPECT_TRUE(deep.is_null());
}

}  // namespace
}  // namespace fr
