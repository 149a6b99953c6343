/*
 * Works out how the build, the machine and the application describe themselves, and makes the
 * identifiers of an analytics session. The platform comes from a build setting that a scoped
 * override can cover; the device model and system text are read from the operating system once per
 * process and cached. The application identity and the session live in a slot of the run context
 * and are filled on first use: the identity from a JSON resource laid over built-in defaults, the
 * session from random numbers and a user id file.
 */
#include "platform/device/device_info.hpp"

#include <sys/utsname.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#include "platform/core/log.hpp"
#include "platform/core/prefs.hpp"
#include "platform/core/resources.hpp"
#include "platform/core/run_context.hpp"

// Sections: platform identity · machine description · application identity · analytics session

namespace fr::device {
namespace {

// ---- platform identity ----------------------------------------------------------------------

#ifndef FR_DEVICE_PLATFORM_NAME
#define FR_DEVICE_PLATFORM_NAME "Android"
#endif

struct PlatformName {
    Platform platform;
    std::string_view name;
};
// Serves the lookup in both directions, so the two cannot disagree. A platform without a row here
// is named "Unknown" and cannot be chosen by the build setting.
constexpr std::array<PlatformName, 5> k_platform_names = {{
    {Platform::android, "Android"},
    {Platform::iphone, "IPhonePlayer"},
    {Platform::linux_desktop, "LinuxPlayer"},
    {Platform::windows_desktop, "WindowsPlayer"},
    {Platform::mac_desktop, "OSXPlayer"},
}};

std::optional<Platform>& platform_override() {
    static std::optional<Platform> value;
    return value;
}

Platform build_platform() {
    // Resolved once, on the first call, so a misspelt setting is logged a single time and not at
    // every query.
    static const Platform value = [] {
        if (auto p = platform_from_name(FR_DEVICE_PLATFORM_NAME)) return *p;
        log::error(std::string("device: the build setting FR_DEVICE_PLATFORM_NAME \"") +
                   FR_DEVICE_PLATFORM_NAME +
                   "\" names no platform (Android, IPhonePlayer, LinuxPlayer, WindowsPlayer, OSXPlayer); "
                   "presenting Android");
        return Platform::android;
    }();
    return value;
}

// ---- machine description --------------------------------------------------------------------

// Keeps printable ASCII only (header-safe), collapses runs of blanks and trims.
std::string clean(std::string_view text) {
    std::string out;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        const bool blank = u == ' ' || u == '\t' || u == '\n' || u == '\r';
        if (blank) {
            // A blank is kept only after some other output, so leading blanks vanish and a run
            // shrinks to one space. Characters outside printable ASCII are dropped without leaving
            // a gap.
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else if (u >= 0x21 && u < 0x7f) {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// A file that is missing or unreadable gives an empty string, which the callers treat as having no
// value.
std::string read_first_line(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    if (in) std::getline(in, line);
    return clean(line);
}

// DMI placeholders that firmware fills in when it has nothing to say.
bool is_placeholder(const std::string& s) {
    return s.empty() || s == "To be filled by O.E.M." || s == "System manufacturer" ||
           s == "System Product Name" || s == "Default string" || s == "None";
}

std::string machine_name() {
    utsname u{};
    if (uname(&u) == 0) return clean(u.machine);
    return {};
}

std::string os_release_pretty_name() {
    std::ifstream in("/etc/os-release");
    std::string line;
    while (std::getline(in, line)) {
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a prefix test; the prefix is the 12 characters cut off below.
        if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
        std::string v = line.substr(12);
        // Removes one pair of matching quotes. The size check keeps a lone quote from counting as
        // both the opening and the closing one.
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
            v = v.substr(1, v.size() - 2);
        return clean(v);
    }
    return {};
}

// ---- application identity -------------------------------------------------------------------

constexpr std::string_view k_identity_path = "App/AppIdentity";

/// What a run keeps of the device module: the identity as read (or set), the session as made.
struct DeviceRunState {
    std::optional<AppIdentity> identity;
    std::optional<AnalyticsSession> session;
};

// Starts from the defaults of AppIdentity and overwrites a field only when its member is a
// non-empty string, so the early returns hand back the defaults unchanged.
AppIdentity load_identity(const RunContext& run) {
    AppIdentity id;
    const std::string file = "resources " + std::string(k_identity_path) + ".json";
    auto doc = resources::load_json(run, k_identity_path);
    if (!doc) {
        log::warning("device: " + file +
                     " was not found or could not be read; using the built-in application identity");
        return id;
    }
    if (!doc->is_object()) {
        log::warning("device: " + file + " must hold a JSON object; using the built-in application identity");
        return id;
    }
    // Pairs a JSON key with the field it fills through a pointer to member, so a further text
    // member needs only a row in the table and the larger array size.
    struct Member {
        std::string_view name;
        std::string AppIdentity::*field;
    };
    constexpr std::array<Member, 4> members = {{{"identifier", &AppIdentity::identifier},
                                                {"version", &AppIdentity::version},
                                                {"product_name", &AppIdentity::product_name},
                                                {"company_name", &AppIdentity::company_name}}};
    // Walks the document rather than the table, so that keys the table does not know can be
    // reported.
    for (auto it = doc->begin(); it != doc->end(); ++it) {
        bool known = false;
        for (const Member& m : members) {
            if (it.key() != m.name) continue;
            known = true;
            if (it.value().is_string() && !it.value().get<std::string>().empty()) {
                id.*(m.field) = clean(it.value().get<std::string>());
            } else {
                log::warning("device: " + file + ": \"" + it.key() +
                             "\" must be a non-empty string; keeping the built-in value");
            }
        }
        if (!known) log::warning("device: " + file + ": unknown member \"" + it.key() + "\" ignored");
    }
    return id;
}

// ---- analytics session ----------------------------------------------------------------------

std::string random_hex(std::size_t digits) {
    std::random_device rd;
    static constexpr char k_hex[] = "0123456789abcdef";
    std::string out;
    while (out.size() < digits) {
        unsigned v = rd();
        // Each digit uses the low four bits, so one 32-bit draw gives eight digits and a 32-digit
        // id takes four draws. The size test stops in the middle of a draw when the length is not
        // a multiple of eight.
        for (int i = 0; i < 8 && out.size() < digits; ++i, v >>= 4) out += k_hex[v & 0xf];
    }
    return out;
}

// Accepts just the form random_hex(32) writes, so capitals are refused. An empty or truncated file
// fails this test and leads to a new id.
bool is_user_id(const std::string& s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// The user id lives beside the preference file so that --data-dir (and tests' temporary stores)
// keep it with the rest of the player's data. Written to a temporary file, then renamed.
std::string load_or_make_user_id(const Prefs& store) {
    // Without a persistent store no file is read or written, and the id is new on each call.
    if (!store.persistent()) return random_hex(32);
    const auto file = store.file().parent_path() / "analytics_user_id";
    if (std::string existing = read_first_line(file); is_user_id(existing)) return existing;
    const std::string id = random_hex(32);
    // Lies in the same directory as the target, so the rename stays within one file system. The
    // scope below closes the stream, which flushes it, before the rename.
    const auto tmp = file.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << id << '\n';
        if (!out) {
            log::warning("device: could not write " + tmp +
                         "; the analytics user id lasts for this run only");
            return id;
        }
    }
    // Passing an error code makes the rename report failure without throwing; the id is still
    // returned and serves this run.
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    if (ec) log::warning("device: could not write " + file.string() + " (" + ec.message() + ")");
    return id;
}

}  // namespace

std::string_view platform_name(Platform platform) {
    for (const auto& p : k_platform_names)
        if (p.platform == platform) return p.name;
    return "Unknown";
}

std::optional<Platform> platform_from_name(std::string_view name) {
    // The match is exact and case-sensitive: "android" finds nothing.
    for (const auto& p : k_platform_names)
        if (p.name == name) return p.platform;
    return std::nullopt;
}

Platform platform() {
    if (platform_override()) return *platform_override();
    return build_platform();
}

// Saves the override in force, which may be empty, so scopes can nest: with iphone set inside
// linux_desktop, leaving the inner scope restores linux_desktop and leaving the outer one restores
// the build's platform. Scopes must therefore end in the reverse order of their creation.
ScopedPlatform::ScopedPlatform(Platform p) : previous_(platform_override()) {
    platform_override() = p;
}
ScopedPlatform::~ScopedPlatform() {
    platform_override() = previous_;
}

const std::string& device_model() {
    static const std::string value = [] {
        const std::filesystem::path dmi = "/sys/class/dmi/id";
        std::string vendor = read_first_line(dmi / "sys_vendor");
        std::string product = read_first_line(dmi / "product_name");
        if (is_placeholder(vendor)) vendor.clear();
        if (is_placeholder(product)) product.clear();
        // Cleaning trims the joining space when one part is missing. When both are, nothing
        // remains and the machine name stands in, giving "x86_64 PC" or, without that too,
        // "Unknown PC".
        std::string model = clean(vendor + " " + product);
        if (model.empty()) {
            const std::string m = machine_name();
            model = (m.empty() ? std::string("Unknown") : m) + " PC";
        }
        return model;
    }();
    return value;
}

const std::string& operating_system() {
    static const std::string value = [] {
        utsname u{};
        std::string text =
            uname(&u) == 0 ? clean(std::string(u.sysname) + " " + u.release) : std::string("Linux");
        const std::string pretty = os_release_pretty_name();
        const std::string machine = machine_name();
        if (!pretty.empty() || !machine.empty()) {
            // The separator appears only between two known parts: both give " (Debian; x86_64)",
            // the machine alone gives " (x86_64)".
            text += " (" + pretty + (pretty.empty() || machine.empty() ? "" : "; ") + machine + ")";
        }
        return text;
    }();
    return value;
}

const AppIdentity& app_identity(RunContext& run) {
    auto& slot = run.slot<DeviceRunState>().identity;
    if (!slot) slot = load_identity(run);
    return *slot;
}

void set_app_identity(RunContext& run, std::optional<AppIdentity> identity) {
    // Assigns or destroys the value that app_identity returned by reference, so such a reference
    // should not be held across this call.
    run.slot<DeviceRunState>().identity = std::move(identity);
}

const AnalyticsSession& analytics_session(RunContext& run) {
    auto& slot = run.slot<DeviceRunState>().session;
    if (!slot) {
        AnalyticsSession s;
        s.user_id = load_or_make_user_id(run.prefs());
        std::random_device rd;
        const std::uint64_t bits = (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
        // The shift clears the top bit, so the signed result cannot be negative: all 64 bits set
        // become 9223372036854775807. The next line turns the one remaining bad case, 0, into 1.
        s.session_id = static_cast<std::int64_t>(bits >> 1);
        if (s.session_id == 0) s.session_id = 1;
        slot = std::move(s);
    }
    return *slot;
}

}  // namespace fr::device
