/*
 * Keeps a map of named int, float and string values in memory and mirrors it to one JSON file.
 * Opening reads and validates the whole file; one that cannot be used is renamed aside, or, if
 * that fails, the store stops writing for the run. Changes go through the map and set a dirty
 * flag, and flush, also run by the destructor and by move assignment, rewrites the complete file.
 * The text goes to a temporary file that is then renamed over the real one, so an interrupted save
 * leaves the old contents in place. Two flags carry the state between calls: whether changes are
 * pending and whether the last save worked.
 */
#include "platform/core/prefs.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/core/json_reader.hpp"
#include "platform/core/log.hpp"
#include "platform/core/text_format.hpp"
#include "platform/core/utf8.hpp"

// Sections: float text · reading and validating the file · moving a damaged file aside ·
// atomic durable writes · the store's operations · the default data folder.

namespace fr {
namespace {

std::string errno_text(int err) {
    return std::strerror(err);
}

// ---- float text -------------------------------------------------------------------------------

std::optional<float> parse_float_text(std::string_view s) {
    // The NaN form written by append_float_value. from_chars takes no "0x" itself, so the prefix
    // is skipped by hand.
    if (s.starts_with("nan:0x")) {
        std::uint32_t bits = 0;
        const char* first = s.data() + 6;
        const char* last = s.data() + s.size();
        auto res = std::from_chars(first, last, bits, 16);
        // Exactly eight digits must follow, the width the writer pads to; a shorter "nan:0x7fc" is
        // refused.
        if (res.ec != std::errc() || res.ptr != last || last - first != 8) return std::nullopt;
        float v = std::bit_cast<float>(bits);
        // Bits that spell an ordinary number are refused: nan:0x3f800000 would be 1.0.
        if (!std::isnan(v)) return std::nullopt;
        return v;
    }
    float v = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be used up, so "1.5x" fails, as does a number outside float range. "inf"
    // and "-inf" are read, which lets infinities make the round trip.
    if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

// Decides whether a set changes anything. Floats are compared by bits: with == a NaN would differ
// from itself and count as a change on each set, while -0.0 would equal 0.0 and its sign would be
// lost.
bool same_value(const PrefValue& a, const PrefValue& b) {
    if (a.index() != b.index()) return false;
    if (auto fa = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}

// ---- reading and validating the file -----------------------------------------------------------

struct LoadResult {
    std::map<std::string, PrefValue, std::less<>> values;
    std::string problem;  // empty when the file was fine
};

// Appended into one reserved string: `"\"" + std::string(s)` inserts at the front of a temporary,
// which GCC 12 at -O3 misreads as an overlapping copy (-Werror=restrict).
std::string in_quotes(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    out += s;
    out += '"';
    return out;
}

/// One entry's value, or a description of what is wrong with it.
std::variant<PrefValue, std::string> parse_entry(const Json& e) {
    if (!e.is_object()) return std::string("is not an object");
    // An extra member makes the entry invalid, because serialise writes just these two and the
    // next save would drop it.
    for (auto it = e.begin(); it != e.end(); ++it)
        if (it.key() != "type" && it.key() != "value") return "has an unknown member " + in_quotes(it.key());
    auto type = e.find("type");
    auto value = e.find("value");
    if (type == e.end() || !type->is_string()) return std::string("has no \"type\" string");
    if (value == e.end()) return std::string("has no \"value\"");
    const std::string& t = type->get_ref<const std::string&>();
    if (t == "int") {
        if (value->is_number_integer()) {
            // number_integer covers both signed and unsigned storage; compare in the wider type.
            if (value->is_number_unsigned()) {
                // Read as unsigned first: 18446744073709551615 taken as a signed 64-bit number
                // would become -1 and pass the range test.
                auto u = value->get<std::uint64_t>();
                if (u <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
                    return PrefValue(static_cast<int>(u));
            } else {
                auto i = value->get<std::int64_t>();
                if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max())
                    return PrefValue(static_cast<int>(i));
            }
        }
        // Reached by fractions, by non-numbers and by whole numbers out of range, such as
        // 3000000000.
        return std::string("is an int whose value is not a whole number in the 32-bit range");
    }
    if (t == "float") {
        if (value->is_string()) {
            if (auto f = parse_float_text(value->get_ref<const std::string&>())) return PrefValue(*f);
        } else if (value->is_number()) {
            // Accepted for hand-edited files; written files always hold the exact text form.
            const double d = value->get<double>();
            // Checked before narrowing, since converting a double beyond float range is undefined.
            // 1e39 is refused, 0.1 is rounded to the nearest float.
            if (std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max()))
                return PrefValue(static_cast<float>(d));
        }
        return std::string("is a float whose value is not a float number");
    }
    if (t == "string") {
        // The PrefValue wrapper matters: a bare std::string would select the error alternative of
        // the result.
        if (value->is_string()) return PrefValue(value->get<std::string>());
        return std::string("is a string whose value is not a string");
    }
    return "has an unknown type " + in_quotes(t) + " (expected \"int\", \"float\" or \"string\")";
}

/// Problems are whole messages: "FILE:LINE:COLUMN: reason" or "FILE: reason".
LoadResult parse_store(const std::string& text, const std::string& label) {
    // All or nothing: the values count only when `problem` is empty, and the first fault ends the
    // reading.
    LoadResult r;
    JsonRead read = parse_json_text(text, label);
    if (!read) {
        r.problem = std::move(read.error);
        return r;
    }
    const Json& doc = read.value;
    if (!doc.is_object()) {
        r.problem = label + ": the top level is not an object";
        return r;
    }
    auto version = doc.find("version");
    // The number must be stored as an integer, so 1.0 is refused as well as 2.
    if (version == doc.end() || !version->is_number_integer() || version->get<std::int64_t>() != 1) {
        r.problem = label + ": \"version\" is missing or is not 1";
        return r;
    }
    auto entries = doc.find("entries");
    if (entries == doc.end() || !entries->is_object()) {
        r.problem = label + ": \"entries\" is missing or is not an object";
        return r;
    }
    for (auto it = entries->begin(); it != entries->end(); ++it) {
        auto parsed = parse_entry(it.value());
        if (auto* why = std::get_if<std::string>(&parsed)) {
            r.problem = label + ": entry " + in_quotes(it.key()) + " " + *why;
            // Entries read before the bad one are dropped, so a result with a problem carries no
            // values.
            r.values.clear();
            return r;
        }
        r.values.emplace(it.key(), std::get<PrefValue>(std::move(parsed)));
    }
    return r;
}

/// Flushes a directory so that a rename inside it is on disk.
bool sync_dir(const std::filesystem::path& dir, std::string& problem) {
    // A rename changes the directory, not the file, so flushing the file alone would not make the
    // new name durable.
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        problem = "cannot open the directory to flush it: " + errno_text(errno);
        return false;
    }
    const bool ok = ::fsync(fd) == 0;
    // The message is built before close, which may overwrite errno.
    if (!ok) problem = "cannot flush the directory: " + errno_text(errno);
    ::close(fd);
    return ok;
}

// ---- moving a damaged file aside ------------------------------------------------------------

/// Renames the damaged file to <file>.corrupt-<n>; the new path, or nullopt with `problem` set.
std::optional<std::filesystem::path> move_aside(const std::filesystem::path& file,
                                                const std::filesystem::path& dir, std::string& problem) {
    // Takes the lowest free number, so earlier damaged files are kept: with .corrupt-1 present,
    // the next becomes .corrupt-2.
    for (int n = 1; n < 100000; ++n) {
        std::filesystem::path target = file;
        target += ".corrupt-" + std::to_string(n);
        struct stat st {};
        // rename would silently replace an existing target, hence the test first. lstat does not
        // follow links, so a dangling symbolic link also counts as taken.
        if (::lstat(target.c_str(), &st) == 0) continue;
        if (::rename(file.c_str(), target.c_str()) != 0) {
            problem = errno_text(errno);
            return std::nullopt;
        }
        std::string sync_problem;
        sync_dir(dir, sync_problem);  // the rename happened; a failed flush only weakens durability
        return target;
    }
    problem = "every name " + file.filename().string() + ".corrupt-<n> is taken";
    return std::nullopt;
}

// ---- atomic durable writes --------------------------------------------------------------------

bool write_all(int fd, const std::string& data) {
    // write may accept fewer bytes than asked, so the loop goes on from `done` until all are out.
    // An empty text succeeds without a call.
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            // A signal arrived before anything was written; the same range is tried again.
            if (errno == EINTR) continue;
            // errno still holds the cause, and the caller reads it before its next system call.
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

/// Appends `s` as a JSON string. Strings from game code need not be valid UTF-8: each byte of a
/// bad sequence becomes U+FFFD rather than failing the save.
void append_json_string(std::string& out, std::string_view s) {
    static constexpr char k_hex[] = "0123456789abcdef";
    out += '"';
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // Bytes from 0x80 up belong to multi-byte sequences. A good sequence is copied whole; for
        // a bad one a single byte is replaced and the scan resumes at the next, so valid text
        // after it is kept.
        if (c >= 0x80) {
            const size_t n = utf8::sequence_length(s.substr(i));
            if (n == 0) {
                out += "\xEF\xBF\xBD";
                ++i;
            } else {
                out.append(s.substr(i, n));
                i += n;
            }
            // Skips the switch and the step at the loop's end, as `i` has already moved on.
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += k_hex[c >> 4];
                    out += k_hex[c & 15];
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++i;
    }
    out += '"';
}

/// Appends the shortest exact text of a float, in quotes. NaNs carry their bits ("nan:0x7fc00000")
/// so that payload and sign survive the round trip too.
void append_float_value(std::string& out, float v) {
    char buf[64];
    size_t len = 0;
    if (std::isnan(v)) {
        // to_chars would write a NaN without its payload, so the bits are printed, padded to the
        // eight digits parse_float_text demands.
        len = static_cast<size_t>(std::snprintf(buf, sizeof buf, "nan:0x%08x",
                                                static_cast<unsigned>(std::bit_cast<std::uint32_t>(v))));
    } else {
        // Without a format or precision, to_chars gives the shortest text that reads back as the
        // same float: 0.1f becomes 0.1, not 0.10000000149.
        len = static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, v).ptr - buf);
    }
    // Quoted because JSON numbers cannot express infinities or NaNs; parse_entry reads this string
    // form back.
    out += '"';
    out.append(buf, len);
    out += '"';
}

/// The file's text, written into `out` (cleared first; its capacity is kept, so a store whose
/// size stays put serialises without allocating). Keys come in byte order, as the map holds them.
void serialise(const std::map<std::string, PrefValue, std::less<>>& values, std::string& out) {
    out.clear();
    out += "{\n  \"entries\": {";
    bool first = true;
    for (const auto& [key, value] : values) {
        // The separator goes before each entry, so no comma trails the last one.
        out += first ? "\n    " : ",\n    ";
        first = false;
        append_json_string(out, key);
        out += ": {\n      \"type\": \"";
        // The cast relies on PrefType's enumerators standing in the same order as PrefValue's
        // alternatives; reordering one of them would label values with the wrong type.
        out += type_name(static_cast<PrefType>(value.index()));
        out += "\",\n      \"value\": ";
        if (auto i = std::get_if<int>(&value)) {
            // Sixteen bytes are enough: the longest int, -2147483648, takes 11 characters.
            char buf[16];
            out.append(buf, static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, *i).ptr - buf));
        } else if (auto f = std::get_if<float>(&value)) {
            append_float_value(out, *f);
        } else {
            append_json_string(out, std::get<std::string>(value));
        }
        out += "\n    }";
    }
    // `first` is still true for an empty map, which closes the brace on the same line as
    // "entries": {}.
    out += first ? "},\n  \"version\": 1\n}\n" : "\n  },\n  \"version\": 1\n}\n";
}

}  // namespace

// ---- the store's operations ------------------------------------------------------------------

std::string_view type_name(PrefType type) {
    // These words are stored in the file and matched by parse_entry, so changing one makes
    // existing files count as damaged.
    switch (type) {
        case PrefType::integer:
            return "int";
        case PrefType::floating:
            return "float";
        case PrefType::string:
            return "string";
    }
    return "?";
}

// Text for display; floats go through format_number instead of the exact quoted form the file
// holds.
std::string PrefEntry::value_text() const {
    if (auto i = std::get_if<int>(&value)) return std::to_string(*i);
    if (auto f = std::get_if<float>(&value)) return format_number(*f);
    return std::get<std::string>(value);
}

Prefs Prefs::open(const std::filesystem::path& dir) {
    Prefs p;
    p.dir_ = dir;
    p.file_ = dir / k_file_name;
    // The temporary file sits beside the real one, because rename replaces a file atomically only
    // within one file system.
    p.tmp_file_ = p.file_;
    p.tmp_file_ += ".tmp";
    p.persistent_ = true;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // Not fatal: the store still opens, and a save that cannot create its file is reported by
    // flush.
    if (ec) log::error("prefs: cannot create the data directory " + dir.string() + ": " + ec.message());
    p.load();
    return p;
}

Prefs Prefs::in_memory() {
    return Prefs();
}

// Fills the map from the file. A file that cannot be read and one that cannot be parsed take the
// same path: both are moved aside, since the next flush would otherwise replace them.
void Prefs::load() {
    bool missing = false;
    std::string problem;
    auto text = read_input_file(file_, problem, k_max_input_file_bytes, &missing);
    // No file yet is the normal first run: the store stays empty and nothing is logged.
    if (missing) return;
    if (text) {
        LoadResult r = parse_store(*text, file_.string());
        if (r.problem.empty()) {
            values_ = std::move(r.values);
            return;
        }
        problem = std::move(r.problem);
    }
    std::string move_problem;
    if (auto aside = move_aside(file_, dir_, move_problem)) {
        log::warning("prefs: " + problem + "; moved it aside to " + aside->string() +
                     " and started with an empty store");
    } else {
        // With persistence off, flush skips write_store and so cannot replace the file that stayed
        // behind.
        persistent_ = false;
        // The setters and flush return this flag, so callers see false for the rest of the run.
        saved_ = false;
        log::error("prefs: " + problem + "; could not move it aside (" + move_problem +
                   "), so the file is left untouched and changes are kept in memory only for this run");
    }
}

// Nobody receives the result here, so a failed last save shows in the log alone. Call flush
// beforehand when the outcome matters.
Prefs::~Prefs() {
    if (dirty_) flush();
}

Prefs::Prefs(Prefs&& other) noexcept
    : values_(std::move(other.values_)),
      prepared_(std::move(other.prepared_)),
      dir_(std::move(other.dir_)),
      file_(std::move(other.file_)),
      tmp_file_(std::move(other.tmp_file_)),
      buffer_(std::move(other.buffer_)),
      file_writes_(other.file_writes_),
      persistent_(other.persistent_),
      saved_(other.saved_),
      dirty_(other.dirty_) {
    // The moved-from shell has nothing left to save.
    other.persistent_ = false;
    // Persistence is off as well, so a later set on the shell stays in memory: its file path has
    // moved away.
    other.dirty_ = false;
}

Prefs& Prefs::operator=(Prefs&& other) noexcept {
    // Without this test a self-assignment would move the values into themselves and switch
    // persistence off.
    if (this == &other) return *this;
    // Pending changes belong to this store's own file, so they are written before its values and
    // paths are replaced.
    if (dirty_) flush();
    values_ = std::move(other.values_);
    prepared_ = std::move(other.prepared_);
    dir_ = std::move(other.dir_);
    file_ = std::move(other.file_);
    tmp_file_ = std::move(other.tmp_file_);
    buffer_ = std::move(other.buffer_);
    file_writes_ = other.file_writes_;
    persistent_ = other.persistent_;
    saved_ = other.saved_;
    dirty_ = other.dirty_;
    other.persistent_ = false;
    other.dirty_ = false;
    return *this;
}

bool Prefs::flush() {
    // Nothing pending: the disk is left alone and the last save's result is repeated.
    if (!dirty_) return saved_;
    if (!persistent_) {
        // In memory by choice, or because a damaged file could not be moved aside.
        dirty_ = false;
        // Pending changes count as dealt with, though after a failed move aside the result is
        // still false.
        return saved_;
    }
    // Counts attempts, failed ones included.
    ++file_writes_;
    saved_ = write_store();
    // A failed save leaves the store dirty, so the next flush tries again even if no value has
    // changed since.
    dirty_ = !saved_;
    return saved_;
}

// Ends each change to the map. The result tells how the last save went, not this change, which
// reaches the disk at the next flush.
bool Prefs::mark_dirty() {
    dirty_ = true;
    return saved_;
}

// The order is what protects the data: write, flush and close the temporary file, rename it, then
// flush the directory. Renaming before the flush could leave an empty or partial file under the
// real name after a power loss.
bool Prefs::write_store() {
    serialise(values_, buffer_);
    const char* tmp = tmp_file_.c_str();
    // Takes the error code as a value, because logging, close and unlink may each change errno.
    // Removes the temporary file and yields false for the caller to return.
    auto fail = [&](const char* what, int err) {
        log::error("prefs: cannot save " + file_.string() + ": " + what + " " + tmp_file_.string() + ": " +
                   errno_text(err));
        ::unlink(tmp);
        return false;
    };
    // O_TRUNC reuses a temporary file left by an interrupted run. Mode 0600 lets the owner alone
    // read and write a newly created one.
    const int fd = ::open(tmp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return fail("cannot create", errno);
    if (!write_all(fd, buffer_)) {
        // Saved before close can overwrite it.
        const int err = errno;
        ::close(fd);
        return fail("cannot write", err);
    }
    if (::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        return fail("cannot flush", err);
    }
    // close can report a delayed write error, so it is checked while the old file is still in
    // place.
    if (::close(fd) != 0) return fail("cannot close", errno);
    // Readers see either the complete old file or the complete new one.
    if (::rename(tmp, file_.c_str()) != 0) return fail("cannot rename", errno);
    std::string problem;
    // The new contents are already in place here; false keeps the store dirty, so the next flush
    // writes again.
    if (!sync_dir(dir_, problem)) {
        log::error("prefs: saved " + file_.string() + " but " + problem);
        return false;
    }
    return true;
}

// The one path for all setters: an existing key is updated in place, a prepared key uses its
// ready-made node, and any other key gets a new one.
bool Prefs::store(std::string_view key, PrefValue value) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        // Unchanged: nothing new to write (a store whose last write failed is still dirty).
        if (same_value(it->second, value)) return saved_;
        it->second = std::move(value);
    } else if (auto ready = std::find_if(prepared_.begin(), prepared_.end(),
                                         [&](const Values::node_type& n) { return n.key() == key; });
               ready != prepared_.end()) {
        // The entry prepared at load moves in: no allocation on a key's first set in play.
        ready->mapped() = std::move(value);
        // The lookup above missed, so the key is not in the map and the insert cannot hand the
        // node back.
        values_.insert(std::move(*ready));
        // Fills the gap with the last node instead of shifting the rest, as order does not matter
        // here: taking a from a, b, c leaves c, b. The test avoids moving the last node onto
        // itself.
        if (ready != prepared_.end() - 1) *ready = std::move(prepared_.back());
        prepared_.pop_back();
    } else {
        values_.emplace(std::string(key), std::move(value));
    }
    return mark_dirty();
}

// Builds the map node for a key ahead of its first set. Prepared keys stay outside the map, so
// has_key, the getters and the saved file do not show them until they are set.
void Prefs::prepare_key(std::string_view key) {
    if (values_.find(key) != values_.end()) return;
    for (const Values::node_type& n : prepared_)
        if (n.key() == key) return;
    // A node is made by a map, so one is built in a scratch map and taken out of it.
    Values scratch;
    // The 0 is a placeholder that store overwrites, with a value of whichever type is set.
    scratch.emplace(std::string(key), 0);
    prepared_.push_back(scratch.extract(scratch.begin()));
}

int Prefs::get_int(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    auto v = std::get_if<int>(&it->second);
    // No conversion between types: a key holding the float 2.0 yields the fallback here.
    return v ? *v : fallback;
}

float Prefs::get_float(std::string_view key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    auto v = std::get_if<float>(&it->second);
    return v ? *v : fallback;
}

std::string Prefs::get_string(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(fallback);
    auto v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(fallback);
}

bool Prefs::set_int(std::string_view key, int value) {
    // The new value may be of another type than the old one; the entry then changes type.
    return store(key, value);
}
bool Prefs::set_float(std::string_view key, float value) {
    return store(key, value);
}
bool Prefs::set_string(std::string_view key, std::string_view value) {
    // Copies the text, so the caller's buffer need not outlive the call.
    return store(key, std::string(value));
}

bool Prefs::has_key(std::string_view key) const {
    return values_.find(key) != values_.end();
}

std::optional<PrefType> Prefs::type_of(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return static_cast<PrefType>(it->second.index());
}

bool Prefs::delete_key(std::string_view key) {
    auto it = values_.find(key);
    // Deleting an absent key is no change and causes no write.
    if (it == values_.end()) return saved_;
    // The node is freed, not returned to the prepared ones, so setting the key again allocates
    // unless prepare_key is called first.
    values_.erase(it);
    return mark_dirty();
}

bool Prefs::delete_all() {
    // Marks the store dirty even when it was already empty. Prepared nodes are kept.
    values_.clear();
    return mark_dirty();
}

std::vector<PrefEntry> Prefs::entries() const {
    std::vector<PrefEntry> out;
    out.reserve(values_.size());
    // Follows the map's order, so the list is sorted by key in byte order.
    for (const auto& [key, value] : values_) out.push_back({key, value});
    return out;
}

// ---- the default data folder --------------------------------------------------------------------

std::filesystem::path default_data_dir() {
    // Tries XDG_DATA_HOME, then HOME, then the user database, and last a folder relative to the
    // working directory.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The XDG rules say relative values are to be ignored.
    if (xdg && xdg[0] == '/') return std::filesystem::path(xdg) / "fruitroll";
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset. The user database may have no entry for this user, which
    // leaves `home` null.
    if (!home || !home[0]) {
        const passwd* pw = ::getpwuid(::getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    if (home && home[0]) return std::filesystem::path(home) / ".local" / "share" / "fruitroll";
    log::warning("prefs: neither XDG_DATA_HOME nor HOME is set; using ./fruitroll-data for saved data");
    // A relative path: where the data lands depends on the directory the program was started from.
    return "fruitroll-data";
}

}  // namespace fr
