/*
 * Queues requests for an advertising identifier per world and answers each one at the start of a
 * later frame, from an installed source or else from an environment variable. A request is stamped
 * with the current frame number; the frame start hook takes out those stamped earlier, obtains an
 * answer for each and passes it to the callback. The source is shared by the whole process, while
 * the queue belongs to one world.
 */
#include "platform/device/advertising_id.hpp"

#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/world.hpp"

namespace fr::device {
namespace {

std::function<AdvertisingIdAnswer()>& source_slot() {
    static std::function<AdvertisingIdAnswer()> source;
    return source;
}

bool is_uuid(std::string_view s) {
    // With the length fixed at 36, the four hyphen positions leave exactly 32 hex digits, accepted
    // in either case.
    if (s.size() != 36) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

// Holds the requests of one world; answers them at the start of the frame after the request.
class AdvertisingIdSystem : public WorldSystem {
  public:
    explicit AdvertisingIdSystem(World&) {}

    void add(std::uint64_t frame, AdvertisingIdCallback callback) {
        pending_.push_back({frame, std::move(callback)});
    }
    std::size_t pending() const { return pending_.size(); }

    void frame_start(World& world) override {
        if (pending_.empty()) return;
        const std::uint64_t now = world.time().frame_count();
        std::vector<Request> due;
        std::vector<Request> later;
        // A request stamped 7 is not due while the frame count is 7, since 7 < 7 is false; at 8 it
        // is. Both lists keep the order of the requests.
        for (auto& r : pending_) (r.frame < now ? due : later).push_back(std::move(r));
        pending_ = std::move(later);  // callbacks may add requests: they wait for the next frame
        for (auto& r : due) {
            // Asked anew for each request, so a callback that installs another source changes the
            // answers that follow it.
            const AdvertisingIdAnswer answer = source_slot() ? source_slot()() : desktop_advertising_id();
            if (r.callback) r.callback(answer.identifier, answer.tracking_enabled, answer.error);
        }
    }

  private:
    struct Request {
        std::uint64_t frame;
        AdvertisingIdCallback callback;
    };
    std::vector<Request> pending_;
};

}  // namespace

void request_advertising_id(World& world, AdvertisingIdCallback callback) {
    world.system<AdvertisingIdSystem>().add(world.time().frame_count(), std::move(callback));
}

std::size_t pending_advertising_id_requests(World& world) {
    auto* s = world.find_system<AdvertisingIdSystem>();
    return s ? s->pending() : 0;
}

void set_advertising_id_source(std::function<AdvertisingIdAnswer()> source) {
    source_slot() = std::move(source);
}

AdvertisingIdAnswer desktop_advertising_id() {
    AdvertisingIdAnswer a;
    const char* env = std::getenv("FRUITROLL_ADVERTISING_ID");
    if (env && is_uuid(env)) {
        a.identifier = env;
        a.tracking_enabled = true;
        return a;
    }
    a.identifier = k_zero_advertising_id;
    a.tracking_enabled = false;
    // An unset or empty variable gives the plain message; only a non-empty value that failed the
    // check is reported as malformed.
    a.error = (env && *env) ? "FRUITROLL_ADVERTISING_ID is not a UUID (8-4-4-4-12 hex digits)"
                            : "no advertising identifier on this platform";
    return a;
}

}  // namespace fr::device
