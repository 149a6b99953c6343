#pragma once
// fr::device identity: which platform the build presents itself as, the device model, the
// operating system, the application's identity and the analytics session identifiers.
//
// Platform identity is a setting of the build, not a guess from the desktop it runs on: this
// build presents itself as Android (the consent flow and the SDK start-up branch on it). Build with
// -DFR_DEVICE_PLATFORM_NAME=\"IPhonePlayer\" (added to CMAKE_CXX_FLAGS) to present another one;
// tests switch it with ScopedPlatform. The level editor does not exist in this engine, so
// is_editor() is always false.
//
// Application identity (identifier, version, product and company name) is public configuration:
// the settings asset "App/AppIdentity" (assets/resources/App/AppIdentity.json), read once per run
// on first use. A missing asset or member keeps the built-in default and logs one warning naming it.
//
// Device model and operating system come from the machine (DMI names and uname on Linux) and
// are plain printable ASCII, so they can go into request headers. The analytics user id is a
// random 32-hex-digit text kept in the file "analytics_user_id" beside the run's preference
// file (a new one each run for an in-memory store); the session number is random per run. Both,
// like the identity, belong to the run (its RunContext), so a second run starts afresh.
// Main thread only, like the rest of the engine.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fr {
class RunContext;
}

namespace fr::device {

enum class Platform { android, iphone, linux_desktop, windows_desktop, mac_desktop };

/// The platform's name as the publisher SDK's logs write it: "Android", "IPhonePlayer",
/// "LinuxPlayer", "WindowsPlayer", "OSXPlayer".
std::string_view platform_name(Platform platform);
/// The platform named `name` (as platform_name writes it), or nullopt.
std::optional<Platform> platform_from_name(std::string_view name);

/// The platform this build presents itself as (default Android; see the manual above).
Platform platform();

/// Replaces platform() while alive (tests).
class ScopedPlatform {
  public:
    explicit ScopedPlatform(Platform platform);
    ~ScopedPlatform();
    ScopedPlatform(const ScopedPlatform&) = delete;
    ScopedPlatform& operator=(const ScopedPlatform&) = delete;

  private:
    std::optional<Platform> previous_;
};

/// Whether the game runs inside the level editor: never, in this engine.
constexpr bool is_editor() {
    return false;
}

/// The device's model name ("LENOVO 20XW", else e.g. "x86_64 PC"); never empty.
const std::string& device_model();
/// The operating system's description ("Linux 6.1.0-18-amd64 (Debian GNU/Linux 12 (bookworm); x86_64)").
const std::string& operating_system();

struct AppIdentity {
    std::string identifier = "com.fruitroll.game";  ///< store identifier ("id" of the store links)
    std::string version = "1.0";                    ///< the application's version text
    std::string product_name = "FruitRoll";
    std::string company_name = "FruitRoll";
};

/// The run's application identity (loaded once from "App/AppIdentity"; see the manual).
const AppIdentity& app_identity(RunContext& run);
/// Replaces the run's identity (tests, tools); nullopt loads the asset again on next use.
void set_app_identity(RunContext& run, std::optional<AppIdentity> identity);

struct AnalyticsSession {
    std::string user_id;          ///< 32 lowercase hex digits, stable per data directory
    std::int64_t session_id = 0;  ///< positive, new each process
};

/// The run's analytics session identifiers (made on first use).
const AnalyticsSession& analytics_session(RunContext& run);

}  // namespace fr::device
