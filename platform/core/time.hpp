#pragma once
// Game time of one World.
//
// Scaled time advances by frame time × time scale; unscaled time by frame time alone. Inside the
// physics phase delta() answers the fixed step (0.02 s), so code that scales by delta() works the
// same in update() and physics_step(). Time scale 0 runs no physics step and freezes scaled waits,
// while frame updates still run with delta() == 0. Seconds throughout.

#include <cstdint>

namespace fr {

class Time {
  public:
    static constexpr float k_fixed_step = 0.02f;
    /// At most this much simulated time of physics steps per frame (16 steps).
    static constexpr float k_max_step_time_per_frame = 0.333f;

    /// Seconds of scaled time of this frame (the fixed step inside the physics phase).
    float delta() const { return in_physics_ ? fixed_delta_ : delta_; }
    float unscaled_delta() const { return unscaled_delta_; }
    /// Scaled seconds since the world began (the fixed-step clock inside the physics phase).
    float time() const { return static_cast<float>(in_physics_ ? fixed_time_ : time_); }
    double time_precise() const { return in_physics_ ? fixed_time_ : time_; }
    float unscaled_time() const { return static_cast<float>(unscaled_time_); }
    float fixed_delta() const { return fixed_delta_; }
    float time_scale() const { return time_scale_; }
    /// Negative values are refused (assert, then 0).
    void set_time_scale(float scale);
    /// Frames begun since the world was made (the first frame is 1).
    std::uint64_t frame_count() const { return frame_count_; }
    bool in_physics_step() const { return in_physics_; }
    int max_steps_per_frame() const { return static_cast<int>(k_max_step_time_per_frame / fixed_delta_); }

  private:
    friend class World;
    float delta_ = 0;
    float unscaled_delta_ = 0;
    double time_ = 0;
    double unscaled_time_ = 0;
    double fixed_time_ = 0;
    double accumulator_ = 0;
    float fixed_delta_ = k_fixed_step;
    float time_scale_ = 1;
    std::uint64_t frame_count_ = 0;
    bool in_physics_ = false;
};

}  // namespace fr
