#pragma once
// AudioBackend: the contract between the audio module and what makes sound.
//
// The AudioSystem (audio_system.hpp) owns one backend per World and is its only caller; game code
// talks to AudioSource components and the AudioSystem, never to a backend. Two backends exist:
//  - RecordingBackend (recording_backend.hpp): makes no sound and lists every call with its
//    settings, frame and game time; the default, used by headless runs and tests;
//  - the OpenAL backend (window build), which plays the clips.
//
// Contract, for every backend:
//  - play() starts a new voice from the clip's first sample and returns its id (never 0). A clip
//    that cannot be played still gets an id; the voice then reads as not playing.
//  - A voice plays until stop(), or until its clip ends when it does not loop. Ids are never
//    reused; calls with an unknown or finished id do nothing audible. stop() also names the
//    source that asks (its settings), so a stop of a source that never played (id 0) can be
//    recorded.
//  - The audible volume of a voice is its volume × the master volume, each 0..1 (the AudioSystem
//    clamps). Pitch multiplies the playback speed (1 = as recorded; the AudioSystem passes > 0).
//  - spatial_blend 0 plays the voice flat (2D); 1 places it at `position` relative to the
//    listener (set_listener, once per frame); values between blend the two.
//  - begin_frame() comes once per frame, before any other call of that frame, with the frame
//    number, the scaled game time (seconds) and the real frame time (seconds). Sound runs in
//    real time: a time scale of 0 does not pause voices.
//  - set_paused(voice, true) holds a voice where it is: it makes no sound, its clip position does
//    not advance and it does not end, and it still reads as playing; set_paused(voice, false)
//    goes on from the same position. Pausing a paused voice (or resuming a running one) does
//    nothing.
//  - Clip paths are relative to the run's assets folder (clip_file): the AudioSystem tells the
//    backend its world's run context when it installs it; a backend on its own reads "assets".
// Backends run on the main thread only.

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/math/quat.hpp"
#include "platform/math/vec.hpp"

namespace fr {
class RunContext;
}

namespace fr::audio {

using VoiceId = std::uint64_t;

/// Everything a voice is started with.
struct VoiceSettings {
    std::string source;   ///< name of the source's scene object ("" for a one-shot at a point)
    std::string clip;     ///< asset path of the clip
    float volume = 1.0f;  ///< 0..1
    float pitch = 1.0f;   ///< > 0
    bool loop = false;
    float spatial_blend = 0.0f;  ///< 0 = 2D, 1 = 3D at `position`
    Vec3 position;
};

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    virtual void begin_frame(std::uint64_t frame, double game_time, float real_seconds) = 0;
    virtual VoiceId play(const VoiceSettings& settings, VoiceId restart) = 0;
    virtual void stop(VoiceId voice, const VoiceSettings& source) = 0;
    virtual bool is_playing(VoiceId voice) const = 0;
    virtual void set_volume(VoiceId voice, float volume) = 0;
    virtual void set_pitch(VoiceId voice, float pitch) = 0;
    virtual void set_loop(VoiceId voice, bool loop) = 0;
    virtual void set_paused(VoiceId voice, bool paused) = 0;
    virtual void set_position(VoiceId voice, Vec3 position) = 0;
    virtual void set_master_volume(float volume) = 0;
    virtual void set_listener(Vec3 position, Quat rotation) = 0;
    /// Readies a clip ahead of its first play (a backend that decodes clips does it now, so the
    /// first play in a level reads no file); does nothing by default.
    virtual void preload(const std::string& /*clip*/) {}

    /// The run whose assets folder clip paths are relative to (nullptr: the folder "assets").
    void set_run(const RunContext* run) { run_ = run; }
    /// The file of a clip path: <assets folder>/<clip>.
    std::filesystem::path clip_file(const std::string& clip) const;

  private:
    const RunContext* run_ = nullptr;
};

}  // namespace fr::audio
