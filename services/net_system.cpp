/*
 * Owns the REST client, polls it at the start of each frame, and emits a trace line for every
 * finished request, with the query left out of the address.
 */
#include "services/net_system.hpp"

#include <string>

#include "platform/core/trace.hpp"
#include "services/service_config.hpp"

namespace fr::services {

NetSystem::NetSystem(World&) : client_(std::make_unique<net::RestClient>(default_options())) { install_trace(); }

NetSystem::~NetSystem() = default;

net::RestClientOptions NetSystem::default_options() {
    net::RestClientOptions o;
    o.connect_timeout = std::chrono::milliseconds(10'000);
    o.total_timeout = std::chrono::milliseconds(20'000);
    o.max_body_bytes = 64 * 1024;
    return o;
}

void NetSystem::set_options(net::RestClientOptions options) {
    client_ = std::make_unique<net::RestClient>(std::move(options));
    // The trace hook belongs to the client object, so a replacement client needs it installed
    // again or its requests would go untraced.
    install_trace();
}

void NetSystem::install_trace() {
    client_->on_finished([](std::string_view method, std::string_view url, long status) {
        trace::emit("net", std::string(method) + " " + address_without_query(url) + " " + std::to_string(status));
    });
}

void NetSystem::frame_start(World&) { client_->poll(); }

}  // namespace fr::services
