/*
 * Keeps live particles packed at the front of a fixed buffer, in slots 0 to count_ - 1, and emits,
 * ages and removes them there. validate and allocate size the buffer, play seeds the generator and
 * starts a cycle, and simulate moves the living before it emits, so a particle born there first
 * ages on a later call. Both play and simulate create particles through emit, which checks for
 * room, and emit_one, which fills a slot. Once emission has ended and no particle is left,
 * simulate takes the stop action.
 */
#include "platform/anim/particle_effect.hpp"

#include <algorithm>
#include <cmath>

#include "platform/anim/anim_system.hpp"
#include "platform/anim/json_read.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/world.hpp"
#include "platform/math/scalar.hpp"

namespace fr {

std::string FieldCodec<anim::ParticleBurst>::read(const Json& j, anim::ParticleBurst& out, LoadContext&) {
    using namespace anim::json_read;
    if (auto e = check_object(j, "a burst", {"time", "count"}); !e.empty()) return e;
    // Parsed into a local, so a rejected burst leaves out untouched; absent members keep the
    // struct's defaults, time 0 and count 10.
    anim::ParticleBurst b;
    if (auto e = optional_number(j, "time", b.time); !e.empty()) return e;
    if (auto e = optional_int(j, "count", b.count); !e.empty()) return e;
    if (b.time < 0) return "a burst's \"time\" must not be negative";
    if (b.count < 0) return "a burst's \"count\" must not be negative";
    out = b;
    return {};
}

}  // namespace fr

namespace fr::anim {

namespace {
constexpr int k_max_cap = 100000;
constexpr float k_gravity = 9.81f;

// Depends on the name alone, so objects with equal names and seed 0 draw the same sequence. The
// unsigned char keeps bytes above 127 from being sign-extended before the xor.
std::uint64_t name_seed(const std::string& name) {
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : name) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

Vec2 ordered(Vec2 v) {
    return v.x <= v.y ? v : Vec2{v.y, v.x};
}
}  // namespace

void ParticleEffect::describe(TypeInfo<ParticleEffect>& t) {
    t.field("maxParticles", &ParticleEffect::max_particles).range(1, k_max_cap);
    t.field("duration", &ParticleEffect::duration).min(0.01);
    t.field("looping", &ParticleEffect::looping);
    t.field("playOnEnable", &ParticleEffect::play_on_enable);
    t.field("rate", &ParticleEffect::rate).min(0);
    t.field("bursts", &ParticleEffect::bursts);
    t.field("lifetime", &ParticleEffect::lifetime);
    t.field("speed", &ParticleEffect::speed);
    t.field("size", &ParticleEffect::size);
    t.field("sizeOverLife", &ParticleEffect::size_over_life);
    t.field("startColor", &ParticleEffect::start_color);
    t.field("endColor", &ParticleEffect::end_color);
    t.field("gravityFactor", &ParticleEffect::gravity_factor);
    t.field("space", &ParticleEffect::space);
    t.field("shape", &ParticleEffect::shape);
    t.state("isPlaying", &ParticleEffect::is_playing);
    t.state("isAlive", &ParticleEffect::is_alive);
    t.field("radius", &ParticleEffect::radius).min(0);
    t.field("angle", &ParticleEffect::angle).range(0, 89);
    t.field("stopAction", &ParticleEffect::stop_action);
    t.field("seed", &ParticleEffect::seed);
    t.call("Play", &ParticleEffect::play);
    t.call("Stop", &ParticleEffect::stop);
    t.call("Clear", &ParticleEffect::clear);
}

void ParticleEffect::validate() {
    lifetime = ordered(lifetime);
    lifetime.x = std::max(lifetime.x, 0.001f);
    // Needed when both ends lie under the floor: (0, 0) becomes (0.001, 0) on the line above and
    // (0.001, 0.001) here.
    lifetime.y = std::max(lifetime.y, lifetime.x);
    speed = ordered(speed);
    size = ordered(size);
    // The buffer is made with the level data, so an effect first switched on in play (a coin's
    // burst, a checkpoint's glow, a pooled copy) allocates nothing then.
    if (static_cast<int>(pool_.size()) != std::clamp(max_particles, 1, k_max_cap)) allocate();
}

void ParticleEffect::allocate() {
    max_particles = std::clamp(max_particles, 1, k_max_cap);  // also when played before validate()
    pool_.assign(static_cast<std::size_t>(max_particles), Particle{});
    count_ = std::min(count_, max_particles);
}

void ParticleEffect::wake() {
    validate();
    // Blanks the slots even when validate found the size right; assigning the same size reuses the
    // vector's storage.
    allocate();
}

void ParticleEffect::prepare_systems() {
    world().prepare_system<AnimSystem>();
}

void ParticleEffect::on_enable() {
    AnimSystem::of(world()).particle_effects().add(this);
    if (play_on_enable) play();
}

// Particles and emission state stay as they are, so enabling again without play_on_enable carries
// on from them.
void ParticleEffect::on_disable() {
    AnimSystem::of(world()).particle_effects().remove(this);
}

bool ParticleEffect::reset_for_reuse() {
    count_ = 0;
    dropped_ = 0;
    emitting_ = false;
    // Marked as finished so that a copy not yet played does not take its stop action in simulate.
    finished_ = true;
    cycle_time_ = 0;
    rate_debt_ = 0;
    played_frame_ = 0;
    rng_ = random::Generator();
    return true;
}

void ParticleEffect::play() {
    if (pool_.empty()) allocate();  // played before it woke
    // The step through 32 bits keeps a negative seed from being sign-extended: -1 becomes
    // 4294967295.
    rng_.seed(seed != 0 ? static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed))
                        : name_seed(object().name()));
    count_ = 0;
    dropped_ = 0;
    emitting_ = true;
    finished_ = false;
    cycle_time_ = 0;
    rate_debt_ = 0;
    played_frame_ = world().time().frame_count();
    // Bursts at time 0 must go out here, because simulate's window leaves out its own start.
    for (const auto& b : bursts)
        if (b.time <= 0.0f) emit(b.count);
}

// The stop action is not taken here, even when the particles are cleared; it waits for the next
// simulate that gets past its early return.
void ParticleEffect::stop(bool clear_too) {
    emitting_ = false;
    if (clear_too) count_ = 0;
}

void ParticleEffect::clear() {
    count_ = 0;
}

Vec3 ParticleEffect::particle_position(const Particle& p) const {
    return space == ParticleSpace::world ? p.position : transform().transform_point(p.position);
}

// For size 2, size_over_life (1, 0) and age 0.5 of lifetime 2, f is 0.25, the factor 0.75 and the
// result 1.5. A zero lifetime counts as the end of life, which avoids the division.
float ParticleEffect::particle_size(const Particle& p) const {
    float f = p.lifetime > 0 ? clamp01(p.age / p.lifetime) : 1.0f;
    return p.size * lerp_unclamped(size_over_life.x, size_over_life.y, f);
}

Color ParticleEffect::particle_color(const Particle& p) const {
    float f = p.lifetime > 0 ? clamp01(p.age / p.lifetime) : 1.0f;
    return lerp_unclamped(start_color, end_color, f);
}

void ParticleEffect::emit(int n) {
    for (int i = 0; i < n; ++i) {
        if (count_ >= static_cast<int>(pool_.size())) {
            // With 95 of 100 slots taken, emit(10) places five, then adds 10 - 5 = 5 to the
            // dropped count.
            dropped_ += n - i;
            return;
        }
        emit_one();
    }
}

void ParticleEffect::emit_one() {
    Vec3 dir, from;
    switch (shape) {
        case ParticleShape::cone: {
            Vec2 spread = rng_.inside_unit_circle();
            // Scales a unit disc lying at z = 1: at 45 degrees t is 1, so a point on the rim leans
            // 45 degrees from +z. The limit of 89 in describe keeps the tangent away from its pole
            // at 90.
            float t = std::tan(angle * k_deg_to_rad);
            dir = Vec3{spread.x * t, spread.y * t, 1.0f}.normalized();
            Vec2 disc = rng_.inside_unit_circle();
            from = Vec3{disc.x, disc.y, 0.0f} * radius;
            break;
        }
        case ParticleShape::sphere:
        case ParticleShape::hemisphere: {
            dir = rng_.on_unit_sphere();
            if (shape == ParticleShape::hemisphere && dir.y < 0) dir.y = -dir.y;
            // The start lies along the flight direction, so particles move straight away from the
            // centre.
            from = dir * (radius * rng_.value());
            break;
        }
    }
    // The caller must have checked for room. A slot may hold a dead particle's data, so every
    // field is set below; reordering the random draws would change what a given seed produces.
    Particle& p = pool_[static_cast<std::size_t>(count_++)];
    p.age = 0;
    p.lifetime = rng_.range(lifetime.x, lifetime.y);
    p.size = rng_.range(size.x, size.y);
    Vec3 velocity = dir * rng_.range(speed.x, speed.y);
    if (space == ParticleSpace::world) {
        p.position = transform().transform_point(from);
        p.velocity = transform().transform_direction(velocity);
    } else {
        p.position = from;
        p.velocity = velocity;
    }
}

void ParticleEffect::simulate(float seconds, std::uint64_t frame) {
    if (frame == played_frame_ || seconds <= 0.0f) return;

    // Age and move what lives; a dead particle's place is taken by the last one.
    Vec3 gravity{0, -k_gravity * gravity_factor, 0};
    // Local particles move in the emitter's axes, so the world's downward pull is turned into
    // them.
    if (space == ParticleSpace::local && gravity_factor != 0.0f)
        gravity = transform().inverse_transform_direction(gravity);
    for (int i = 0; i < count_;) {
        Particle& p = pool_[static_cast<std::size_t>(i)];
        p.age += seconds;
        if (p.age >= p.lifetime) {
            // i stays put, because the particle moved into this slot has not been aged yet.
            p = pool_[static_cast<std::size_t>(--count_)];
            continue;
        }
        p.velocity += gravity * seconds;
        p.position += p.velocity * seconds;
        ++i;
    }

    // Emit for this frame's stretch of the cycle (several cycles when they are short).
    float remaining = seconds;
    // With duration 1, cycle_time_ 0.9 and 0.25 seconds to spend, a looping effect takes a step of
    // 0.1, wraps to 0 and takes 0.15 more. A looping duration must be above zero, or remaining
    // would never run out.
    while (emitting_ && remaining > 0.0f) {
        const float step = std::min(remaining, duration - cycle_time_);
        const float from = cycle_time_, to = cycle_time_ + step;
        // The window excludes from and includes to, so a burst on the border of two steps fires
        // once.
        for (const auto& b : bursts)
            if (b.time > from && b.time <= to) emit(b.count);
        // Carries fractions between steps: at rate 10 and steps of 0.016 the debt grows by 0.16,
        // reaches 1.12 on the seventh, emits one particle and keeps 0.12.
        rate_debt_ += rate * step;
        const int n = static_cast<int>(rate_debt_);
        rate_debt_ -= static_cast<float>(n);
        emit(n);
        cycle_time_ = to;
        remaining -= step;
        // The tolerance ends the cycle when rounding leaves the summed time a hair short of
        // duration.
        if (cycle_time_ >= duration - 1e-6f) {
            if (looping) {
                cycle_time_ = 0;
                for (const auto& b : bursts)
                    if (b.time <= 0.0f) emit(b.count);
            } else {
                emitting_ = false;
            }
        }
    }

    // finished_ lets the action run once per play, and is set before the object is switched off or
    // destroyed.
    if (!emitting_ && count_ == 0 && !finished_) {
        finished_ = true;
        if (stop_action == StopAction::disable) object().set_active(false);
        if (stop_action == StopAction::destroy) world().destroy(object());
    }
}

}  // namespace fr::anim
