/*
 * Tests a key-value store that lives in memory and is saved as a JSON file in a directory. The
 * fixture gives its tests a fresh temporary directory; a typical test changes one Prefs, saves it
 * by a flush or by its destruction, and opens another Prefs on the same directory to see what
 * reached the disk. Other tests put damaged or blocking files in the way and read the resulting
 * log lines through a LogCapture. The last part repeatedly kills a child process that is writing,
 * then works out from the file how far it had come.
 */
#include "platform/core/prefs.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/log.hpp"
#include "platform/core/run_context.hpp"

namespace fr {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are, which the exact comparisons below rely on. A file that
// cannot be opened reads as an empty string.
std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream is a temporary, so the file is flushed and closed by the end of the statement and a
// Prefs opened next sees the whole text. Existing content is replaced.
void write_text(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// Float equality is too weak for a bit-for-bit test: 0.0f equals -0.0f although the bits differ,
// and a NaN does not even equal itself.
std::uint32_t bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

class PrefsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so it needs a writable buffer, and the same
        // string holds the real path afterwards.
        std::string tmpl = (fs::temp_directory_path() / "fr_prefs_XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path file() const { return dir_ / "prefs.json"; }
    // Directory iteration has no fixed order, so callers use only the number of files found, not
    // their positions.
    std::vector<fs::path> corrupt_files() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().starts_with("prefs.json.corrupt-")) out.push_back(e.path());
        return out;
    }

    fs::path dir_;
};

TEST_F(PrefsTest, ValuesSurviveReopeningBitForBit) {
    const float inf = std::numeric_limits<float>::infinity();
    // Chosen for values that a decimal text easily loses: the sign of zero, the smallest denormal,
    // the infinities, and NaNs whose sign and payload bits must come back too.
    const std::vector<float> floats = {0.0f,
                                       -0.0f,
                                       1.0f,
                                       0.1f,
                                       1.0f / 3.0f,
                                       -123456.789f,
                                       std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::lowest(),
                                       std::numeric_limits<float>::min(),
                                       std::numeric_limits<float>::denorm_min(),
                                       inf,
                                       -inf,
                                       std::bit_cast<float>(0x7fc00000u),
                                       std::bit_cast<float>(0xffa01234u)};  // negative NaN with a payload
    const std::vector<int> ints = {
        0, 1, -1, 100, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    const std::vector<std::string> strings = {
        "", "Ann", "quote \" and \\ backslash", "line\nbreak", "Grüße, 日本", std::string(5000, 'x')};
    {
        log::LogCapture capture;
        // There is no flush in this block. Leaving it destroys the store, and that has to be
        // enough to save the values for the reopening below.
        Prefs p = Prefs::open(dir_);
        for (size_t i = 0; i < floats.size(); ++i)
            EXPECT_TRUE(p.set_float("f" + std::to_string(i), floats[i]));
        for (size_t i = 0; i < ints.size(); ++i) EXPECT_TRUE(p.set_int("i" + std::to_string(i), ints[i]));
        for (size_t i = 0; i < strings.size(); ++i)
            EXPECT_TRUE(p.set_string("s" + std::to_string(i), strings[i]));
        EXPECT_TRUE(p.set_int("", 7)) << "any string is a key";
        EXPECT_TRUE(capture.lines().empty());
    }
    Prefs p = Prefs::open(dir_);
    for (size_t i = 0; i < floats.size(); ++i)
        EXPECT_EQ(bits(p.get_float("f" + std::to_string(i))), bits(floats[i])) << "float " << i;
    for (size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(p.get_int("i" + std::to_string(i)), ints[i]);
    for (size_t i = 0; i < strings.size(); ++i) EXPECT_EQ(p.get_string("s" + std::to_string(i)), strings[i]);
    EXPECT_EQ(p.get_int(""), 7);
    // The extra one is the entry under the empty key.
    EXPECT_EQ(p.size(), floats.size() + ints.size() + strings.size() + 1);
    EXPECT_TRUE(corrupt_files().empty());
}

TEST_F(PrefsTest, MissingKeysAndOtherTypesReadAsZero) {
    Prefs p = Prefs::open(dir_);
    p.set_int("COINS", 120);
    p.set_float("Sound_Volume", 0.5f);
    p.set_string("name", "Ann");
    struct Case {
        const char* key;
        int as_int;
        float as_float;
        const char* as_string;
    };
    // Each key is read through the three getters. COINS, an integer, gives 120 as an int but 0.0
    // and an empty string through the others: a wrong type reads like a missing key and is not
    // converted.
    const std::vector<Case> cases = {
        {"missing", 0, 0.0f, ""},
        {"COINS", 120, 0.0f, ""},
        {"Sound_Volume", 0, 0.5f, ""},
        {"name", 0, 0.0f, "Ann"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(p.get_int(c.key), c.as_int) << c.key;
        EXPECT_EQ(p.get_float(c.key), c.as_float) << c.key;
        EXPECT_EQ(p.get_string(c.key), c.as_string) << c.key;
    }
    EXPECT_EQ(p.get_float("missing", 1.0f), 1.0f);
    EXPECT_EQ(p.get_float("COINS", 1.0f), 1.0f) << "the fallback also covers a key of another type";
    EXPECT_EQ(p.get_string("COINS", "none"), "none");
    EXPECT_FALSE(p.has_key("missing"));
    EXPECT_EQ(p.type_of("COINS"), PrefType::integer);
    EXPECT_EQ(p.type_of("missing"), std::nullopt);

    // Setting another type replaces the key's type.
    p.set_float("COINS", 2.5f);
    EXPECT_EQ(p.get_int("COINS"), 0);
    EXPECT_EQ(p.get_float("COINS"), 2.5f);
    ASSERT_TRUE(p.flush());
    // The store is opened anew from the file while p is still alive, which works only because the
    // flush above has already written the new type.
    EXPECT_EQ(Prefs::open(dir_).type_of("COINS"), PrefType::floating);
}

TEST_F(PrefsTest, DeletesPersistAndEntriesAreListedInKeyOrder) {
    {
        Prefs p = Prefs::open(dir_);
        p.set_int("b", 2);
        p.set_string("a", "x");
        p.set_float("c", 0.25f);
        p.set_int("d", 4);
        EXPECT_TRUE(p.delete_key("d"));
        // Deleting a key that does not exist counts as success.
        EXPECT_TRUE(p.delete_key("never-there"));
    }
    Prefs p = Prefs::open(dir_);
    // The keys were set as b, a, c, d, with d deleted again, so the order a, b, c cannot come from
    // insertion order.
    const auto entries = p.entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].key, "a");
    EXPECT_EQ(entries[0].type(), PrefType::string);
    EXPECT_EQ(entries[0].value_text(), "x");
    EXPECT_EQ(entries[1].key, "b");
    EXPECT_EQ(type_name(entries[1].type()), "int");
    EXPECT_EQ(entries[2].key, "c");
    EXPECT_EQ(type_name(entries[2].type()), "float");
    EXPECT_EQ(entries[2].value_text(), "0.25");

    EXPECT_TRUE(p.delete_all());
    EXPECT_EQ(p.size(), 0u);
    ASSERT_TRUE(p.flush());
    EXPECT_EQ(Prefs::open(dir_).size(), 0u);
}

TEST_F(PrefsTest, APreparedKeyStaysAbsentUntilItsFirstSet) {
    // With its 44 characters the key is too long for the inline buffer of the common std::string
    // implementations, so it covers a key with heap storage next to the short COINS.
    const std::string long_key = "a key longer than the room of a short string";
    Prefs p = Prefs::open(dir_);
    p.set_int("LEVEL_NUMBER", 3);
    ASSERT_TRUE(p.flush());
    // The file content and the write count are noted before anything is prepared, so that the
    // later flush can be shown to have written nothing.
    const std::string saved = read_text(file());
    const auto writes = p.file_writes();

    p.prepare_key("COINS");
    p.prepare_key("COINS");         // once is enough
    p.prepare_key("LEVEL_NUMBER");  // present already: nothing to make ready
    p.prepare_key(long_key);
    // Four calls leave two entries: COINS counts once, LEVEL_NUMBER already has a value and adds
    // none, and the long key is the second.
    EXPECT_EQ(p.prepared_keys(), 2u);
    Prefs moved = std::move(p);  // the prepared entries go with the store
    EXPECT_EQ(moved.prepared_keys(), 2u);

    // Absent in every way: not found, not listed, not written.
    EXPECT_FALSE(moved.has_key("COINS"));
    EXPECT_EQ(moved.type_of(long_key), std::nullopt);
    // The fallback of -1 tells an absent key from one stored with the value 0.
    EXPECT_EQ(moved.get_int("COINS", -1), -1);
    EXPECT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved.entries().size(), 1u);
    EXPECT_FALSE(moved.dirty());
    EXPECT_TRUE(moved.flush());
    EXPECT_EQ(moved.file_writes(), writes);
    EXPECT_EQ(read_text(file()), saved);
    EXPECT_TRUE(moved.delete_all());  // clears the keys; the prepared ones stay ready
    EXPECT_EQ(moved.prepared_keys(), 2u);

    // The first set of each takes its entry, with the type and value it is given.
    EXPECT_TRUE(moved.set_int("COINS", 20));
    EXPECT_TRUE(moved.set_string(long_key, "Ann"));
    // A set uses up its prepared entry, so after both keys have values the count drops from two to
    // zero.
    EXPECT_EQ(moved.prepared_keys(), 0u);
    EXPECT_EQ(moved.get_int("COINS"), 20);
    EXPECT_EQ(moved.get_string(long_key), "Ann");
    EXPECT_EQ(moved.size(), 2u);
    ASSERT_TRUE(moved.flush());

    // The file is the one a store that prepared nothing writes for the same values.
    const fs::path plain_dir = dir_ / "plain";
    {
        // Sets the keys in the opposite order from the store above. Equal files therefore also
        // show that the order of the sets does not reach the disk. The block ends before the
        // comparison so that destruction has saved this store.
        Prefs plain = Prefs::open(plain_dir);
        plain.set_string(long_key, "Ann");
        plain.set_int("COINS", 20);
    }
    EXPECT_EQ(read_text(file()), read_text(plain_dir / "prefs.json"));
    Prefs reopened = Prefs::open(dir_);
    EXPECT_EQ(reopened.get_int("COINS"), 20);
    EXPECT_EQ(reopened.get_string(long_key), "Ann");
}

TEST_F(PrefsTest, FileHasTheDocumentedLayout) {
    Prefs p = Prefs::open(dir_);
    p.set_int("COINS", 120);
    p.set_float("Sound_Volume", 0.15f);
    p.set_string("name", "Ann");
    ASSERT_TRUE(p.flush());
    // Both sides are compared as parsed JSON, which leaves whitespace and member order free. The
    // float is expected as the string "0.15", not as a JSON number.
    const auto doc = nlohmann::json::parse(read_text(file()));
    const auto expected = nlohmann::json::parse(R"({"version": 1, "entries": {
        "COINS": {"type": "int", "value": 120},
        "Sound_Volume": {"type": "float", "value": "0.15"},
        "name": {"type": "string", "value": "Ann"}}})");
    EXPECT_EQ(doc, expected);
    EXPECT_FALSE(fs::exists(dir_ / "prefs.json.tmp"));
}

TEST_F(PrefsTest, DamagedFilesAreMovedAsideWithAWarning) {
    struct Case {
        const char* text;
        const char* problem;
    };
    // The text before the first bracket is 26 characters long and the outer object is nesting
    // level 1. Bracket 128 thus opens level 129, the first one over the limit, at column 26 + 128
    // = 154, which is the position expected in the last case. The string must outlive the table,
    // which keeps only a pointer into it.
    const std::string deep_entries =
        "{\"version\": 1, \"entries\": " + std::string(500, '[') + std::string(500, ']') + "}";
    // The problem text is searched for within the warning, so a case may give just the telling
    // part. Positions are line and column counted from 1: the cut-off text has 56 characters and
    // fails at column 57, just past its end, while 1e400 is reported at column 60, where the
    // number starts. The nan case carries the bits of 1.0f, which are not a NaN, and is refused.
    const std::vector<Case> cases = {
        {"", "prefs.json:1:1: malformed JSON: "},
        {"{\"version\": 1, \"entries\": {\"COINS\": {\"type\": \"int\", \"val",
         "prefs.json:1:57: malformed JSON: "},
        {"\x01\x02garbage", "prefs.json:1:1: malformed JSON: "},
        {"[1, 2]", "top level is not an object"},
        {R"({"entries": {}})", "\"version\" is missing or is not 1"},
        {R"({"version": 2, "entries": {}})", "\"version\" is missing or is not 1"},
        {R"({"version": 1, "entries": []})", "\"entries\" is missing or is not an object"},
        {R"({"version": 1, "entries": {"COINS": 5}})", "entry \"COINS\" is not an object"},
        {R"({"version": 1, "entries": {"COINS": {"type": "int", "value": "5"}}})",
         "entry \"COINS\" is an int whose"},
        {R"({"version": 1, "entries": {"COINS": {"type": "int", "value": 2.5}}})",
         "entry \"COINS\" is an int whose"},
        {R"({"version": 1, "entries": {"COINS": {"type": "int", "value": 3000000000}}})", "32-bit range"},
        {R"({"version": 1, "entries": {"V": {"type": "float", "value": "loud"}}})",
         "entry \"V\" is a float whose"},
        {R"({"version": 1, "entries": {"V": {"type": "float", "value": "nan:0x3f800000"}}})",
         "is a float whose"},
        {R"({"version": 1, "entries": {"S": {"type": "string", "value": 3}}})", "is a string whose"},
        {R"({"version": 1, "entries": {"S": {"type": "bool", "value": true}}})", "unknown type \"bool\""},
        {R"({"version": 1, "entries": {"S": {"type": "int", "value": 1, "x": 0}}})", "unknown member \"x\""},
        {R"({"version": 1, "entries": {"S": {"value": 1}}})", "has no \"type\" string"},
        // Too large for a double: the store is damaged like any other, not a crash on every start.
        {R"({"version": 1, "entries": {"V": {"type": "float", "value": 1e400}}})",
         "prefs.json:1:60: malformed JSON: number overflow parsing '1e400'"},
        {deep_entries.c_str(), "prefs.json:1:154: nesting deeper than 128 levels"},
    };
    // Counts along with the suffix of the moved files. Earlier ones stay in the directory, so case
    // 1 must become corrupt-1, case 2 corrupt-2 and so on; a reused number would overwrite
    // evidence and fail the check.
    int n = 0;
    for (const auto& c : cases) {
        ++n;
        write_text(file(), c.text);
        log::LogCapture capture;
        Prefs p = Prefs::open(dir_);
        EXPECT_EQ(p.size(), 0u) << c.text;
        const fs::path aside = dir_ / ("prefs.json.corrupt-" + std::to_string(n));
        // An ASSERT because the next line indexes the first entry.
        ASSERT_EQ(capture.lines().size(), 1u) << c.text;
        const auto& line = capture.lines()[0];
        EXPECT_EQ(line.level, log::Level::warning);
        EXPECT_NE(line.text.find(file().string()), std::string::npos) << line.text;
        EXPECT_NE(line.text.find(c.problem), std::string::npos) << line.text;
        EXPECT_NE(line.text.find(aside.string()), std::string::npos) << line.text;
        EXPECT_EQ(read_text(aside), c.text) << "the damaged file is kept as it was";
        EXPECT_FALSE(fs::exists(file()));

        // The fresh store works and is saved normally.
        EXPECT_TRUE(p.set_int("LEVEL_NUMBER", 3));
        EXPECT_TRUE(p.flush());
        // Opens a second store from the file, which proves that the path is usable again after the
        // damaged file was moved away.
        EXPECT_EQ(Prefs::open(dir_).get_int("LEVEL_NUMBER"), 3);
        fs::remove(file());
    }
    // One file kept per case, so no later move replaced an earlier one.
    EXPECT_EQ(corrupt_files().size(), cases.size());
}

TEST_F(PrefsTest, HandEditedFloatNumbersAreAccepted) {
    // The store itself writes floats as strings, but a plain JSON number is read as well. 0.75 is
    // exact in binary, so the comparison needs no tolerance.
    write_text(file(), R"({"version": 1, "entries": {"V": {"type": "float", "value": 0.75}}})");
    log::LogCapture capture;
    EXPECT_EQ(Prefs::open(dir_).get_float("V"), 0.75f);
    EXPECT_TRUE(capture.lines().empty());
}

TEST_F(PrefsTest, LeftoverTempFileIsIgnoredAndReplaced) {
    // The store is a temporary that is destroyed at the end of this statement, which saves the
    // value.
    Prefs::open(dir_).set_int("LEVEL_NUMBER", 4);
    write_text(dir_ / "prefs.json.tmp", "{\"version\": 1, \"entr");  // a write cut short
    log::LogCapture capture;
    Prefs p = Prefs::open(dir_);
    EXPECT_EQ(p.get_int("LEVEL_NUMBER"), 4);
    EXPECT_TRUE(p.set_int("COINS", 9));
    EXPECT_TRUE(p.flush());
    EXPECT_FALSE(fs::exists(dir_ / "prefs.json.tmp"));
    EXPECT_EQ(Prefs::open(dir_).get_int("COINS"), 9);
    EXPECT_TRUE(capture.lines().empty());
}

// Follows one store through a failed save and its recovery. The value in memory and the value on
// disk differ in between, and the return value of a setter tells about the last save, not about
// the change in memory.
TEST_F(PrefsTest, FailedSaveIsReportedAndRetried) {
    Prefs p = Prefs::open(dir_);
    p.set_int("COINS", 1);
    ASSERT_TRUE(p.flush());
    // A directory under that name blocks the file whatever the permissions are.
    fs::create_directory(dir_ / "prefs.json.tmp");  // the temp file cannot be created, even as root
    log::LogCapture capture;
    EXPECT_TRUE(p.set_int("COINS", 2)) << "nothing has failed yet";
    EXPECT_FALSE(p.flush());
    EXPECT_TRUE(p.dirty()) << "the failed write is retried by the next flush";
    // The value equals the one already held, so the false comes from the failed flush and not from
    // this change.
    EXPECT_FALSE(p.set_int("COINS", 2)) << "setters report a store that cannot be saved";
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].level, log::Level::error);
    EXPECT_NE(capture.lines()[0].text.find("cannot save " + file().string()), std::string::npos);
    EXPECT_EQ(p.get_int("COINS"), 2) << "the running game keeps the new value";
    // The file still holds the value of the last good save, because the failure happened before
    // the real file was touched.
    EXPECT_EQ(Prefs::open(dir_).get_int("COINS"), 1);

    fs::remove(dir_ / "prefs.json.tmp");
    EXPECT_TRUE(p.flush()) << "an unchanged value is written again after a failed save";
    EXPECT_FALSE(p.dirty());
    EXPECT_TRUE(p.set_int("COINS", 2));
    EXPECT_EQ(Prefs::open(dir_).get_int("COINS"), 2);
}

TEST_F(PrefsTest, AWriteOnAFullDiskKeepsTheOldStoreAndSaysSo) {
    Prefs p = Prefs::open(dir_);
    p.set_string("player_name", "Ann");
    ASSERT_TRUE(p.flush());
    const std::uintmax_t old_size = fs::file_size(file());
    // The file-size limit stands in for a full disk: writing past it fails (EFBIG) exactly where a
    // full disk fails (ENOSPC), in the middle of the temp file.
    struct sigaction ignore {
    }, previous{};
    // By default SIGXFSZ ends the process. With the signal ignored, the write call returns an
    // error instead, which the store can handle and report.
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &previous);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // Only the soft limit is lowered below. The hard limit stays, so the process may raise the
    // soft one again without special rights.
    rlimit small = saved;
    // Leaves room for a little more than the old file. The new text of 4096 characters cannot fit,
    // so the write breaks off partway and not at the first byte.
    small.rlim_cur = old_size + 16;
    ::setrlimit(RLIMIT_FSIZE, &small);
    log::LogCapture capture;
    p.set_string("player_name", std::string(4096, 'x'));
    // The result is kept and checked later, because the limit and the signal handler are
    // process-wide and must be restored before anything else writes a file.
    const bool saved_ok = p.flush();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_FALSE(saved_ok);
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0].level, log::Level::error);
    EXPECT_NE(capture.lines()[0].text.find("cannot save " + file().string()), std::string::npos)
        << capture.lines()[0].text;
    EXPECT_EQ(Prefs::open(dir_).get_string("player_name"), "Ann") << "the old store is whole";
    EXPECT_FALSE(fs::exists(dir_ / "prefs.json.tmp")) << "no half-written temp file is left";
    EXPECT_TRUE(corrupt_files().empty());
}

TEST_F(PrefsTest, MissingDataDirIsCreated) {
    // Neither level exists yet, so both directories have to be created.
    const fs::path nested = dir_ / "a" / "b";
    Prefs p = Prefs::open(nested);
    EXPECT_TRUE(p.set_int("x", 1));
    EXPECT_TRUE(p.flush());
    EXPECT_EQ(p.file(), nested / "prefs.json");
    EXPECT_EQ(Prefs::open(nested).get_int("x"), 1);
}

TEST_F(PrefsTest, RunContextFlushesOnlyItsCurrentStore) {
    Prefs outer = Prefs::open(dir_ / "outer");
    Prefs inner = Prefs::open(dir_ / "inner");
    // Holds the store by reference: the address check below shows that prefs() hands out the very
    // object passed in, so the stores must outlive the context.
    RunContext run{outer};
    run.prefs().set_int("k", 1);
    run.use_prefs(inner);
    EXPECT_EQ(&run.prefs(), &inner);
    run.prefs().set_int("k", 2);
    EXPECT_TRUE(run.flush_prefs());
    EXPECT_FALSE(inner.dirty());
    // Switching stores does not save the one left behind. The value 1 set through the context
    // stays in memory in outer and still waits for a flush.
    EXPECT_TRUE(outer.dirty()) << "only the current store is flushed";
    EXPECT_EQ(outer.get_int("k"), 1);
    EXPECT_EQ(Prefs::open(dir_ / "inner").get_int("k"), 2);
}

TEST(PrefsDataDir, FollowsXdgRules) {
    // An optional keeps an unset variable apart from an empty one, so that restore can unset it
    // again. The value is copied because the pointer from getenv may not survive the setenv calls.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v)
            ::setenv(name, v->c_str(), 1);
        else
            ::unsetenv(name);
    };
    const auto xdg = saved("XDG_DATA_HOME"), home = saved("HOME");
    ::setenv("HOME", "/home/ann", 1);
    ::setenv("XDG_DATA_HOME", "/data/ann", 1);
    EXPECT_EQ(default_data_dir(), fs::path("/data/ann/fruitroll"));
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    // A relative path is ignored, and an empty or unset variable is treated alike: the directory
    // under HOME is used in these three cases.
    EXPECT_EQ(default_data_dir(), fs::path("/home/ann/.local/share/fruitroll"));
    ::setenv("XDG_DATA_HOME", "", 1);
    EXPECT_EQ(default_data_dir(), fs::path("/home/ann/.local/share/fruitroll"));
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(default_data_dir(), fs::path("/home/ann/.local/share/fruitroll"));
    restore("XDG_DATA_HOME", xdg);
    restore("HOME", home);
}

// ---- durability under SIGKILL -------------------------------------------------------------------
//
// A child process performs a global sequence of writes; write w (counted from 1) sets one of three
// keys from i = (w - 1) / 3: "N" = i, then "F" = i / 7, then "S" = a long text of varying length.
// After every complete write the store equals expected(w). The parent kills the child at varied
// moments and checks that the store it finds is expected(w) for a w no earlier than the last write
// the child reported finished.

PrefValue value_of(int key, long i) {
    if (key == 0) return static_cast<int>(i);
    if (key == 1) return static_cast<float>(i) / 7.0f;
    // The length varies between 3000 and 6999 characters, so saves differ in size. For i = 27 it
    // is 3000 + 999 = 3999 times the letter b, followed by "27". The number at the end keeps texts
    // apart when letter and length repeat.
    return std::string(static_cast<size_t>(3000 + (i * 37) % 4000), static_cast<char>('a' + i % 26)) +
           std::to_string(i);
}

// The order is part of the sequence: write w uses index (w - 1) % 3, and recovered_write relies on
// N being the first key of each group of three.
const char* const k_keys[] = {"N", "F", "S"};

bool apply_write(Prefs& p, long w) {
    // For w = 5 this gives key 1 and i = 4 / 3 = 1, so the write sets F to 1/7.
    const int key = static_cast<int>((w - 1) % 3);
    const PrefValue v = value_of(key, (w - 1) / 3);
    if (key == 0) return p.set_int(k_keys[0], std::get<int>(v));
    if (key == 1) return p.set_float(k_keys[1], std::get<float>(v));
    return p.set_string(k_keys[2], std::get<std::string>(v));
}

bool matches(const Prefs& p, long w) {
    // The first three writes each add a key and later ones replace values, so the size is 1, 2 and
    // from then on 3.
    if (p.size() != static_cast<size_t>(std::min<long>(w, 3))) return false;
    for (int key = 0; key < 3; ++key) {
        if (w < key + 1) continue;
        // For w = 5, N was last written by 5 - 1 = 4, F by 5 itself and S by 5 - 2 = 3. The state
        // after write 5 is thus N = 1, F = 1/7 and S still from i = 0.
        const long last = w - (w - 1 - key) % 3;  // the latest write of this key
        const PrefValue v = value_of(key, (last - 1) / 3);
        // The fallbacks -1 and "?" are values the sequence never writes, so a missing key cannot
        // pass. F needs has_key instead, because its first value is 0, the same as what a missing
        // float reads as.
        if (key == 0 && p.get_int(k_keys[0], -1) != std::get<int>(v)) return false;
        if (key == 1 && (!p.has_key(k_keys[1]) || bits(p.get_float(k_keys[1])) != bits(std::get<float>(v))))
            return false;
        if (key == 2 && p.get_string(k_keys[2], "?") != std::get<std::string>(v)) return false;
    }
    return true;
}

/// The w whose complete state the store holds, or -1 when it matches none.
long recovered_write(const Prefs& p) {
    // An empty store is the state before write 1, so the first round starts from 0.
    if (p.size() == 0) return 0;
    // N opens its group, so its value narrows the search to three writes: N = 1 allows only w = 4,
    // 5 or 6. A store with entries but without N fits no point of the sequence.
    const long i = p.get_int("N", -1);
    if (i < 0) return -1;
    for (long w = 3 * i + 1; w <= 3 * i + 3; ++w)
        if (matches(p, w)) return w;
    return -1;
}

// A pipe may deliver fewer bytes than asked for, so the loop collects them until the number is
// complete. End of file or an error gives false, and out may then be partly overwritten and must
// not be used.
bool read_long(int fd, long& out) {
    char* dst = reinterpret_cast<char*>(&out);
    size_t got = 0;
    while (got < sizeof out) {
        const ssize_t n = ::read(fd, dst + got, sizeof out - got);
        if (n <= 0) return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

// Runs in the forked child and leaves only through _exit, so it never returns into the test and
// skips the exit handlers and stream flushes inherited from the parent. The exit codes differ by
// cause: 3 for a wrong starting state, 2 for a failed set, 5 for a failed flush, 4 for a failed
// report. The parent prints the status when the child ends by itself.
[[noreturn]] void child_writes(const fs::path& dir, long start, int report_fd) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a crashed test
    log::set_stdout_enabled(false);
    Prefs p = Prefs::open(dir);
    if (!p.persistent() || recovered_write(p) != start - 1) ::_exit(3);
    // Frames of one to three changes; the last of a frame is acknowledged once its flush is done.
    long w = start;
    // From start = 1 the frames hold write 1, then 2 and 3, then 4 to 6, after which the sizes
    // repeat. Kills can therefore land between changes that are not flushed yet.
    for (long frame = 0; frame < 1000000; ++frame) {
        const long last = w + frame % 3;
        for (; w <= last; ++w)
            if (!apply_write(p, w)) ::_exit(2);
        if (!p.flush()) ::_exit(5);
        // The loop has left w one past the last write. Reporting must come after the flush, since
        // the parent takes the number as a promise that this write is on disk.
        const long acknowledged = w - 1;
        if (::write(report_fd, &acknowledged, sizeof acknowledged) !=
            static_cast<ssize_t>(sizeof acknowledged))
            ::_exit(4);
    }
    ::_exit(0);
}

TEST_F(PrefsTest, KilledWriterLeavesACompleteStore) {
    // 50 kills in the suite; scripts/stress asks for more (FR_PREFS_KILL_ROUNDS=1000).
    const char* asked = std::getenv("FR_PREFS_KILL_ROUNDS");
    // Text that is not a number makes atoi return 0, which is raised to one round so that the test
    // cannot pass without a kill.
    const int rounds = asked ? std::max(1, std::atoi(asked)) : 50;
    // Carried from round to round: the store is not reset, and each child continues the sequence
    // from the write found after the previous kill.
    long recovered = 0;
    int temp_left_behind = 0;
    for (int round = 0; round < rounds; ++round) {
        const long start = recovered + 1;
        // Spreads the kills over the sequence. Rounds 0, 1, 2, 3 and 4 wait for 1, 8, 15, 22 and 6
        // writes, and since 7 and 23 share no factor, 23 rounds in a row use every value from 1 to
        // 23.
        const long wait_for = 1 + (round * 7) % 23;  // acknowledged writes to see before the kill
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            child_writes(dir_, start, fds[1]);
        }
        ::close(fds[1]);
        // The parent has closed its own write end just above. If the child dies early, the read
        // then sees end of file and the loop stops instead of waiting forever. A failed read
        // leaves reported unchanged.
        long reported = start - 1, w = 0;
        while (reported < start - 1 + wait_for && read_long(fds[0], w)) reported = w;
        ::kill(pid, SIGKILL);
        int status = 0;
        // Reaps the child before the store is opened, so that nothing is still writing to the
        // directory while it is checked.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ::close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "round " << round << ": the writer stopped by itself with status " << status;
        ASSERT_GE(reported, start - 1 + wait_for) << "round " << round << ": the writer stopped early";

        // A leftover temp file is a normal result of a kill in mid-save, so it is counted for the
        // report and not treated as a failure.
        if (fs::exists(dir_ / "prefs.json.tmp")) ++temp_left_behind;
        log::LogCapture capture;
        Prefs p = Prefs::open(dir_);
        // Opening a damaged store logs a warning, so silence here means that the file was read as
        // complete.
        ASSERT_TRUE(capture.lines().empty()) << "round " << round << ": " << capture.texts().front();
        const long found = recovered_write(p);
        // The child keeps writing between its last report and the kill, so a later write than the
        // reported one is fine. A mixed state gives -1, which fails here as well because reported
        // is at least 1.
        ASSERT_GE(found, reported) << "round " << round << ": the store lost a finished write or holds a mix";
        recovered = found;
    }
    EXPECT_TRUE(corrupt_files().empty());
    RecordProperty("kills_with_temp_file_left", temp_left_behind);
    RecordProperty("writes", static_cast<int>(recovered));
}

}  // namespace
}  // namespace fr
