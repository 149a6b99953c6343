#include "platform/audio/openal_backend.hpp"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cstdint>

#include "platform/audio/wav.hpp"
#include "platform/core/log.hpp"

namespace fr::audio {

struct OpenAlBackend::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT render = nullptr;
};

OpenAlBackend::OpenAlBackend() : device_(std::make_unique<Device>()) {
    voices_.reserve(k_pooled_voices);
}

OpenAlBackend::~OpenAlBackend() {
    if (!device_->context) {
        if (device_->device) alcCloseDevice(device_->device);
        return;
    }
    alcMakeContextCurrent(device_->context);
    for (Voice& v : voices_) {
        release(v);
        if (v.source) alDeleteSources(1, &v.source);
    }
    voices_.clear();
    for (auto& [clip, b] : buffers_)
        if (b) alDeleteBuffers(1, &b);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(device_->context);
    alcCloseDevice(device_->device);
}

bool OpenAlBackend::make_context(const int* attributes, std::string& error) {
    device_->context = alcCreateContext(device_->device, attributes);
    if (!device_->context || !alcMakeContextCurrent(device_->context)) {
        error = "OpenAL refused a context on the device";
        return false;
    }
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alListener3f(AL_POSITION, 0, 0, 0);
    alListenerf(AL_GAIN, 1.0f);
    // A few sources made now, waiting in the pool: the first sounds of a level make none.
    for (std::size_t i = 0; i < k_ready_voices; ++i)
        if (!add_voice()) break;
    warm_update_stock();
    return true;
}

void OpenAlBackend::warm_update_stock() {
    // Each change to a playing source (its start, a new position, gain or pitch) hands the mixer
    // an update record, which OpenAL takes from a stock it keeps per context and grows with a
    // malloc whenever more playing sources change at once than ever before; the mixer gives
    // them back. Playing every ready source at once here, on a moment of silence, with one
    // change more, grows the stock at load to what the pool can ask for in one frame, so a
    // level's first busy moment (the rolling ball's sound moving while pickups chime) takes no
    // allocation.
    const std::int16_t silence[64] = {};
    ALuint buffer = 0;
    alGetError();
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO16, silence, sizeof silence, 22050);
    if (alGetError() != AL_NO_ERROR) {
        if (buffer) alDeleteBuffers(1, &buffer);
        return;  // only a warm-up: sounds play as before, the first busy frame allocates
    }
    for (const Voice& v : voices_) {
        alSourcef(v.source, AL_GAIN, 0.0f);
        alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcePlay(v.source);
        alSource3f(v.source, AL_POSITION, 0, 0, 0);
    }
    for (const Voice& v : voices_) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);  // the pool's sources hold no clip yet (see preload)
    }
    alDeleteBuffers(1, &buffer);
    alGetError();
}

std::unique_ptr<OpenAlBackend> OpenAlBackend::open_default(std::string& error) {
    std::unique_ptr<OpenAlBackend> b(new OpenAlBackend());
    b->device_->device = alcOpenDevice(nullptr);
    if (!b->device_->device) {
        error = "no sound device";
        return nullptr;
    }
    if (!b->make_context(nullptr, error)) return nullptr;
    ALCint rate = 0;
    alcGetIntegerv(b->device_->device, ALC_FREQUENCY, 1, &rate);
    b->sample_rate_ = rate;
    return b;
}

std::unique_ptr<OpenAlBackend> OpenAlBackend::open_loopback(int sample_rate, std::string& error) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "this OpenAL has no loopback device (ALC_SOFT_loopback)";
        return nullptr;
    }
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !supported || !render) {
        error = "the loopback functions of OpenAL are missing";
        return nullptr;
    }
    std::unique_ptr<OpenAlBackend> b(new OpenAlBackend());
    b->device_->device = open(nullptr);
    if (!b->device_->device) {
        error = "OpenAL could not open its loopback device";
        return nullptr;
    }
    if (!supported(b->device_->device, sample_rate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        error = "the loopback device cannot render stereo float at " + std::to_string(sample_rate) + " Hz";
        return nullptr;
    }
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                            ALC_STEREO_SOFT,
                            ALC_FORMAT_TYPE_SOFT,
                            ALC_FLOAT_SOFT,
                            ALC_FREQUENCY,
                            sample_rate,
                            0};
    if (!b->make_context(attrs, error)) return nullptr;
    b->device_->render = render;
    b->loopback_ = true;
    b->sample_rate_ = sample_rate;
    return b;
}

std::vector<float> OpenAlBackend::render(int frames) {
    std::vector<float> out;
    if (!loopback_ || frames <= 0) return out;
    out.resize(static_cast<std::size_t>(frames) * 2);
    render_into(out.data(), frames);
    return out;
}

void OpenAlBackend::render_into(float* out, int frames) {
    if (!loopback_ || frames <= 0) return;
    device_->render(device_->device, out, frames);
}

std::string OpenAlBackend::device_name() const {
    const ALCchar* name = alcGetString(device_->device, ALC_DEVICE_SPECIFIER);
    return name ? name : "OpenAL";
}

unsigned OpenAlBackend::buffer_for(const std::string& clip) {
    if (auto it = buffers_.find(clip); it != buffers_.end()) return it->second;
    std::string error;
    ALuint buffer = 0;
    auto wav = load_wav(clip_file(clip), error);
    if (!wav) {
        log::error("audio: " + error);
    } else if (wav->info.frames == 0) {
        log::error("audio: " + clip + " holds no samples");
    } else {
        std::vector<std::int16_t> samples;
        const int channels = wav->info.channels;
        if (channels == 1 || channels == 2) {
            samples = std::move(wav->samples);
        } else {
            // OpenAL takes mono or stereo: mix other layouts down to mono.
            samples.resize(wav->info.frames);
            for (std::uint64_t f = 0; f < wav->info.frames; ++f) {
                int sum = 0;
                for (int c = 0; c < channels; ++c)
                    sum += wav->samples[f * static_cast<std::uint64_t>(channels) +
                                        static_cast<std::uint64_t>(c)];
                samples[f] = static_cast<std::int16_t>(sum / channels);
            }
        }
        alGenBuffers(1, &buffer);
        alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
                     static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)), wav->info.sample_rate);
        if (alGetError() != AL_NO_ERROR) {
            log::error("audio: OpenAL refused the samples of " + clip);
            alDeleteBuffers(1, &buffer);
            buffer = 0;
        }
    }
    buffers_.emplace(clip, buffer);
    return buffer;
}

void OpenAlBackend::preload(const std::string& clip) {
    if (clip.empty()) return;
    const unsigned buffer = buffer_for(clip);
    if (!buffer) return;
    // A source that never held a clip is given this one now, at load: giving a source a buffer
    // is when OpenAL allocates, and the clip's first play then finds its source ready.
    Voice* unused = nullptr;
    for (Voice& v : voices_) {
        if (v.buffer == buffer) return;
        if (v.id == 0 && v.buffer == 0 && !unused) unused = &v;
    }
    if (!unused) return;
    alSourcei(unused->source, AL_BUFFER, static_cast<ALint>(buffer));
    unused->buffer = buffer;
}

void OpenAlBackend::place(const Voice& v) const {
    const float blend = std::clamp(v.settings.spatial_blend, 0.0f, 1.0f);
    Vec3 rel = listener_rotation_.inverse() * (v.settings.position - listener_position_) * blend;
    alSource3f(v.source, AL_POSITION, rel.x, rel.y, -rel.z);
}

OpenAlBackend::Voice* OpenAlBackend::find(VoiceId id) {
    if (id == 0) return nullptr;
    for (Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

const OpenAlBackend::Voice* OpenAlBackend::find(VoiceId id) const {
    return const_cast<OpenAlBackend*>(this)->find(id);
}

std::size_t OpenAlBackend::voice_count() const {
    return static_cast<std::size_t>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.id != 0; }));
}

void OpenAlBackend::release(Voice& v) {
    // The source goes back to the pool silent, still holding its clip's buffer: OpenAL makes a
    // new buffer list each time a source is given a buffer, so the next voice of the same clip
    // (a coin after a coin) takes this source as it is.
    if (v.source) alSourceStop(v.source);
    v.id = 0;
}

OpenAlBackend::Voice* OpenAlBackend::take_voice(unsigned buffer) {
    // Best a source that holds this clip already; then one that never held any, so each clip
    // keeps sources of its own; a source holding another clip last.
    Voice* unused = nullptr;
    Voice* other = nullptr;
    for (Voice& v : voices_)
        if (v.id == 0) {
            if (v.buffer == buffer) return &v;
            if (v.buffer == 0 && !unused) unused = &v;
            if (!other) other = &v;
        }
    if (unused) return unused;
    return other ? other : add_voice();
}

OpenAlBackend::Voice* OpenAlBackend::add_voice() {
    Voice fresh;
    alGetError();
    alGenSources(1, &fresh.source);
    if (alGetError() != AL_NO_ERROR) return nullptr;
    // Room for an object's name and a clip's path, so the settings of later voices copy in place.
    fresh.settings.source.reserve(k_name_room);
    fresh.settings.clip.reserve(k_name_room);
    voices_.push_back(std::move(fresh));
    return &voices_.back();
}

void OpenAlBackend::begin_frame(std::uint64_t, double, float) {
    for (Voice& v : voices_)
        if (v.id != 0 && !is_playing(v.id)) release(v);
}

VoiceId OpenAlBackend::play(const VoiceSettings& s, VoiceId restart) {
    if (Voice* cut = find(restart)) release(*cut);
    const VoiceId id = next_++;
    const unsigned buffer = buffer_for(s.clip);
    if (!buffer) return id;  // never plays: reads as stopped
    Voice* taken = take_voice(buffer);
    if (!taken) {
        log::warning("audio: OpenAL has no free source for " + s.clip);
        return id;
    }
    Voice& v = *taken;
    v.id = id;
    v.settings = s;  // copied into the slot's strings: no allocation once they have grown
    // Every setting of a fresh voice is written, so nothing of the source's last voice lingers.
    alSourceRewind(v.source);  // back to the clip's start, as a source given its buffer anew
    if (v.buffer != buffer) {
        alSourcei(v.source, AL_BUFFER, static_cast<ALint>(buffer));
        v.buffer = buffer;
    }
    alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(v.source, AL_GAIN, std::clamp(s.volume, 0.0f, 1.0f));
    alSourcef(v.source, AL_PITCH, s.pitch > 0 ? s.pitch : 1.0f);
    alSourcei(v.source, AL_LOOPING, s.loop ? AL_TRUE : AL_FALSE);
    alSourcef(v.source, AL_REFERENCE_DISTANCE, 1.0f);
    alSourcef(v.source, AL_MAX_DISTANCE, 500.0f);
    place(v);
    alSourcePlay(v.source);
    return id;
}

void OpenAlBackend::stop(VoiceId voice, const VoiceSettings&) {
    if (Voice* v = find(voice)) release(*v);
}

bool OpenAlBackend::is_playing(VoiceId voice) const {
    const Voice* v = find(voice);
    if (!v || !v->source) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_INITIAL || state == AL_PAUSED;
}

void OpenAlBackend::set_volume(VoiceId voice, float volume) {
    if (Voice* v = find(voice)) {
        v->settings.volume = volume;
        alSourcef(v->source, AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
    }
}

void OpenAlBackend::set_pitch(VoiceId voice, float pitch) {
    if (Voice* v = find(voice); v && pitch > 0) {
        v->settings.pitch = pitch;
        alSourcef(v->source, AL_PITCH, pitch);
    }
}

void OpenAlBackend::set_paused(VoiceId voice, bool paused) {
    const Voice* v = find(voice);
    if (!v || !v->source) return;
    ALint state = AL_STOPPED;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    if (paused && state == AL_PLAYING) alSourcePause(v->source);
    if (!paused && state == AL_PAUSED) alSourcePlay(v->source);
}

void OpenAlBackend::set_loop(VoiceId voice, bool loop) {
    if (Voice* v = find(voice)) {
        v->settings.loop = loop;
        alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
}

void OpenAlBackend::set_position(VoiceId voice, Vec3 position) {
    if (Voice* v = find(voice)) {
        v->settings.position = position;
        place(*v);
    }
}

void OpenAlBackend::set_master_volume(float volume) {
    alListenerf(AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
}

void OpenAlBackend::set_listener(Vec3 position, Quat rotation) {
    listener_position_ = position;
    listener_rotation_ = rotation;
    for (const Voice& v : voices_)
        if (v.id != 0 && v.settings.spatial_blend > 0) place(v);
}

}  // namespace fr::audio
