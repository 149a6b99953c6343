// WAV reading: the header facts, decoding to 16-bit, and the refusals with their messages.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/audio/wav.hpp"

using namespace fr::audio;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Bytes go out lowest first, the little-endian order of WAV numbers: 8000 is 0x1F40 and becomes 40
// 1F 00 00.
void put32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put16(Bytes& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Takes exactly four bytes from the literal, so a three-letter one also gives its terminating
// zero; make() uses that for a padding byte.
void tag(Bytes& b, const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(t[i]));
}
void append(Bytes& to, const Bytes& from) {
    for (std::uint8_t x : from) to.push_back(x);
}

/// A WAV with the given format fields and data bytes; `claimed` overrides the data chunk size.
Bytes make(int format, int channels, int rate, int bits, const Bytes& data, long claimed = -1,
           bool fmt_first = true) {
    // The format fields are collected on their own so that the chunk header can state their size,
    // 16 bytes.
    Bytes fmt;
    put16(fmt, static_cast<std::uint16_t>(format));
    put16(fmt, static_cast<std::uint16_t>(channels));
    put32(fmt, static_cast<std::uint32_t>(rate));
    // Bytes per second. Multiplying before the division keeps sample sizes that are not whole
    // bytes meaningful: 8000 × 1 × 12 / 8 is 12000, while 12 / 8 first would give 8000.
    put32(fmt, static_cast<std::uint32_t>(rate * channels * bits / 8));
    put16(fmt, static_cast<std::uint16_t>(channels * bits / 8));
    put16(fmt, static_cast<std::uint16_t>(bits));
    Bytes body;
    tag(body, "WAVE");
    Bytes fmt_chunk, data_chunk;
    tag(fmt_chunk, "fmt ");
    put32(fmt_chunk, static_cast<std::uint32_t>(fmt.size()));
    append(fmt_chunk, fmt);
    tag(data_chunk, "data");
    // Only the size field follows `claimed`; the bytes appended below stay as given, so a large
    // claim imitates a file that was cut off.
    put32(data_chunk, static_cast<std::uint32_t>(claimed >= 0 ? claimed : static_cast<long>(data.size())));
    append(data_chunk, data);
    // An unknown chunk first, with an odd size: it must be skipped with its padding byte.
    tag(body, "LIST");
    // The size counts the three bytes without the padding. The whole chunk takes 8 + 4 = 12 bytes,
    // and a reader that trusted the 3 alone would look for the next chunk one byte early.
    put32(body, 3);
    tag(body, "abc");  // three bytes and the padding byte
    const Bytes& first = fmt_first ? fmt_chunk : data_chunk;
    const Bytes& second = fmt_first ? data_chunk : fmt_chunk;
    append(body, first);
    append(body, second);
    Bytes out;
    tag(out, "RIFF");
    // Counts everything after this field, "WAVE" included, and always the bytes really present,
    // even when `claimed` says otherwise.
    put32(out, static_cast<std::uint32_t>(body.size()));
    append(out, body);
    return out;
}

}  // namespace

TEST(Wav, HeaderFactsOfTheAcceptedFormats) {
    struct Case {
        const char* what;
        int format, channels, rate, bits;
        std::size_t data_bytes;
        std::uint64_t frames;
    };
    // Frames are the data bytes divided by channels × bytes per sample: 4410 / (2 × 1) = 2205, 300
    // / (1 × 3) = 100, 800 / (2 × 4) = 100. In the last row 10 / 4 leaves two bytes over, which
    // count for nothing.
    const Case cases[] = {
        {"16-bit mono", 1, 1, 8000, 16, 1600, 800},
        {"8-bit stereo", 1, 2, 22050, 8, 4410, 2205},
        {"24-bit mono", 1, 1, 48000, 24, 300, 100},
        {"32-bit float stereo", 3, 2, 44100, 32, 800, 100},
        {"a half frame at the end is dropped", 1, 2, 8000, 16, 10, 2},
    };
    for (const Case& c : cases) {
        std::string error;
        // The `true` asks for the header alone: the facts are filled in, yet no samples come back.
        auto data = decode_wav(make(c.format, c.channels, c.rate, c.bits, Bytes(c.data_bytes, 0)), "t.wav",
                               true, error);
        ASSERT_TRUE(data) << c.what << ": " << error;
        EXPECT_EQ(data->info.channels, c.channels) << c.what;
        EXPECT_EQ(data->info.sample_rate, c.rate) << c.what;
        EXPECT_EQ(data->info.frames, c.frames) << c.what;
        EXPECT_EQ(data->info.is_float, c.format == 3) << c.what;
        EXPECT_TRUE(data->samples.empty()) << c.what << ": header only";
    }
    std::string error;
    auto tone = decode_wav(make_wav_bytes(8000, 4000), "tone.wav", true, error);
    ASSERT_TRUE(tone) << error;
    // 4000 / 8000 is 0.5, which a double holds exactly.
    EXPECT_DOUBLE_EQ(tone->info.duration_seconds(), 0.5);
}

TEST(Wav, DecodesEverySampleSizeTo16Bits) {
    std::string error;
    auto u8 = decode_wav(make(1, 1, 8000, 8, {0, 128, 255}), "u8", false, error);
    ASSERT_TRUE(u8) << error;
    // 8-bit samples are unsigned with silence at 128, so each is moved down by 128 and then scaled
    // by 256: 0 gives -32768 and 255 gives 127 × 256 = 32512.
    EXPECT_EQ(u8->samples, (std::vector<std::int16_t>{-32768, 0, 127 << 8}));

    // Each sample is three bytes, lowest first: 00 34 12 is 0x123400, whose upper 16 bits are
    // 0x1234, and 00 00 80 is the most negative value. The lowest byte is zero in both, so
    // rounding plays no part.
    auto s24 = decode_wav(make(1, 1, 8000, 24, {0x00, 0x34, 0x12, 0x00, 0x00, 0x80}), "s24", false, error);
    ASSERT_TRUE(s24) << error;
    EXPECT_EQ(s24->samples, (std::vector<std::int16_t>{0x1234, -32768}));

    Bytes floats(12);
    const float values[3] = {1.0f, -0.5f, 3.0f};  // 3.0 is clipped
    // The floats are copied in the host's own byte order, which has to be little-endian to match
    // the file format.
    std::memcpy(floats.data(), values, sizeof values);
    auto f32 = decode_wav(make(3, 1, 8000, 32, floats), "f32", false, error);
    ASSERT_TRUE(f32) << error;
    // Full scale 1.0 must land on 32767, since 32768 does not fit in 16 bits and would wrap to a
    // negative sample.
    EXPECT_EQ(f32->samples, (std::vector<std::int16_t>{32767, -16384, 32767}));
}

TEST(Wav, ACutOffFileIsReadAsFarAsItGoes) {
    std::string error;
    // The chunk claims 100000 bytes but 100 are there. The frame count has to come from what is
    // present, 100 / 2 = 50, and agree with the samples returned.
    auto data = decode_wav(make(1, 1, 8000, 16, Bytes(100, 0), 100000), "cut.wav", false, error);
    ASSERT_TRUE(data) << error;
    EXPECT_EQ(data->info.frames, 50u);
    EXPECT_EQ(data->samples.size(), 50u);
}

TEST(Wav, RefusalsNameTheFileAndTheFault) {
    Bytes not_riff = make(1, 1, 8000, 16, Bytes(4, 0));
    // One changed byte leaves the rest of the header valid, so the signature is the only possible
    // reason for the refusal.
    not_riff[0] = 'X';
    struct Case {
        Bytes bytes;
        const char* message;
    };
    // Some rows also fix the order of the checks. Format 2 comes with 4-bit samples, and the
    // message must name the format, not the size. The allowed sizes depend on the format too: 16
    // bits are fine for PCM but refused for float.
    const Case cases[] = {
        {not_riff, "bad.wav: not a WAV file (expected a RIFF/WAVE header)"},
        {Bytes{'R', 'I', 'F'}, "bad.wav: not a WAV file (expected a RIFF/WAVE header)"},
        {make(2, 1, 8000, 4, Bytes(4, 0)), "bad.wav: unsupported sample format 2 (PCM or 32-bit float only)"},
        {make(1, 1, 8000, 12, Bytes(4, 0)), "bad.wav: unsupported sample size of 12 bits"},
        {make(3, 1, 8000, 16, Bytes(4, 0)), "bad.wav: unsupported sample size of 16 bits"},
        {make(1, 0, 8000, 16, Bytes(4, 0)), "bad.wav: no channels"},
        {make(1, 1, 0, 16, Bytes(4, 0)), "bad.wav: sample rate of 0"},
        {make(1, 1, 8000, 16, Bytes(4, 0), -1, false),
         "bad.wav: the \"data\" chunk comes before the \"fmt \" chunk"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(decode_wav(c.bytes, "bad.wav", false, error));
        // The whole text is compared, so rewording a message or dropping the file name in front of
        // it fails here.
        EXPECT_EQ(error, c.message);
    }
    std::string error;
    EXPECT_FALSE(read_wav_info("/nonexistent/dir/x.wav", error));
    EXPECT_EQ(error, "/nonexistent/dir/x.wav: cannot open: No such file or directory");
    // The kind of file has to be checked before any reading, or this call would not return.
    // `error` still holds the previous refusal, so the comparison below also shows that the text
    // is replaced, not appended to.
    EXPECT_FALSE(read_wav_info("/dev/zero", error));  // never read: it has no end
    EXPECT_EQ(error, "/dev/zero: is not a regular file (a character device)");
}

TEST(Wav, HeaderFromAFileMatchesTheWholeFileDecoded) {
    // read_wav_info walks the file's chunks without reading it whole: for every shape of file it
    // must say what decoding all of its bytes says (the facts, or the same refusal).
    Bytes extensible = make(0xFFFE, 1, 8000, 16, Bytes(40, 0));
    Bytes not_riff = make(1, 1, 8000, 16, Bytes(4, 0));
    not_riff[0] = 'X';
    Bytes no_data = make(1, 1, 8000, 16, Bytes(4, 0));
    // make() gives 60 bytes here: 12 of RIFF header, 12 of "LIST", 24 of "fmt " and 12 of "data".
    // Taking off the last 12 ends the file cleanly after "fmt ".
    no_data.resize(no_data.size() - 12);  // the data chunk's header and bytes cut away
    Bytes short_fmt = make(1, 1, 8000, 16, Bytes(4, 0));
    // The "fmt " chunk starts at byte 24, so 30 bytes keep its tag and only two of the four bytes
    // of its size.
    short_fmt.resize(30);  // the file ends inside the "fmt " chunk
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"16-bit mono after an odd-sized chunk", make(1, 1, 8000, 16, Bytes(1600, 0))},
        {"32-bit float stereo", make(3, 2, 44100, 32, Bytes(800, 0))},
        {"a data chunk longer than the file", make(1, 1, 8000, 16, Bytes(100, 0), 100000)},
        {"a tone", make_wav_bytes(8000, 4000)},
        {"an extensible header that is too short for its sub-format", extensible},
        {"not RIFF", not_riff},
        {"three bytes", Bytes{'R', 'I', 'F'}},
        {"an empty file", Bytes{}},
        {"no data chunk", no_data},
        {"a cut-off fmt chunk", short_fmt},
        {"data before fmt", make(1, 1, 8000, 16, Bytes(4, 0), -1, false)},
        {"12-bit samples", make(1, 1, 8000, 12, Bytes(4, 0))},
    };
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    int index = 0;
    for (const Case& c : cases) {
        const std::filesystem::path file = dir / ("clip" + std::to_string(index++) + ".wav");
        {
            // The inner block closes the stream, which flushes the bytes to disk before
            // read_wav_info opens the file.
            std::ofstream out(file, std::ios::binary);
            out.write(reinterpret_cast<const char*>(c.bytes.data()),
                      static_cast<std::streamsize>(c.bytes.size()));
        }
        std::string whole_error, header_error;
        // The path is passed as the name so that both refusals begin with the same text and can be
        // compared whole.
        auto whole = decode_wav(c.bytes, file.string(), true, whole_error);
        auto header = read_wav_info(file, header_error);
        // Must stop the test on a mismatch: past the `continue` below both results are
        // dereferenced, though only `whole` is checked there.
        ASSERT_EQ(bool(whole), bool(header)) << c.what << ": " << whole_error << " / " << header_error;
        EXPECT_EQ(header_error, whole_error) << c.what;
        if (!whole) continue;
        EXPECT_EQ(header->channels, whole->info.channels) << c.what;
        EXPECT_EQ(header->sample_rate, whole->info.sample_rate) << c.what;
        EXPECT_EQ(header->bits_per_sample, whole->info.bits_per_sample) << c.what;
        EXPECT_EQ(header->is_float, whole->info.is_float) << c.what;
        EXPECT_EQ(header->frames, whole->info.frames) << c.what;
        // And the whole file read from disk decodes to the same samples as the bytes do.
        std::string load_error;
        auto loaded = load_wav(file, load_error);
        // Decoded again with the samples this time, because `whole` was header only and holds none
        // to compare.
        auto decoded = decode_wav(c.bytes, file.string(), false, whole_error);
        ASSERT_TRUE(loaded && decoded) << c.what << ": " << load_error;
        EXPECT_EQ(loaded->samples, decoded->samples) << c.what;
    }
}
