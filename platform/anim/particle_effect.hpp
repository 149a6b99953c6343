#pragma once
// ParticleEffect: a particle emitter with a fixed particle cap — hit sparks, coin bursts, win
// confetti, water ripples.
//
// Emission: bursts (`count` particles at `time` seconds into each cycle) and/or a steady `rate`
// (particles per second) while the effect emits. A cycle lasts `duration` seconds; with `looping`
// the effect emits cycle after cycle until stopped, otherwise it stops emitting after one cycle.
// Each particle gets a lifetime, speed and size drawn between the min and max of its range, and
// leaves from the emitter's shape: "cone" (around the object's forward +z, within `angle`
// degrees, from a disc of `radius`), "sphere" (every direction, from inside `radius`) or
// "hemisphere" (the half towards the object's up). Over its life its size goes from
// size × sizeOverLife.x to size × sizeOverLife.y and its colour from startColor to endColor
// (linearly); gravity pulls it by gravityFactor × 9.81 m/s² down the world's y axis. In "world"
// space particles stay where they were emitted when the emitter moves; in "local" space they
// move with it.
//
// Memory: the particle buffer holds exactly `maxParticles` (1 … 100000) and is made when the
// level data is read (validate: at load, active or not, or when the cap is edited); waking and
// playing never allocate, and a copy of an effect
// template that the World's pool hands out again keeps its buffer. When the buffer is full,
// further particles are not emitted.
// Time: simulated by the AnimSystem in frame step 6 with scaled time (time scale 0 freezes the
// particles); an effect played in some frame first moves in the next. Random numbers come from
// the effect's own generator (seeded by `seed`, or by the object's name when 0), so the game's
// random sequence is untouched and runs are reproducible.
//
//   play()       restarts: clears the particles, starts a new first cycle (bursts at time 0 are
//                emitted at once)
//   stop()       stops emitting; live particles finish their lives (stop(true) clears them too)
//   is_playing() emitting;  is_alive() emitting or particles left
// With `playOnEnable`, enabling the object plays it. `stopAction` "disable" switches the object
// off, "destroy" destroys it, once the effect has stopped and its last particle died.
// Drawing: the window's renderer reads particles(), particle_position(), particle_size() and
// particle_color().
//
// Operations level data may call: Play, Stop, Clear.

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/core/component.hpp"
#include "platform/core/random.hpp"
#include "platform/core/type_info.hpp"
#include "platform/math/color.hpp"
#include "platform/math/vec.hpp"

namespace fr::anim {

enum class ParticleShape { cone, sphere, hemisphere };
enum class ParticleSpace { local, world };
enum class StopAction { none, disable, destroy };

struct ParticleBurst {
    float time = 0;  // seconds into the cycle
    int count = 10;
};

struct Particle {
    Vec3 position;  // world or emitter-local, by the effect's space
    Vec3 velocity;  // metres per second, same space
    float age = 0;
    float lifetime = 1;
    float size = 1;  // start size; see ParticleEffect::particle_size()
};

class ParticleEffect : public Component {
  public:
    // Level data
    int max_particles = 100;
    float duration = 1.0f;
    bool looping = true;
    bool play_on_enable = true;
    float rate = 10.0f;
    std::vector<ParticleBurst> bursts;
    Vec2 lifetime{1, 1};        // min, max seconds
    Vec2 speed{5, 5};           // min, max metres per second
    Vec2 size{1, 1};            // min, max metres
    Vec2 size_over_life{1, 1};  // size factor at birth, at death
    Color start_color = Color::white();
    Color end_color = Color::white();
    float gravity_factor = 0.0f;
    ParticleSpace space = ParticleSpace::local;
    ParticleShape shape = ParticleShape::cone;
    float radius = 0.0f;
    float angle = 25.0f;  // cone half-angle, degrees
    StopAction stop_action = StopAction::none;
    int seed = 0;

    static void describe(TypeInfo<ParticleEffect>& t);

    void wake() override;
    void prepare_systems() override;
    void on_enable() override;
    void on_disable() override;
    void validate() override;
    /// Pooled copies (an effect spawned from a template in play) are reused: the particles and
    /// the emission state go back to a new effect's; the buffer is kept.
    bool reset_for_reuse() override;

    void play();
    void stop(bool clear = false);
    void clear();
    bool is_playing() const { return emitting_; }
    bool is_alive() const { return emitting_ || count_ > 0; }
    int alive_count() const { return count_; }
    int capacity() const { return static_cast<int>(pool_.size()); }
    /// Particles that could not be emitted because the buffer was full (since the last play).
    int dropped_count() const { return dropped_; }

    std::span<const Particle> particles() const { return {pool_.data(), static_cast<std::size_t>(count_)}; }
    /// World position of a particle (local particles follow the emitter).
    Vec3 particle_position(const Particle& p) const;
    /// Size now, metres: its start size times sizeOverLife along its life.
    float particle_size(const Particle& p) const;
    Color particle_color(const Particle& p) const;

    /// Frame step 6: ages, moves and emits. An effect played during `frame` does not move then.
    void simulate(float seconds, std::uint64_t frame);

  private:
    void emit(int n);
    void emit_one();
    void allocate();

    std::vector<Particle> pool_;
    int count_ = 0;
    int dropped_ = 0;
    bool emitting_ = false;
    bool finished_ = true;  // stop action already taken (or never played)
    float cycle_time_ = 0;
    float rate_debt_ = 0;
    std::uint64_t played_frame_ = 0;
    random::Generator rng_;
};

}  // namespace fr::anim

namespace fr {
template <>
struct EnumNames<anim::ParticleShape> {
    static constexpr std::pair<anim::ParticleShape, const char*> values[] = {
        {anim::ParticleShape::cone, "cone"},
        {anim::ParticleShape::sphere, "sphere"},
        {anim::ParticleShape::hemisphere, "hemisphere"},
    };
};
template <>
struct EnumNames<anim::ParticleSpace> {
    static constexpr std::pair<anim::ParticleSpace, const char*> values[] = {
        {anim::ParticleSpace::local, "local"},
        {anim::ParticleSpace::world, "world"},
    };
};
template <>
struct EnumNames<anim::StopAction> {
    static constexpr std::pair<anim::StopAction, const char*> values[] = {
        {anim::StopAction::none, "none"},
        {anim::StopAction::disable, "disable"},
        {anim::StopAction::destroy, "destroy"},
    };
};
template <>
struct FieldCodec<anim::ParticleBurst> : FieldCodecDefaults<anim::ParticleBurst> {
    static constexpr const char* kind = "a burst {\"time\", \"count\"}";
    static std::string read(const Json& j, anim::ParticleBurst& out, LoadContext&);
    static Json write(const anim::ParticleBurst& b) { return {{"time", b.time}, {"count", b.count}}; }
};
}  // namespace fr
