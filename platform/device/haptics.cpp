/*
 * Carries haptic effects from a scene component to a replaceable backend held by the world, with a
 * recording backend as the default. The component forwards to the world's system, which plays the
 * effect on its backend and emits a trace when that kind is enabled. At each frame start the
 * system passes on the frame number and game time, which the recording backend stamps on its
 * records.
 */
#include "platform/device/haptics.hpp"

#include "platform/core/trace.hpp"
#include "platform/core/world.hpp"

namespace fr::device {

const char* effect_name(HapticEffect effect) {
    return effect == HapticEffect::success ? "success" : "vibrate";
}

// ---------------------------------------------------------------- recording backend

void RecordingHaptics::begin_frame(std::uint64_t frame, double game_time) {
    frame_ = frame;
    time_ = game_time;
}

void RecordingHaptics::play(HapticEffect effect) {
    records_.push_back({effect, frame_, time_});
}

std::vector<std::string> RecordingHaptics::names() const {
    std::vector<std::string> out;
    for (const auto& r : records_) out.emplace_back(effect_name(r.effect));
    return out;
}

// ---------------------------------------------------------------- system

HapticsSystem::HapticsSystem(World&) : backend_(std::make_unique<RecordingHaptics>()) {}

RecordingHaptics* HapticsSystem::recording() {
    // Gives null for an unrelated backend, while a class derived from RecordingHaptics still
    // qualifies.
    return dynamic_cast<RecordingHaptics*>(backend_.get());
}

void HapticsSystem::set_backend(std::unique_ptr<HapticsBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<RecordingHaptics>();
    // Tells a backend installed in mid-frame the current frame and time; a fresh recorder would
    // otherwise stamp zeros until the next frame start.
    backend_->begin_frame(frame_, time_);
}

void HapticsSystem::play(HapticEffect effect) {
    backend_->play(effect);
    if (trace::enabled("haptics")) trace::emit("haptics", effect_name(effect));
}

void HapticsSystem::frame_start(World& world) {
    frame_ = world.time().frame_count();
    time_ = world.time().time_precise();
    backend_->begin_frame(frame_, time_);
}

// ---------------------------------------------------------------- service component

Ref<Haptics> Haptics::instance_;

void Haptics::describe(TypeInfo<Haptics>& t) {
    t.call("Vibrate", &Haptics::vibrate);
    t.call("Success", &Haptics::success);
}

const Ref<Haptics>& Haptics::instance() {
    return instance_;
}

void Haptics::wake() {
    instance_ = Ref<Haptics>(this);
    world().system<HapticsSystem>();
}

void Haptics::vibrate() {
    world().system<HapticsSystem>().play(HapticEffect::vibrate);
}

void Haptics::success() {
    world().system<HapticsSystem>().play(HapticEffect::success);
}

}  // namespace fr::device
