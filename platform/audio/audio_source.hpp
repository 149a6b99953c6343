#pragma once
// AudioSource: a component that plays one clip at a time with its own volume, pitch and loop.
//
// Level data: "clip" (a sound asset path), "volume" 0..1 (1), "pitch" (1, > 0), "loop" (false),
// "playOnAwake" (false: the source plays when enabled), "spatialBlend" 0 = 2D .. 1 = 3D at the
// object's position (0). Level data may call "Play" and "Stop".
//
// play() starts the clip from its beginning, cutting off what this source was playing (a restart,
// recorded as one play). stop() ends it; every stop is recorded and traced, even when the source
// was already silent. Volume, pitch and loop changes apply to the voice that is playing. A source
// that is not running (disabled, or its object inactive) refuses to play, with a warning naming
// it; a source that stops running while it sounds is stopped (recorded and traced like stop()).
// pause() holds the playing voice where it is (silent, the clip position kept, still reading as
// playing); resume() goes on from there. play() and stop() end a pause. Pausing a silent source
// does nothing.
// A 3D source's voice follows its object each frame (late update).
// Sound runs in real time: pausing the game (time scale 0) does not pause sources.
// Waking readies the clip (AudioSystem::preload), so its first play reads no file.

#include "platform/audio/audio_backend.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/core/component.hpp"
#include "platform/core/type_info.hpp"

namespace fr::audio {

class AudioSystem;

class AudioSource : public Component {
  public:
    static void describe(TypeInfo<AudioSource>& t);

    /// Plays the clip from its start (see the header manual).
    void play();
    void stop();
    bool is_playing() const;
    /// Holds the playing voice at its position (see the header manual).
    void pause();
    /// Goes on from where pause() held the voice.
    void resume();
    /// A voice is held by pause().
    bool is_paused() const { return paused_ && is_playing(); }

    const ClipAsset& clip() const { return clip_; }
    /// Takes effect at the next play().
    void set_clip(ClipAsset clip) { clip_ = std::move(clip); }
    float volume() const { return volume_; }
    /// 0..1, clamped; applies to the playing voice at once.
    void set_volume(float volume);
    float pitch() const { return pitch_; }
    /// Playback speed factor; values ≤ 0 (or NaN) are refused with a warning and keep the pitch.
    void set_pitch(float pitch);
    bool loop() const { return loop_; }
    void set_loop(bool loop);
    bool play_on_awake() const { return play_on_awake_; }
    float spatial_blend() const { return spatial_blend_; }
    void set_spatial_blend(float blend);

    void wake() override;
    void on_enable() override;
    void on_disable() override;
    void late_update() override;
    void validate() override;

  private:
    /// The settings a voice of this source starts with (kept in settings_).
    const VoiceSettings& settings() const;
    /// The voice when it still belongs to the current backend, else 0.
    VoiceId live_voice() const;

    ClipAsset clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool play_on_awake_ = false;
    float spatial_blend_ = 0.0f;

    VoiceId voice_ = 0;
    bool paused_ = false;
    std::uint64_t generation_ = 0;
    mutable VoiceSettings settings_;
};

}  // namespace fr::audio
