#pragma once
// fr::net::NetSystem: the world's REST client, polled once per frame on the main thread.
//
// The publisher layer's web calls (the country lookup, the tracking posts) go through the one
// client of their world: NetSystem::of(world).client(). The system polls it at the start of every
// frame (WorldSystem::frame_start), so every reply callback runs on the main thread inside a
// frame, never inside the call that queued it. When the world ends, requests still in flight are
// dropped without their callbacks.
//
// Trace: each finished request emits one line of kind "net": method, address without its query
// (queries may carry account keys), HTTP status (0 for a failed transfer), e.g.
// "[trace] net POST https://track.example.com/v1/tracking 200".
//
// Client options: connect timeout 10 s, whole transfer 20 s, replies up to 64 KiB (both services
// answer a few hundred bytes). set_options replaces the client (dropping pending requests); call
// it before the first request (tests use short timeouts), never from inside a reply callback.
//
// Waiting for replies (headless runs). A window never waits: a reply is delivered in the first
// frame after it arrived, so how many frames that takes depends on the network. A headless run
// plays frames far faster than real time, so it can ask every request to be answered in the frame
// after it was sent: with wait_for_replies on, frame_start blocks until every pending request has
// finished (or failed by its timeout) and then delivers them all. That makes a headless run's
// frames independent of the network's speed. Off by default; set_default_wait_for_replies sets it
// for every NetSystem made afterwards in worlds of that run, and the environment variable
// FRUITROLL_NET_WAIT=1 switches the default on for QA runs.

#include <memory>

#include "platform/core/world.hpp"
#include "platform/net/rest_client.hpp"

namespace fr::net {

class NetSystem : public WorldSystem {
  public:
    explicit NetSystem(World& world);
    ~NetSystem() override;

    /// The system of `world` (made on first use).
    static NetSystem& of(World& world) { return world.system<NetSystem>(); }

    RestClient& client() { return *client_; }
    void set_options(RestClientOptions options);
    /// The options a new NetSystem starts with.
    static RestClientOptions default_options();

    /// Blocks in frame_start until pending requests finish (see the manual).
    void set_wait_for_replies(bool wait) { wait_for_replies_ = wait; }
    bool wait_for_replies() const { return wait_for_replies_; }
    /// The wait_for_replies of every NetSystem made afterwards in worlds of `run`.
    static void set_default_wait_for_replies(RunContext& run, bool wait);

    void frame_start(World& world) override;

  private:
    void install_trace();
    std::unique_ptr<RestClient> client_;
    bool wait_for_replies_ = false;
};

}  // namespace fr::net
