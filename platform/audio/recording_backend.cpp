/*
 * Simulates voices without any output and logs the calls made on them. play() puts a voice in a
 * map, and begin_frame() advances its clip position by real time until the clip's length is
 * reached, when the voice is dropped. The setters look a voice up by id and change its stored
 * state; volume, pitch, loop and pause changes also append a record, while an id no longer in the
 * map is ignored. Records carry the frame and game time of the latest begin_frame(), so that call
 * has to come before the frame's other calls.
 */
#include "platform/audio/recording_backend.hpp"

#include <cmath>

#include "platform/audio/audio_clip.hpp"
#include "platform/audio/wav.hpp"
#include "platform/core/log.hpp"

namespace fr::audio {

std::string AudioRecord::clip_name() const {
    // The qualifier is needed: inside this member the bare name would find the member itself, not
    // the free function.
    return audio::clip_name(settings.clip);
}

const char* kind_name(AudioRecord::Kind kind) {
    switch (kind) {
        case AudioRecord::Kind::play:
            return "play";
        case AudioRecord::Kind::stop:
            return "stop";
        case AudioRecord::Kind::volume:
            return "volume";
        case AudioRecord::Kind::pitch:
            return "pitch";
        case AudioRecord::Kind::loop:
            return "loop";
        case AudioRecord::Kind::master:
            return "master";
        case AudioRecord::Kind::pause:
            return "pause";
    }
    return "?";
}

// Clip position grows by real seconds times the size of the pitch: 0.5 s at pitch 2 adds 1 s of
// clip. game_time is only stamped on records and has no part in when a clip ends.
void RecordingBackend::begin_frame(std::uint64_t frame, double game_time, float real_seconds) {
    frame_ = frame;
    time_ = game_time;
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        if (!v.paused)
            v.played += static_cast<double>(real_seconds) * std::fabs(static_cast<double>(v.settings.pitch));
        if (v.playing && !v.settings.loop && v.played >= v.length) v.playing = false;
        // Ended voices are forgotten; their ids read as not playing from now on.
        it = v.playing ? std::next(it) : voices_.erase(it);
    }
}

// Lengths are cached by path, failures included: an unreadable file is stored as 0, so its error
// is logged on the first request only. An empty path or one starting with "builtin:" gets 0 with
// no file read and no error.
double RecordingBackend::clip_length(const std::string& path) {
    if (auto it = lengths_.find(path); it != lengths_.end()) return it->second;
    double length = 0;
    if (!path.empty() && path.rfind("builtin:", 0) != 0) {
        std::string error;
        if (auto info = read_wav_info(clip_file(path), error))
            length = info->duration_seconds();
        else
            log::error("audio: " + error);
    }
    lengths_[path] = length;
    return length;
}

void RecordingBackend::record(AudioRecord::Kind kind, VoiceId id, const VoiceSettings& s, float value,
                              bool was_playing) {
    AudioRecord r;
    r.kind = kind;
    r.voice = id;
    r.settings = s;
    r.value = value;
    r.was_playing = was_playing;
    r.frame = frame_;
    r.time = time_;
    records_.push_back(std::move(r));
}

VoiceId RecordingBackend::play(const VoiceSettings& settings, VoiceId restart) {
    // Ids start at 1, so a restart of 0 matches no voice. A voice cut off here gets no stop record
    // of its own; its id goes into the play record instead.
    VoiceId cut = 0;
    if (auto old = voices_.find(restart); old != voices_.end()) {
        cut = old->second.playing ? restart : 0;
        voices_.erase(old);
    }
    VoiceId id = next_++;
    Voice v;
    v.settings = settings;
    v.length = clip_length(settings.clip);
    voices_.emplace(id, v);
    record(AudioRecord::Kind::play, id, settings, settings.volume);
    // record() has just appended the play, so back() is that entry.
    records_.back().restarted = cut;
    return id;
}

void RecordingBackend::stop(VoiceId id, const VoiceSettings& source) {
    auto it = voices_.find(id);
    bool was = it != voices_.end() && it->second.playing;
    // Copied before the erase below. A voice that has ended has no stored settings left, so the
    // caller's are used and the record can still name a clip.
    VoiceSettings s = it != voices_.end() ? it->second.settings : source;
    record(AudioRecord::Kind::stop, id, s, 0, was);
    if (it != voices_.end()) voices_.erase(it);
}

bool RecordingBackend::is_playing(VoiceId id) const {
    auto it = voices_.find(id);
    return it != voices_.end() && it->second.playing;
}

void RecordingBackend::set_volume(VoiceId id, float volume) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    it->second.settings.volume = volume;
    record(AudioRecord::Kind::volume, id, it->second.settings, volume);
}

void RecordingBackend::set_pitch(VoiceId id, float pitch) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    it->second.settings.pitch = pitch;
    record(AudioRecord::Kind::pitch, id, it->second.settings, pitch);
}

void RecordingBackend::set_loop(VoiceId id, bool loop) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    it->second.settings.loop = loop;
    record(AudioRecord::Kind::loop, id, it->second.settings, loop ? 1.0f : 0.0f);
}

void RecordingBackend::set_paused(VoiceId id, bool paused) {
    auto it = voices_.find(id);
    // Asking for the state a voice is already in adds no record.
    if (it == voices_.end() || it->second.paused == paused) return;
    it->second.paused = paused;
    record(AudioRecord::Kind::pause, id, it->second.settings, paused ? 1.0f : 0.0f);
}

void RecordingBackend::set_position(VoiceId id, Vec3 position) {
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    // Positions change every frame for moving sources; only the latest is kept, not recorded.
    it->second.settings.position = position;
}

void RecordingBackend::set_master_volume(float volume) {
    master_ = volume;
    record(AudioRecord::Kind::master, 0, VoiceSettings{}, volume);
}

void RecordingBackend::set_listener(Vec3 position, Quat) {
    listener_position_ = position;
}

std::vector<AudioRecord> RecordingBackend::records_of(AudioRecord::Kind kind) const {
    std::vector<AudioRecord> out;
    for (const auto& r : records_)
        if (r.kind == kind) out.push_back(r);
    return out;
}

std::vector<std::string> RecordingBackend::play_stop_lines() const {
    std::vector<std::string> out;
    for (const auto& r : records_)
        if (r.kind == AudioRecord::Kind::play || r.kind == AudioRecord::Kind::stop)
            out.push_back(std::string(kind_name(r.kind)) + " " + r.clip_name());
    return out;
}

const VoiceSettings* RecordingBackend::voice(VoiceId id) const {
    auto it = voices_.find(id);
    // Points into the map, so it is valid only until stop(), a restart or begin_frame() erases the
    // voice.
    return it == voices_.end() ? nullptr : &it->second.settings;
}

}  // namespace fr::audio
