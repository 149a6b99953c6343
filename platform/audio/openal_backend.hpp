#pragma once
// OpenAlBackend: the audio backend that makes sound, on OpenAL Soft (the window build).
//
// Each voice is one OpenAL source playing its clip's buffer; a clip is decoded from its WAV file
// (wav.hpp) once and kept. Volumes are source gains, the master volume is the listener's gain,
// pitch is the source's pitch. Every source is placed relative to the listener (which OpenAL keeps
// at its origin): a 2D voice (spatial blend 0) sits on the listener, a 3D one (blend 1) at its
// position seen from the listener (our left-handed x right, y up, z forward become OpenAL's
// x, y, −z), and a blend between pulls it that far towards the listener. Distance attenuation is
// OpenAL's clamped inverse distance from 1 m, up to 500 m. Stereo clips are not placed (OpenAL
// places mono clips only). A finished non-looping voice's source is given back at the next frame.
// Voices are pooled: a source given back (stopped, finished, cut off by a restart) waits in the
// pool, still holding its clip's buffer, and the next play takes it (one holding the same clip
// first), with every setting of the new voice written afresh, so steady play makes no OpenAL
// sources and no heap allocations; the pool grows only while more voices sound at once than ever
// before (k_ready_voices are made when the device opens).
// A clip that cannot be read is reported once (naming the file); its voices read as not playing.
//
// preload() decodes a clip and gives it to a source that never held one, at load: OpenAL
// allocates when a source is given a buffer, so the clip's first play in the level does not.
// Devices: open_default() opens the system's sound device; where there is none (containers, CI)
// it fails, and the caller keeps the silent recording backend after one warning. open_loopback()
// opens OpenAL Soft's loopback device (ALC_SOFT_loopback): nothing reaches a speaker, and
// render() mixes the next frames into memory at once — how tests hear what was played.
// Main thread only; OpenAL's headers stay inside the .cpp.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_backend.hpp"

namespace fr::audio {

class OpenAlBackend : public AudioBackend {
  public:
    /// The system's default sound device; nullptr with `error` saying why.
    static std::unique_ptr<OpenAlBackend> open_default(std::string& error);
    /// The loopback device: stereo 32-bit float at `sample_rate`; nullptr with `error` set.
    static std::unique_ptr<OpenAlBackend> open_loopback(int sample_rate, std::string& error);
    ~OpenAlBackend() override;
    OpenAlBackend(const OpenAlBackend&) = delete;
    OpenAlBackend& operator=(const OpenAlBackend&) = delete;

    /// Loopback only: mixes the next `frames` frames; interleaved left, right samples in −1..1.
    std::vector<float> render(int frames);
    /// Loopback only: mixes the next `frames` frames into `out` (room for 2 × frames samples),
    /// allocating nothing: what a sound device's mixer does every few milliseconds. The mix also
    /// hands OpenAL's used source updates back to it, so a loopback device that is never mixed
    /// makes every later source change allocate.
    void render_into(float* out, int frames);
    bool is_loopback() const { return loopback_; }
    int sample_rate() const { return sample_rate_; }
    /// The device's name, for the start-up log line.
    std::string device_name() const;

    void begin_frame(std::uint64_t frame, double game_time, float real_seconds) override;
    VoiceId play(const VoiceSettings& settings, VoiceId restart) override;
    void stop(VoiceId voice, const VoiceSettings& source) override;
    bool is_playing(VoiceId voice) const override;
    void set_volume(VoiceId voice, float volume) override;
    void set_pitch(VoiceId voice, float pitch) override;
    void set_loop(VoiceId voice, bool loop) override;
    void set_paused(VoiceId voice, bool paused) override;
    void set_position(VoiceId voice, Vec3 position) override;
    void set_master_volume(float volume) override;
    void set_listener(Vec3 position, Quat rotation) override;
    /// Decodes the clip into its OpenAL buffer now (once per clip).
    void preload(const std::string& clip) override;

    /// Voices whose source is still held (playing, or finished this frame).
    std::size_t voice_count() const;
    /// OpenAL sources made so far: the pool, in use or waiting (never shrinks).
    std::size_t source_count() const { return voices_.size(); }
    /// Voice slots reserved up front, so the pool grows without allocating up to this many.
    static constexpr std::size_t k_pooled_voices = 32;
    /// Sources made when the device opens (the pool's first voices): the busiest levels sound
    /// ten at once (the music, a run of coin and fruit pickups, checkpoints), with room to spare.
    static constexpr std::size_t k_ready_voices = 16;
    /// Characters of room for a voice's object name and clip path.
    static constexpr std::size_t k_name_room = 64;

  private:
    struct Device;
    /// One pooled source; `id` is 0 while it waits in the pool.
    struct Voice {
        VoiceId id = 0;
        unsigned source = 0;
        unsigned buffer = 0;  ///< the clip's buffer the source holds (kept while it waits)
        VoiceSettings settings;
    };
    Voice* find(VoiceId id);
    const Voice* find(VoiceId id) const;
    /// A waiting voice of the pool (one that already holds `buffer` first, then one that never
    /// held a clip), or a new one when all are in use (nullptr: OpenAL has no more sources).
    Voice* take_voice(unsigned buffer);
    /// A new source for the pool (nullptr: OpenAL has no more sources).
    Voice* add_voice();
    /// Grows OpenAL's own stock of source updates to what the ready voices can use at once.
    void warm_update_stock();
    OpenAlBackend();
    bool make_context(const int* attributes, std::string& error);
    unsigned buffer_for(const std::string& clip);
    void place(const Voice& v) const;
    void release(Voice& v);

    std::unique_ptr<Device> device_;
    bool loopback_ = false;
    int sample_rate_ = 0;
    std::vector<Voice> voices_;                             // the pool, in the order the sources were made
    std::map<std::string, unsigned, std::less<>> buffers_;  // 0: the clip could not be read
    VoiceId next_ = 1;
    Vec3 listener_position_;
    Quat listener_rotation_;
};

}  // namespace fr::audio
