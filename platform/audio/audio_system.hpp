#pragma once
// AudioSystem: the audio module's part of a World — the backend, the master volume, one-shot
// clips at a position, the listener, and the trace of what played.
//
// Reach it with world.system<audio::AudioSystem>() (made on first use; AudioSource makes it when
// woken). It starts with a RecordingBackend; the window build installs the OpenAL backend with
// set_backend() before the first scene loads. The World, and so the master volume, lives across
// scene loads.
//
// Frame hooks: frame_start tells the backend the frame (number, scaled game time, real frame
// time); after_late_update hands it the listener's pose: the first running AudioListener
// (audio_listener.hpp); without one the listener stays where it was last (the origin at first).
//
// Trace (kind "audio"): "play <clip name>" for every voice started, "stop <clip name>" for every
// stop the game asks of a source (also when it had already ended), "master <volume>" for every
// master volume change. Clip name: file name without folder and extension.
// Starting and stopping voices allocates nothing once the backend's voice pool has grown (the
// trace lines are only built while the audio trace is on).

#include <memory>
#include <vector>

#include "platform/audio/audio_backend.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/core/world_system.hpp"

namespace fr {
class World;
class RunContext;
}  // namespace fr

namespace fr::audio {

class RecordingBackend;
class AudioListener;

class AudioSystem : public WorldSystem {
  public:
    explicit AudioSystem(World& world);
    ~AudioSystem() override;

    AudioBackend& backend() { return *backend_; }
    /// The backend when it is the recording one (headless runs, tests), else nullptr.
    RecordingBackend* recording();
    /// Replaces the backend. Voices of the old one are dropped (their sources read as stopped);
    /// the master volume carries over.
    void set_backend(std::unique_ptr<AudioBackend> backend);

    /// Master volume of the whole output, 0..1 (values outside are clamped; NaN counts as 0).
    /// Starts at 1, the platform's full volume.
    float master_volume() const { return master_; }
    void set_master_volume(float volume);

    /// A one-shot voice of `clip` placed in 3D at `position` (it follows nothing and ends with
    /// its clip). Returns its id, 0 for an empty clip.
    VoiceId play_clip_at_point(const ClipAsset& clip, Vec3 position, float volume = 1.0f);
    /// Readies a clip for its first play (AudioSource does it when woken; components that play
    /// one-shot clips may do it when they wake). The OpenAL backend decodes it now, and a
    /// one-shot of a readied clip then starts without allocating.
    void preload(const ClipAsset& clip);

    // --- used by AudioSource ------------------------------------------------------------------
    /// Starts a voice (cutting off `restart` if it still plays) and traces the play.
    VoiceId start_voice(const VoiceSettings& settings, VoiceId restart = 0);
    /// Stops a voice (0 = a source that is silent) for the source described by `source`; the
    /// stop is recorded and traced whether or not anything was playing.
    void stop_voice(VoiceId voice, const VoiceSettings& source);
    /// Changes when the backend is replaced: a source's voice id of an older generation is void.
    std::uint64_t backend_generation() const { return generation_; }

    /// Kept by AudioListener's enable and disable hooks.
    void listener_enabled(AudioListener& listener, bool enabled);

    void frame_start(World& world) override;
    void after_late_update(World& world) override;

  private:
    const RunContext& run_;  // the backend's clip paths are relative to its assets folder
    std::unique_ptr<AudioBackend> backend_;
    float master_ = 1.0f;
    std::uint64_t generation_ = 1;
    std::vector<AudioListener*> listeners_;  // running listeners, in enable order
    VoiceSettings one_shot_;                 // reused by play_clip_at_point
};

/// Clamps a volume to 0..1 (NaN → 0).
float clamp_volume(float v);

}  // namespace fr::audio
