#include "platform/net/net_system.hpp"

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/trace.hpp"

namespace fr::net {

namespace {
/// The run's default for wait_for_replies, when one was set.
struct NetRunDefaults {
    std::optional<bool> wait_for_replies;
};
}  // namespace

NetSystem::NetSystem(World& world) : client_(std::make_unique<RestClient>(default_options())) {
    install_trace();
    if (auto wait = world.run().slot<NetRunDefaults>().wait_for_replies) {
        wait_for_replies_ = *wait;
    } else {
        const char* env = std::getenv("FRUITROLL_NET_WAIT");
        wait_for_replies_ = env && std::string_view(env) == "1";
    }
}

void NetSystem::set_default_wait_for_replies(RunContext& run, bool wait) {
    run.slot<NetRunDefaults>().wait_for_replies = wait;
}

NetSystem::~NetSystem() = default;

RestClientOptions NetSystem::default_options() {
    RestClientOptions o;
    o.connect_timeout = std::chrono::milliseconds(10'000);
    o.total_timeout = std::chrono::milliseconds(20'000);
    o.max_body_bytes = 64 * 1024;
    return o;
}

void NetSystem::set_options(RestClientOptions options) {
    client_ = std::make_unique<RestClient>(std::move(options));
    install_trace();
}

void NetSystem::install_trace() {
    client_->on_finished([](std::string_view method, std::string_view url, long status) {
        trace::emit("net",
                    std::string(method) + " " + address_without_query(url) + " " + std::to_string(status));
    });
}

void NetSystem::frame_start(World&) {
    if (!wait_for_replies_ || client_->pending() == 0) {
        client_->poll();
        return;
    }
    // Bounded by the transfers' own timeouts; the iteration cap only guards against a client
    // that never reports idle (each iteration waits at most 50 ms on the sockets).
    const auto limit = client_->options().connect_timeout + client_->options().total_timeout;
    const int iterations = static_cast<int>(limit / std::chrono::milliseconds(50)) + 10;
    client_->poll_until_idle(iterations, std::chrono::milliseconds(50));
}

}  // namespace fr::net
