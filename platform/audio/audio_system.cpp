#include "platform/audio/audio_system.hpp"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_listener.hpp"
#include "platform/audio/recording_backend.hpp"
#include "platform/core/text_format.hpp"
#include "platform/core/trace.hpp"
#include "platform/core/world.hpp"

namespace fr::audio {

float clamp_volume(float v) {
    if (!(v > 0)) return 0;  // NaN too
    return v > 1 ? 1 : v;
}

std::filesystem::path AudioBackend::clip_file(const std::string& clip) const {
    return (run_ ? run_->assets_dir() : std::filesystem::path("assets")) / clip;
}

AudioSystem::AudioSystem(World& world) : run_(world.run()), backend_(std::make_unique<RecordingBackend>()) {
    backend_->set_run(&run_);
}

AudioSystem::~AudioSystem() = default;

RecordingBackend* AudioSystem::recording() {
    return dynamic_cast<RecordingBackend*>(backend_.get());
}

void AudioSystem::set_backend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) backend = std::make_unique<RecordingBackend>();
    backend_ = std::move(backend);
    backend_->set_run(&run_);
    ++generation_;
    backend_->set_master_volume(master_);
}

void AudioSystem::set_master_volume(float volume) {
    master_ = clamp_volume(volume);
    backend_->set_master_volume(master_);
    trace::emit("audio", "master " + format_number(master_));
}

// The trace lines are built only when the audio trace is on: a voice starts on every pickup and
// bump, and steady play must not allocate.
VoiceId AudioSystem::start_voice(const VoiceSettings& settings, VoiceId restart) {
    VoiceId id = backend_->play(settings, restart);
    if (trace::enabled("audio")) trace::emit("audio", "play " + clip_name(settings.clip));
    return id;
}

void AudioSystem::stop_voice(VoiceId voice, const VoiceSettings& source) {
    backend_->stop(voice, source);
    if (trace::enabled("audio")) trace::emit("audio", "stop " + clip_name(source.clip));
}

VoiceId AudioSystem::play_clip_at_point(const ClipAsset& clip, Vec3 position, float volume) {
    if (clip.empty()) return 0;
    // One settings block for every one-shot: its strings keep their room between plays.
    VoiceSettings& s = one_shot_;
    s.source.clear();
    s.clip = clip.path;
    s.volume = clamp_volume(volume);
    s.pitch = 1.0f;
    s.loop = false;
    s.spatial_blend = 1.0f;
    s.position = position;
    return start_voice(s);
}

void AudioSystem::preload(const ClipAsset& clip) {
    if (clip.empty()) return;
    backend_->preload(clip.path);
    // The one-shot block gets room for the longest path readied, so a pickup's first sound
    // copies its path in place.
    if (one_shot_.clip.capacity() < clip.path.size()) one_shot_.clip.reserve(clip.path.size());
}

void AudioSystem::frame_start(World& world) {
    backend_->begin_frame(world.time().frame_count(), world.time().time_precise(),
                          world.time().unscaled_delta());
}

void AudioSystem::listener_enabled(AudioListener& listener, bool enabled) {
    std::erase(listeners_, &listener);
    if (enabled) listeners_.push_back(&listener);
}

void AudioSystem::after_late_update(World&) {
    if (listeners_.empty()) return;
    const Transform& t = listeners_.front()->transform();
    backend_->set_listener(t.position(), t.rotation());
}

}  // namespace fr::audio
