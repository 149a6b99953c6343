#pragma once
// fr::device advertising identifier: an asynchronous request answered on the main thread.
//
// request_advertising_id(world, callback) returns at once; the callback runs in a later frame of
// that world, at the start of the frame (WorldSystem::frame_start), never inside the request. If the
// world ends first, the callback is dropped. Answers: the identifier text, whether ad tracking is
// enabled, and an error text (empty when none).
//
// Backends. A phone build asks the platform. This desktop build has no advertising identifier:
// it answers the environment variable FRUITROLL_ADVERTISING_ID when that holds a UUID
// (8-4-4-4-12 hex digits; QA uses it to tell test devices apart), with tracking enabled; otherwise
// the all-zero identifier (what a phone with ad tracking limited reports), tracking disabled, and
// the error "no advertising identifier on this platform". Tests install their own source with
// set_advertising_id_source. The identifier is never logged.

#include <functional>
#include <string>

namespace fr {
class World;
}

namespace fr::device {

struct AdvertisingIdAnswer {
    std::string identifier;
    bool tracking_enabled = false;
    std::string error;
};

using AdvertisingIdCallback =
    std::function<void(const std::string& identifier, bool tracking_enabled, const std::string& error)>;

/// The identifier every answer of this build has when none exists.
inline constexpr const char* k_zero_advertising_id = "00000000-0000-0000-0000-000000000000";

/// Asks for the advertising identifier; `callback` runs at the start of a later frame of `world`.
void request_advertising_id(World& world, AdvertisingIdCallback callback);

/// Number of requests of `world` not answered yet.
std::size_t pending_advertising_id_requests(World& world);

/// Replaces the backend (tests); an empty function restores the desktop backend above.
void set_advertising_id_source(std::function<AdvertisingIdAnswer()> source);

/// The desktop backend's answer now (reads FRUITROLL_ADVERTISING_ID).
AdvertisingIdAnswer desktop_advertising_id();

}  // namespace fr::device
