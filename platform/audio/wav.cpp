/*
 * Reads WAV data into 16-bit samples and can also build a small test tone. One chunk walk does the
 * parsing for decode_wav(), read_wav_info() and load_wav(); they differ in the function they pass
 * it to fetch bytes, from memory or by seeking in a file. The walk needs the format chunk before
 * the data chunk, because the format gives the frame size, and it returns at the first data chunk.
 * Failures come back as an empty optional, with the error text starting with the file or label.
 */
#include "platform/audio/wav.hpp"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>

#include "platform/core/file_read.hpp"

namespace fr::audio {
namespace {

// Built byte by byte, lowest first, so neither the host's byte order nor the alignment of p
// matters: 44 AC 00 00 gives 44100.
std::uint32_t u32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t u16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Brings one sample of any accepted format to 16 bits. The caller must have checked bits and
// is_float, since they decide how many bytes are read at p.
std::int16_t to_16(const std::uint8_t* p, int bits, bool is_float) {
    if (is_float) {
        float f;
        std::memcpy(&f, p, 4);
        // A NaN or infinity becomes silence, and the clamp keeps the product within 16 bits: 1.5
        // gives 32767 and -1 gives -32767.
        if (!std::isfinite(f)) f = 0;
        f = f < -1 ? -1 : (f > 1 ? 1 : f);
        return static_cast<std::int16_t>(std::lround(f * 32767.0f));
    }
    switch (bits) {
        case 8:
            // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255
            // becomes 32512.
            return static_cast<std::int16_t>((static_cast<int>(p[0]) - 128) << 8);
        case 16:
            return static_cast<std::int16_t>(u16(p));
        case 24:
            // Keeps the top two of the three bytes; the lowest byte is dropped without rounding.
            // The 32-bit case below does the same with its top two of four.
            return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[1] | p[2] << 8));
        default:
            return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[2] | p[3] << 8));
    }
}

}  // namespace

/// The chunk walk over a WAV of `n` bytes. `at(pos, len)` gives the `len` bytes at `pos` (always
/// within the `n`), or null when they cannot be read; a header-only walk asks only for the RIFF
/// header, the chunk headers and the "fmt " chunk, so a file need not be read whole for it.
template <class ByteAt>
std::optional<WavData> walk_wav(std::size_t n, ByteAt&& at, const std::string& label, bool header_only,
                                std::string& error) {
    auto fail = [&](const std::string& what) -> std::optional<WavData> {
        error = label + ": " + what;
        return std::nullopt;
    };
    // Fewer than 12 bytes are never asked for, so a null head with n of at least 12 can only mean
    // a failed read. That keeps the two error messages apart.
    const std::uint8_t* head = n < 12 ? nullptr : at(0, 12);
    if (n >= 12 && !head) return fail("cannot read the file");
    if (n < 12 || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0)
        return fail("not a WAV file (expected a RIFF/WAVE header)");
    WavData out;
    bool have_fmt = false;
    std::size_t pos = 12;
    // Fewer than 8 bytes left cannot hold a chunk header, so such a tail ends the walk.
    while (pos + 8 <= n) {
        const std::uint8_t* chunk = at(pos, 8);
        if (!chunk) return fail("cannot read the file");
        // Taken out of the chunk header before at() is called again, because a fetch may reuse the
        // memory behind the earlier pointer.
        std::uint64_t size = u32(chunk + 4);
        std::size_t body = pos + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || body + 16 > n) return fail("the \"fmt \" chunk is too short");
            // The extensible form keeps its real format code at offset 24, so 26 bytes are needed.
            // If they are not there, the code stays 0xFFFE and is refused below.
            const bool extensible_fits = size >= 40 && body + 26 <= n;
            const std::uint8_t* b = at(body, extensible_fits ? 26 : 16);
            if (!b) return fail("cannot read the file");
            int format = u16(b);
            out.info.channels = u16(b + 2);
            out.info.sample_rate = static_cast<int>(u32(b + 4));
            out.info.bits_per_sample = u16(b + 14);
            if (format == 0xFFFE && extensible_fits) format = u16(b + 24);
            if (format != 1 && format != 3)
                return fail("unsupported sample format " + std::to_string(format) +
                            " (PCM or 32-bit float only)");
            out.info.is_float = format == 3;
            int bits = out.info.bits_per_sample;
            if (out.info.is_float ? bits != 32 : (bits != 8 && bits != 16 && bits != 24 && bits != 32))
                return fail("unsupported sample size of " + std::to_string(bits) + " bits");
            if (out.info.channels < 1) return fail("no channels");
            if (out.info.sample_rate < 1) return fail("sample rate of 0");
            have_fmt = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!have_fmt) return fail("the \"data\" chunk comes before the \"fmt \" chunk");
            // Cannot be 0: the format checks above let through at least one channel and at least 8
            // bits.
            const std::size_t frame_bytes = static_cast<std::size_t>(out.info.channels) *
                                            static_cast<std::size_t>(out.info.bits_per_sample / 8);
            // A chunk may claim more bytes than the file has, so the smaller number counts. The
            // division then drops a partial frame: 10 bytes of 16-bit stereo, at 4 bytes a frame,
            // give 2 frames.
            std::uint64_t available = n - body < size ? n - body : size;
            out.info.frames = available / frame_bytes;
            if (!header_only) {
                const std::size_t count =
                    static_cast<std::size_t>(out.info.frames) * static_cast<std::size_t>(out.info.channels);
                const int step = out.info.bits_per_sample / 8;
                // With no whole frame nothing is fetched, and an empty clip is a success with no
                // samples, not a read error.
                const std::uint8_t* samples =
                    count ? at(body, count * static_cast<std::size_t>(step)) : nullptr;
                if (count && !samples) return fail("cannot read the file");
                out.samples.resize(count);
                for (std::size_t i = 0; i < count; ++i)
                    out.samples[i] = to_16(samples + i * static_cast<std::size_t>(step),
                                           out.info.bits_per_sample, out.info.is_float);
            }
            return out;
        }
        // A chunk with its header at 12 and a size of 5 has its body at 20, so the next header is
        // at 26.
        pos = body + static_cast<std::size_t>(size) + (size & 1);  // chunks are padded to even sizes
    }
    return fail(have_fmt ? "no \"data\" chunk" : "no \"fmt \" chunk");
}

std::optional<WavData> decode_wav(const std::vector<std::uint8_t>& bytes, const std::string& label,
                                  bool header_only, std::string& error) {
    // The fetch hands out pointers straight into the caller's bytes and ignores the length,
    // relying on the walk to stay within the size it was given.
    const std::uint8_t* b = bytes.data();
    return walk_wav(
        bytes.size(), [b](std::size_t pos, std::size_t) { return b + pos; }, label, header_only, error);
}

std::optional<WavInfo> read_wav_info(const std::filesystem::path& file, std::string& error) {
    // Only the header is read: a player asking for a clip's length (the silent backend does, for
    // every clip it plays) must not hold a whole song in memory for it.
    if (!check_input_file(file, error)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (!in || ec) {
        error = file.string() + ": cannot open: " + (ec ? ec.message() : std::string(std::strerror(errno)));
        return std::nullopt;
    }
    // One buffer serves every fetch, so each call to at() invalidates the pointer from the call
    // before.
    std::vector<std::uint8_t> piece;
    auto at = [&](std::size_t pos, std::size_t len) -> const std::uint8_t* {
        piece.resize(len);
        in.seekg(static_cast<std::streamoff>(pos));
        in.read(reinterpret_cast<char*>(piece.data()), static_cast<std::streamsize>(len));
        // A short read counts as a failure, so the walk never sees a partly filled buffer.
        return in && static_cast<std::size_t>(in.gcount()) == len ? piece.data() : nullptr;
    };
    auto data = walk_wav(static_cast<std::size_t>(size), at, file.string(), true, error);
    if (!data) return std::nullopt;
    return data->info;
}

std::optional<WavData> load_wav(const std::filesystem::path& file, std::string& error) {
    auto text = read_input_file(file, error);
    if (!text) return std::nullopt;
    const auto* b = reinterpret_cast<const std::uint8_t*>(text->data());
    return walk_wav(
        text->size(), [b](std::size_t pos, std::size_t) { return b + pos; }, file.string(), false, error);
}

// Builds a mono 16-bit file holding a 440 Hz sine with a peak of 3000.
std::vector<std::uint8_t> make_wav_bytes(int sample_rate, std::uint64_t frames) {
    std::vector<std::uint8_t> out;
    const auto data_bytes = static_cast<std::uint32_t>(frames * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36. With 100 frames that is 200 data bytes, a RIFF size of 236 and
    // 244 bytes in all.
    put32(out, 36 + data_bytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, static_cast<std::uint32_t>(sample_rate));
    // Bytes per second: one channel of 2 bytes per frame. The next two fields are the bytes per
    // frame and the bits per sample.
    put32(out, static_cast<std::uint32_t>(sample_rate * 2));
    put16(out, 2);
    put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(out, data_bytes);
    for (std::uint64_t i = 0; i < frames; ++i) {
        double s = std::sin(static_cast<double>(i) * 2.0 * 3.14159265358979 * 440.0 / sample_rate) * 3000.0;
        put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(s))));
    }
    return out;
}

}  // namespace fr::audio
