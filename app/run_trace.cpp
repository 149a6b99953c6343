/*
 * Keeps chosen trace kinds, and if asked a clock prefix, switched on for the lifetime of one
 * session object.
 */
#include "app/run_trace.hpp"

#include "platform/core/text_format.hpp"
#include "platform/core/trace.hpp"
#include "platform/core/world.hpp"

namespace fr::app {

std::string trace_clock_text(const World& world) {
    return "[frame " + std::to_string(world.time().frame_count()) +
           " t=" + format_number(world.time().time()) + "] ";
}

TraceSession::TraceSession(World& world, const std::vector<std::string>& kinds, bool with_time) {
    // Drops kinds left on earlier, so just those named here are traced.
    trace::disable_all();
    for (const auto& k : kinds) trace::enable(k);
    if (with_time) {
        clock_ = true;
        // The clock keeps a reference to the world, so the session must end before the world does.
        trace::set_clock([&world] { return trace_clock_text(world); });
    }
}

TraceSession::~TraceSession() {
    trace::disable_all();
    if (clock_) trace::set_clock({});
}

}  // namespace fr::app
