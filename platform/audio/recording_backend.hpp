#pragma once
// RecordingBackend: the audio backend of headless runs and tests. It makes no sound; it keeps a
// list of every play, stop, volume/pitch/loop/pause change and master-volume change with the voice's
// settings, the frame number and the game time, and it tracks which voices are still playing.
//
// A non-looping voice ends when its clip's length has passed in real time (pitch speeds it up);
// the length comes from the WAV header of the file (assets dir + clip path). A clip whose file
// cannot be read is logged once as an error naming the file and has length 0: its voices end at
// the next frame. A looping voice plays until stopped.
// Stops are recorded whether or not the voice was still playing (`was_playing` says which), so a
// test sees every stop the game asked for.

#include <map>
#include <string>
#include <vector>

#include "platform/audio/audio_backend.hpp"

namespace fr::audio {

struct AudioRecord {
    enum class Kind { play, stop, volume, pitch, loop, master, pause };
    Kind kind = Kind::play;
    VoiceId voice = 0;         ///< 0 for master
    VoiceSettings settings;    ///< the voice's settings after this call (play: as started)
    float value = 0;           ///< volume / pitch / master value of a change; loop and pause as 0 or 1
    bool was_playing = false;  ///< stop: the voice was still playing
    VoiceId restarted = 0;     ///< play: the still-playing voice this play cut off, else 0
    std::uint64_t frame = 0;   ///< frame number at the call
    double time = 0;           ///< scaled game time at the call, seconds

    /// The clip's name (file name without folder and extension).
    std::string clip_name() const;
};

/// "play", "stop", "volume", "pitch", "loop", "master", "pause".
const char* kind_name(AudioRecord::Kind kind);

class RecordingBackend : public AudioBackend {
  public:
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

    const std::vector<AudioRecord>& records() const { return records_; }
    void clear() { records_.clear(); }
    /// The records of one kind, in order.
    std::vector<AudioRecord> records_of(AudioRecord::Kind kind) const;
    /// "play Fail_dialog", "stop Clock_Tick", … — one line per play and stop, in order.
    std::vector<std::string> play_stop_lines() const;
    /// Current settings of a voice that is still known (nullptr once ended or unknown).
    const VoiceSettings* voice(VoiceId id) const;
    float master_volume() const { return master_; }
    Vec3 listener_position() const { return listener_position_; }

  private:
    struct Voice {
        VoiceSettings settings;
        double length = 0;  // seconds at pitch 1
        double played = 0;  // seconds of clip played
        bool playing = true;
        bool paused = false;  // held: the clip position does not advance
    };
    double clip_length(const std::string& path);
    void record(AudioRecord::Kind kind, VoiceId id, const VoiceSettings& s, float value,
                bool was_playing = false);

    std::map<VoiceId, Voice> voices_;
    std::map<std::string, double> lengths_;
    std::vector<AudioRecord> records_;
    VoiceId next_ = 1;
    std::uint64_t frame_ = 0;
    double time_ = 0;
    float master_ = 1.0f;
    Vec3 listener_position_;
};

}  // namespace fr::audio
