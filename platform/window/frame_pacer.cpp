/*
 * Does the pacing arithmetic on times passed in by the caller: next_frame() measures from one
 * frame's start to the next, so a wait between them counts as frame time.
 */
#include "platform/window/frame_pacer.hpp"

namespace fr::window {

int FramePacer::effective_target(int target_frame_rate, int display_refresh_rate) {
    if (target_frame_rate > 0) return target_frame_rate;
    return display_refresh_rate > 0 ? display_refresh_rate : 60;
}

double FramePacer::wait_seconds(double frame_start, double now, int target_frame_rate) {
    if (target_frame_rate <= 0) return 0;
    const double budget = 1.0 / target_frame_rate;
    const double spent = now - frame_start;
    // At a target of 50 the budget is 0.02 s, so 0.015 s spent leaves 0.005 s to wait.
    return spent < budget ? budget - spent : 0;
}

float FramePacer::clamp_frame_seconds(double measured) {
    // Written negated so that NaN also gives 0.
    if (!(measured > 0)) return 0.0f;
    return static_cast<float>(measured > k_max_frame_seconds ? k_max_frame_seconds : measured);
}

float FramePacer::next_frame(double now) {
    if (!started_) {
        start(now);
        return 1.0f / 60.0f;
    }
    const double measured = now - frame_start_;
    frame_start_ = now;
    return clamp_frame_seconds(measured);
}

}  // namespace fr::window
