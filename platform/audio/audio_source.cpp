/*
 * Plays one clip for a scene object by turning its settings into a voice. Starting and stopping go
 * through the AudioSystem, which traces them; changes to a sounding voice go straight to the
 * backend. The source remembers its voice as an id plus the backend generation it came from, and
 * live_voice compares the two, so an id from a replaced backend counts as no voice.
 */
#include "platform/audio/audio_source.hpp"

#include <cmath>

#include "platform/audio/audio_system.hpp"
#include "platform/core/log.hpp"
#include "platform/core/world.hpp"

namespace fr::audio {

void AudioSource::describe(TypeInfo<AudioSource>& t) {
    t.field("clip", &AudioSource::clip_);
    t.field("volume", &AudioSource::volume_).range(0, 1);
    t.field("pitch", &AudioSource::pitch_);
    t.field("loop", &AudioSource::loop_);
    t.field("playOnAwake", &AudioSource::play_on_awake_);
    t.field("spatialBlend", &AudioSource::spatial_blend_).range(0, 1);
    t.call("Play", &AudioSource::play);
    t.call("Stop", &AudioSource::stop);
}

void AudioSource::validate() {
    // Written as a negation so that NaN is caught along with 0 and below.
    if (!(pitch_ > 0)) {
        log::warning("AudioSource on '" + object().name() + "': pitch must be above 0; using 1");
        pitch_ = 1.0f;
    }
}

void AudioSource::wake() {
    // The clip is decoded now, at scene load, not at its first play in the middle of a level;
    // the settings block gets its strings now too.
    world().system<AudioSystem>().preload(clip_);
    settings();
}

void AudioSource::on_enable() {
    if (play_on_awake_) play();
}

void AudioSource::on_disable() {
    // Unlike stop, this reports nothing for a silent source.
    if (is_playing()) world().system<AudioSystem>().stop_voice(voice_, settings());
    voice_ = 0;
    paused_ = false;
}

// Each call refills the one shared block, so the returned reference changes with the next call.
const VoiceSettings& AudioSource::settings() const {
    // Filled in place: the strings keep their room, so a play or stop allocates nothing.
    VoiceSettings& s = settings_;
    s.source = object().name();
    s.clip = clip_.path;
    s.volume = volume_;
    s.pitch = pitch_;
    s.loop = loop_;
    s.spatial_blend = spatial_blend_;
    s.position = transform().position();
    return s;
}

VoiceId AudioSource::live_voice() const {
    if (voice_ == 0) return 0;
    // A voice started in generation 1 reads as 0 once set_backend raises the count to 2; its id
    // could otherwise match a voice of the new backend.
    return generation_ == world().system<AudioSystem>().backend_generation() ? voice_ : 0;
}

void AudioSource::play() {
    if (!is_active_and_enabled()) {
        log::warning("AudioSource on '" + object().name() +
                     "' cannot play: it is disabled or its object is inactive");
        return;
    }
    AudioSystem& sys = world().system<AudioSystem>();
    // Read before voice_ is cleared: the old voice is handed on to be cut off, or stopped here
    // when there is no clip to replace it.
    VoiceId previous = live_voice();
    voice_ = 0;
    if (clip_.empty()) {
        if (previous) sys.stop_voice(previous, settings());
        log::warning("AudioSource on '" + object().name() + "' has no clip to play");
        return;
    }
    paused_ = false;
    voice_ = sys.start_voice(settings(), previous);
    generation_ = sys.backend_generation();
}

void AudioSource::stop() {
    AudioSystem& sys = world().system<AudioSystem>();
    sys.stop_voice(live_voice(), settings());
    voice_ = 0;
    paused_ = false;
}

void AudioSource::pause() {
    // is_playing has already checked the generation, so voice_ can be used directly below.
    if (paused_ || !is_playing()) return;
    paused_ = true;
    world().system<AudioSystem>().backend().set_paused(voice_, true);
}

void AudioSource::resume() {
    if (!paused_) return;
    paused_ = false;
    // If the backend was replaced during the pause, only the flag is cleared.
    if (VoiceId v = live_voice()) world().system<AudioSystem>().backend().set_paused(v, false);
}

bool AudioSource::is_playing() const {
    VoiceId v = live_voice();
    return v != 0 && world().system<AudioSystem>().backend().is_playing(v);
}

void AudioSource::set_volume(float volume) {
    volume_ = clamp_volume(volume);
    // A clip that ends by itself leaves voice_ set, so v may be finished; by the backend contract
    // the call then does nothing audible.
    if (VoiceId v = live_voice()) world().system<AudioSystem>().backend().set_volume(v, volume_);
}

void AudioSource::set_pitch(float pitch) {
    if (!(pitch > 0)) {
        log::warning("AudioSource on '" + object().name() + "': pitch must be above 0, not " +
                     std::to_string(pitch));
        return;
    }
    pitch_ = pitch;
    if (VoiceId v = live_voice()) world().system<AudioSystem>().backend().set_pitch(v, pitch_);
}

void AudioSource::set_loop(bool loop) {
    loop_ = loop;
    if (VoiceId v = live_voice()) world().system<AudioSystem>().backend().set_loop(v, loop_);
}

// The backend has no call for changing a voice's blend, so a sounding voice keeps the one it
// started with until the next play.
void AudioSource::set_spatial_blend(float blend) {
    spatial_blend_ = blend < 0 ? 0 : (blend > 1 ? 1 : blend);
}

void AudioSource::late_update() {
    if (spatial_blend_ <= 0) return;
    if (VoiceId v = live_voice())
        world().system<AudioSystem>().backend().set_position(v, transform().position());
}

}  // namespace fr::audio
