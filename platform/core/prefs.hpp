#pragma once
// The preference store: the game's persistent integers, floats and strings by key (saved level,
// coin total, sound settings, consent answers).
//
// Values. Each key holds one value of one type: a 32-bit int, a float or a string. Setting a key
// replaces its value and its type. Reading a key that is missing, or that holds another type,
// gives the fallback (0, 0.0f or "" unless the caller passes one): get_float on an int key reads
// 0, never a converted value. Floats come back bit-identical, including -0, infinities and NaN
// payloads.
//
// Files. A store lives in one file, prefs.json, in a data directory (created when missing). The
// default directory follows the XDG rules: $XDG_DATA_HOME/fruitroll, else
// $HOME/.local/share/fruitroll; the application passes --data-dir to use another.
//
// Saving. A change marks the store dirty; flush() writes the whole store atomically and durably:
// it goes to prefs.json.tmp in the same directory, is flushed to disk, renamed over prefs.json,
// and the directory is flushed. The World flushes the current store at the end of every frame,
// when the application goes to the background and at each scene load, and a store flushes itself
// when it is destroyed (at quit), so twenty coins picked up in one frame cost one write, and a
// change acknowledged at the end of its frame is never lost. A process killed at any moment leaves
// either the old or the new store, never a mix; a leftover prefs.json.tmp is ignored and
// overwritten by the next write. Writing reuses one text buffer, so a steady game writes without
// allocating. One process per data directory.
//
// Keys set in play. A key's first set makes its entry, which costs an allocation; a component
// that will set a key mid-level (the coin counter on a pickup) names it with prepare_key() while
// the level loads. A prepared key stays absent (not listed, not saved, not dirty) until it is set,
// and its first set then takes the entry made ready for it.
//
// Damaged files. A prefs.json that cannot be read, is not valid JSON, or has the wrong shape is
// never wiped: it is renamed to prefs.json.corrupt-<n> (the first unused n from 1), a warning
// naming the file and the problem is logged, and the store starts empty. If it cannot be moved
// aside, an error is logged and the store keeps its changes in memory only for this run, leaving
// the file untouched.
//
// Failed writes (disk full, read-only directory) are logged as errors naming the file and the
// reason; the change stays in memory so the running game remains consistent, flush() returns
// false and the store stays dirty, so the next flush writes the whole store again. Setters return
// false while the store cannot be saved (the last write failed, or a damaged file could not be
// moved aside), true otherwise (always for in-memory stores). String values are written as UTF-8;
// invalid bytes are saved as U+FFFD.
//
// The current store. Each run owns one: game code reads it from the run context of its world
// (RunContext::prefs(), or prefs() in a component); the application opens the store of its data
// folder and hands it to the run context, tests hand it a store on a temporary folder.
// Single-threaded, like the rest of the engine.
//
// File layout (keys in byte order, floats as their shortest exact text):
//   {"version": 1, "entries": {"COINS": {"type": "int", "value": 120},
//                              "Sound_Volume": {"type": "float", "value": "0.5"},
//                              "name": {"type": "string", "value": "Ann"}}}

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace fr {

enum class PrefType { integer, floating, string };

/// "int", "float" or "string" — the names used in the file and in reports.
std::string_view type_name(PrefType type);

using PrefValue = std::variant<int, float, std::string>;

/// One stored value, as listed by Prefs::entries().
struct PrefEntry {
    std::string key;
    PrefValue value;

    PrefType type() const { return static_cast<PrefType>(value.index()); }
    /// The value as text for reports: ints plainly, floats in their shortest form, strings as is.
    std::string value_text() const;
};

class Prefs {
  public:
    static constexpr std::string_view k_file_name = "prefs.json";

    /// Opens (or creates) the store in `dir`; see "Damaged files" above for bad files.
    static Prefs open(const std::filesystem::path& dir);
    /// A store that is never written to disk.
    static Prefs in_memory();

    /// Writes any unsaved change now (see "Saving" above).
    ~Prefs();
    Prefs(Prefs&& other) noexcept;
    Prefs& operator=(Prefs&& other) noexcept;
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    int get_int(std::string_view key, int fallback = 0) const;
    float get_float(std::string_view key, float fallback = 0.0f) const;
    std::string get_string(std::string_view key, std::string_view fallback = {}) const;

    bool set_int(std::string_view key, int value);
    bool set_float(std::string_view key, float value);
    bool set_string(std::string_view key, std::string_view value);

    bool has_key(std::string_view key) const;
    /// The type a key holds, nullopt when missing.
    std::optional<PrefType> type_of(std::string_view key) const;
    /// Removes one key (nothing to do, and true, when it is missing).
    bool delete_key(std::string_view key);
    /// Removes every key.
    bool delete_all();

    /// Makes the entry of `key` ready for its first set without creating the key (see "Keys set in
    /// play" above); nothing to do when the key is present or already prepared.
    void prepare_key(std::string_view key);
    /// Keys prepared and not set yet.
    std::size_t prepared_keys() const { return prepared_.size(); }

    /// Every entry, ordered by key (byte order).
    std::vector<PrefEntry> entries() const;
    size_t size() const { return values_.size(); }

    /// The store's file; empty for an in-memory store.
    const std::filesystem::path& file() const { return file_; }
    /// True when changes go to disk.
    bool persistent() const { return persistent_; }

    /// Writes the store if it changed since the last write (or the last write failed). True when
    /// the file holds every change (always for in-memory stores).
    bool flush();
    /// True while a change waits for flush().
    bool dirty() const { return dirty_; }
    /// Whole-store file writes attempted since the store was opened.
    std::uint64_t file_writes() const { return file_writes_; }

  private:
    Prefs() = default;
    bool store(std::string_view key, PrefValue value);
    bool mark_dirty();
    bool write_store();
    void load();

    using Values = std::map<std::string, PrefValue, std::less<>>;
    Values values_;
    std::vector<Values::node_type> prepared_;  // entries made ready by prepare_key, keys unset
    std::filesystem::path dir_;
    std::filesystem::path file_;
    std::filesystem::path tmp_file_;
    std::string buffer_;  // the serialised store, reused by every write
    std::uint64_t file_writes_ = 0;
    bool persistent_ = false;
    bool saved_ = true;   // false after a failed write, until one succeeds
    bool dirty_ = false;  // values_ holds changes the file lacks
};

/// $XDG_DATA_HOME/fruitroll when that is set to an absolute path, else $HOME/.local/share/fruitroll
/// (HOME from the environment, else the user database).
std::filesystem::path default_data_dir();

}  // namespace fr
