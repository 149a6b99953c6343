#pragma once
// WAV files: the header facts (format, rate, length) and the decoded samples.
//
// Accepted: RIFF/WAVE with a "fmt " chunk of format 1 (integer PCM, 8, 16, 24 or 32 bits),
// 3 (32-bit float) or 0xFFFE (extensible, with one of those sub-formats), and a "data" chunk.
// Other chunks are skipped. A file that is not such a WAV is refused with a message naming the
// file and what is wrong; nothing throws. A data chunk shorter than its header claims (a cut-off
// file) is read as far as it goes, whole frames only.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fr::audio {

struct WavInfo {
    int channels = 0;
    int sample_rate = 0;  ///< frames per second
    int bits_per_sample = 0;
    bool is_float = false;
    std::uint64_t frames = 0;  ///< sample frames (one sample per channel each)
    double duration_seconds() const {
        return sample_rate > 0 ? static_cast<double>(frames) / sample_rate : 0.0;
    }
};

struct WavData {
    WavInfo info;
    /// Interleaved samples converted to 16-bit signed (what OpenAL takes everywhere).
    std::vector<std::int16_t> samples;
};

/// Reads the header only; nullopt with `error` set on a refused file.
std::optional<WavInfo> read_wav_info(const std::filesystem::path& file, std::string& error);
/// Reads and decodes the whole file; nullopt with `error` set on a refused file.
std::optional<WavData> load_wav(const std::filesystem::path& file, std::string& error);
/// Decodes WAV bytes held in memory; `label` names them in messages.
std::optional<WavData> decode_wav(const std::vector<std::uint8_t>& bytes, const std::string& label,
                                  bool header_only, std::string& error);

/// A mono 16-bit PCM WAV file of `frames` frames, for tools and tests (samples: a quiet tone).
std::vector<std::uint8_t> make_wav_bytes(int sample_rate, std::uint64_t frames);

}  // namespace fr::audio
