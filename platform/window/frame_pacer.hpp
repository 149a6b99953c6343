#pragma once
// FramePacer: holds the game to its target frame rate and measures the real frame time.
//
// The World's app settings give the target (AppSettings::target_frame_rate; ≤ 0: the platform's
// default, the display's refresh rate, or 60 when that is unknown — see effective_target). A
// frame that ends early waits out the rest of its 1 / target seconds, so a 144 Hz display, or a
// driver whose vsync does not wait (the offscreen one), still runs the game at its rate instead
// of spinning. With working vsync at the target rate the wait is about zero. Waiting is done by
// the caller, so the arithmetic is testable without a clock.
// Real frame times handed to the World are clamped to 0.1 s (a stall, a debugger break or a window
// drag does not become one huge physics catch-up) and never negative.

namespace fr::window {

class FramePacer {
  public:
    static constexpr double k_max_frame_seconds = 0.1;

    /// The rate to hold: the game's target when set, else the display's rate, else 60.
    static int effective_target(int target_frame_rate, int display_refresh_rate);
    /// Seconds to wait after a frame that began at `frame_start` now that it is `now` (both in
    /// seconds of one monotonic clock); 0 when there is no target or the frame took long enough.
    static double wait_seconds(double frame_start, double now, int target_frame_rate);
    /// The frame time given to the World for a measured real interval.
    static float clamp_frame_seconds(double measured);

    /// Marks the start of the first frame.
    void start(double now) {
        frame_start_ = now;
        started_ = true;
    }
    /// Ends a frame at `now`; returns the seconds to wait before the next one begins.
    double end_frame(double now, int target_frame_rate) const {
        return wait_seconds(frame_start_, now, target_frame_rate);
    }
    /// Begins the next frame at `now` (after any wait); returns its World frame time (clamped
    /// interval since the previous frame began; 1/60 s for the very first frame).
    float next_frame(double now);

  private:
    double frame_start_ = 0;
    bool started_ = false;
};

}  // namespace fr::window
