/*
 * Builds small WAV files byte by byte in memory, or reads them from a corpus folder, and checks
 * what the decoder makes of them: samples, rate and channels, or a refusal with an error text. A
 * test composes a file from the inside out: a chunk body first, then its chunk header, then the
 * RIFF header around everything, and runs the decoder on a copy of the result. The later tests go
 * past the decoder, to loading from a mods folder, where a refusal must reach the log, and to mono
 * and stereo conversion.
 */
#include "audio/wav.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "audio_test_util.h"
#include "core/log.h"

namespace {

using audio::DecodeWav;
using audio::SoundBuffer;
using Bytes = std::vector<uint8_t>;

// Appends the low byte first, as WAV stores numbers: 0x1234 becomes 34 12. Bits above the
// sixteenth are dropped by the casts.
void Put16(Bytes& b, unsigned v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
// Writes four id characters without a terminator, so "fmt " needs its trailing space, then the
// size and the body. `declared` lets a test state a false size; 0xFFFFFFFF means the true one, so
// that value itself cannot be declared.
void Chunk(Bytes& b, const char* id, const Bytes& body, uint32_t declared = 0xFFFFFFFF) {
  b.insert(b.end(), id, id + 4);
  Put32(b, declared == 0xFFFFFFFF ? static_cast<uint32_t>(body.size()) : declared);
  b.insert(b.end(), body.begin(), body.end());
  // The pad byte follows the real body length and is not counted in the size field: a 3-byte body
  // takes 8 + 3 + 1 = 12 bytes and declares 3.
  if (body.size() % 2 == 1) b.push_back(0);
}
Bytes Fmt(unsigned tag, unsigned channels, uint32_t rate, unsigned bits, std::size_t size = 16) {
  Bytes f;
  Put16(f, tag);
  Put16(f, channels);
  Put32(f, rate);
  // Unsigned 32-bit arithmetic, so an extreme rate wraps instead of failing: 0xFFFFFFFF with one
  // 16-bit channel gives 0xFFFFFFF0 / 8 = 0x1FFFFFFE.
  Put32(f, rate * channels * bits / 8);
  Put16(f, channels * bits / 8);
  Put16(f, bits);
  // A size under 16 cuts fields off the end; a larger one adds zeros.
  f.resize(size, 0);
  return f;
}
Bytes Riff(const Bytes& chunks) {
  Bytes b = {'R', 'I', 'F', 'F'};
  // The size counts "WAVE" and the chunks but not the 8 bytes before them. Chunks appended to the
  // result afterwards leave it unchanged.
  Put32(b, static_cast<uint32_t>(4 + chunks.size()));
  b.insert(b.end(), {'W', 'A', 'V', 'E'});
  b.insert(b.end(), chunks.begin(), chunks.end());
  return b;
}
Bytes Floats(std::initializer_list<float> values) {
  Bytes b;
  for (float v : values) {
    uint32_t raw;
    // Copies the bits, not the value, so 1.0f (0x3F800000) lands in the file as 00 00 80 3F.
    std::memcpy(&raw, &v, 4);
    Put32(b, raw);
  }
  return b;
}

// Decodes from an exactly sized heap copy, so AddressSanitizer catches any
// read past the end of the file.
bool Decode(const Bytes& file, SoundBuffer& out, std::string* error = nullptr) {
  // An empty file still gets one byte, while the decoder is told the true size of 0.
  auto* copy = new uint8_t[file.size() ? file.size() : 1];
  std::memcpy(copy, file.data(), file.size());
  std::string e;
  const bool ok = DecodeWav(copy, file.size(), out, e);
  delete[] copy;
  if (error) *error = e;
  if (!ok) {
    // EXPECT rather than ASSERT, because a fatal assertion can stand only in a function that
    // returns void.
    EXPECT_FALSE(e.empty()) << "a refusal says why";
  }
  return ok;
}

// One buffer serves all the cases, so the accepted ones also show that a decode replaces earlier
// samples: {16, -16} gives way to {7}.
TEST(WavReader, EdgeCasesOfTheChunkWalk) {
  SoundBuffer out;
  // Exactly 20 bytes: an empty first chunk and no data.
  Bytes tiny = Riff({});
  // 12 bytes of RIFF header plus an 8-byte chunk header make the 20. The RIFF size was written
  // before this chunk and still says 4.
  Chunk(tiny, "junk", {});
  ASSERT_EQ(tiny.size(), 20u);
  EXPECT_FALSE(Decode(tiny, out));

  // An odd-sized chunk first: its pad byte is skipped.
  Bytes odd;
  // If the pad byte were not skipped, the next id would be read one byte early, as a zero followed
  // by "fmt".
  Chunk(odd, "abcd", {1, 2, 3});
  Chunk(odd, "fmt ", Fmt(1, 1, 8000, 16));
  Chunk(odd, "data", {0x10, 0x00, 0xF0, 0xFF});
  ASSERT_TRUE(Decode(Riff(odd), out));
  EXPECT_EQ(out.samples, (std::vector<int16_t>{16, -16}));
  EXPECT_EQ(out.sampleRate, 8000u);
  EXPECT_EQ(out.channels, 1);

  // A data chunk that claims more than the file holds is not recorded...
  Bytes overrun;
  Chunk(overrun, "fmt ", Fmt(1, 1, 8000, 16));
  Chunk(overrun, "data", {1, 0, 2, 0}, 4000);
  EXPECT_FALSE(Decode(Riff(overrun), out));
  // ...unless a complete one came before it.
  Bytes earlier;
  Chunk(earlier, "fmt ", Fmt(1, 1, 8000, 16));
  Chunk(earlier, "data", {7, 0});
  Chunk(earlier, "data", {1, 0, 2, 0}, 4000);
  ASSERT_TRUE(Decode(Riff(earlier), out));
  EXPECT_EQ(out.samples, (std::vector<int16_t>{7}));

  // A 14-byte format chunk is ignored.
  Bytes shortFmt;
  // Fourteen bytes end just before the bits-per-sample field.
  Chunk(shortFmt, "fmt ", Fmt(1, 1, 8000, 16, 14));
  Chunk(shortFmt, "data", {1, 0});
  EXPECT_FALSE(Decode(Riff(shortFmt), out));

  // The first chunk must lie inside the file.
  Bytes cut = Riff({});
  Chunk(cut, "fmt ", Fmt(1, 1, 8000, 16));
  // The file would be 12 + 24 = 36 bytes; at 35 the chunk's declared 16-byte body runs one byte
  // past the end.
  cut.resize(cut.size() - 1);
  EXPECT_FALSE(Decode(cut, out));
}

TEST(WavReader, SampleConversions) {
  struct Case {
    const char* what;
    Bytes fmt;
    Bytes data;
    std::vector<int16_t> expected;
  };
  // How the expected values come about: 7 bytes hold three whole 16-bit samples and the last byte
  // is dropped. An 8-bit value v becomes (v - 128) x 256, so 255 gives 32512. Floats are clamped
  // to -1..1, multiplied by 32767 and truncated, so 0.5 gives 16383 and -2 gives -32767, not
  // -32768.
  const Case cases[] = {
      {"16-bit data of 7 bytes", Fmt(1, 1, 44100, 16), {1, 0, 2, 0, 0xFF, 0x7F, 9}, {1, 2, 32767}},
      {"8-bit unsigned", Fmt(1, 1, 44100, 8), {0, 128, 255}, {-32768, 0, 32512}},
      {"float clamps and truncates",
       Fmt(3, 1, 44100, 32),
       Floats({1.5f, -2.0f, 0.5f, -0.5f}),
       {32767, -32767, 16383, -16383}},
      {"float NaN is silence", Fmt(3, 1, 44100, 32), Floats({std::nanf("")}), {0}},
      {"stereo keeps interleaving", Fmt(1, 2, 44100, 16), {1, 0, 2, 0, 3, 0, 4, 0}, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    Bytes chunks;
    Chunk(chunks, "fmt ", c.fmt);
    Chunk(chunks, "data", c.data);
    SoundBuffer out;
    ASSERT_TRUE(Decode(Riff(chunks), out)) << c.what;
    EXPECT_EQ(out.samples, c.expected) << c.what;
  }
}

TEST(WavReader, RefusesWhatItCannotPlay) {
  struct Case {
    const char* what;
    Bytes fmt;
    bool accepted;
  };
  // The first argument of Fmt is the format tag: 1 for integer PCM, 3 for float, 7 for mu-law.
  // Both rate limits are probed on either side, with 4000 and 192000 themselves accepted.
  const Case cases[] = {
      {"three channels", Fmt(1, 3, 44100, 16), false},
      {"no channels", Fmt(1, 0, 44100, 16), false},
      {"sample rate 0", Fmt(1, 1, 0, 16), false},
      {"sample rate 3999", Fmt(1, 1, 3999, 16), false},
      {"sample rate 4000", Fmt(1, 1, 4000, 16), true},
      {"sample rate 192000", Fmt(1, 1, 192000, 16), true},
      {"sample rate 192001", Fmt(1, 1, 192001, 16), false},
      {"sample rate 4294967295", Fmt(1, 1, 0xFFFFFFFF, 16), false},
      {"24-bit PCM", Fmt(1, 1, 44100, 24), false},
      {"64-bit float", Fmt(3, 1, 44100, 64), false},
      {"mu-law", Fmt(7, 1, 8000, 8), false},
  };
  for (const Case& c : cases) {
    Bytes chunks;
    Chunk(chunks, "fmt ", c.fmt);
    // Each row carries data, so a refusal cannot come from a lack of samples.
    Chunk(chunks, "data", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    SoundBuffer out;
    std::string error;
    EXPECT_EQ(Decode(Riff(chunks), out, &error), c.accepted) << c.what << ": " << error;
  }
  std::string error;
  SoundBuffer out;
  Bytes chunks;
  Chunk(chunks, "fmt ", Fmt(1, 1, 0, 16));
  Chunk(chunks, "data", {0, 0});
  EXPECT_FALSE(Decode(Riff(chunks), out, &error));
  EXPECT_NE(error.find("frecuencia de muestreo de 0 Hz"), std::string::npos) << error;
}

// Files written by sox, libsndfile and ffmpeg, with sox's own decode beside them.
TEST(WavReader, OutsideCorpus) {
  const std::string dir = std::string(GH_SHARED_DIR) + "/testdata/wav/";
  struct stat st;
  // Without the corpus the test is skipped, not failed.
  if (stat(dir.c_str(), &st) != 0) GTEST_SKIP() << "no WAV corpus at " << dir;
  struct Case {
    const char* name;
    bool accepted;
    uint32_t rate;
    uint16_t channels;
    bool isFloat;
  };
  const Case cases[] = {
      {"s16_stereo_44100", true, 44100, 2, false},
      {"s16_stereo_48000_bext", true, 48000, 2, false},
      {"s16_mono_22050_list_before_data", true, 22050, 1, false},
      {"s16_stereo_16000_list_after_data", true, 16000, 2, false},
      {"u8_mono_11025_oddlen", true, 11025, 1, false},
      {"f32_mono_22050", true, 22050, 1, true},
      {"f32_stereo_48000_extensible_peak", true, 48000, 2, true},
      // Six channels, 24- and 32-bit integers, and a streamed file whose
      // data size is a placeholder far past the end.
      {"s16_6ch_48000_extensible", false, 0, 0, false},
      {"s24_mono_44100_plainpcm", false, 0, 0, false},
      {"s24_stereo_48000_extensible", false, 0, 0, false},
      {"s32_stereo_32000_extensible", false, 0, 0, false},
      {"s16_mono_8000_streamed_bogus_sizes", false, 0, 0, false},
      {"reject/f64_mono_8000", false, 0, 0, false},
      {"reject/ima_adpcm_mono_22050", false, 0, 0, false},
      {"reject/mulaw_mono_8000", false, 0, 0, false},
      {"reject/rifx_bigendian_s16_mono_8000", false, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file = audio_test::ReadBytes(dir + c.name + ".wav");
    // An empty read could otherwise pass for a refusal in the rejected rows.
    ASSERT_FALSE(file.empty());
    SoundBuffer out;
    std::string error;
    ASSERT_EQ(Decode(file, out, &error), c.accepted) << error;
    // The zero rate and channel count of rejected rows are fillers that nothing reads, and no
    // expected file is opened for them.
    if (!c.accepted) continue;
    EXPECT_EQ(out.sampleRate, c.rate);
    EXPECT_EQ(out.channels, c.channels);
    const Bytes raw = audio_test::ReadBytes(dir + "expected/" + c.name + ".f32");
    // One 4-byte float per sample, channels interleaved. This has to be fatal, because the loop
    // below indexes raw by the decoded sample count.
    ASSERT_EQ(raw.size() / 4, out.samples.size());
    for (std::size_t i = 0; i < out.samples.size(); ++i) {
      float expected;
      std::memcpy(&expected, raw.data() + 4 * i, 4);
      if (c.isFloat) {
        // Float files become 16-bit by v x 32767, truncated toward zero.
        const float v = expected > 1.0f ? 1.0f : (expected < -1.0f ? -1.0f : expected);
        ASSERT_EQ(out.samples[i], static_cast<int16_t>(v * 32767.0f)) << "sample " << i;
      } else {
        // One 16-bit step is 1/32768, about 3e-5, so this tolerance amounts to an exact match.
        ASSERT_NEAR(out.samples[i] / 32768.0, expected, 1e-6) << "sample " << i;
      }
    }
  }
}

TEST(WavReader, LoadsFromTheModsFolderAndReportsBadFiles) {
  audio_test::TempDir mods;
  ASSERT_TRUE(game::CreateDirectories(mods.wide + L"\\audio\\sfx"));
  Bytes good;
  Chunk(good, "fmt ", Fmt(1, 1, 22050, 16));
  Chunk(good, "data", {5, 0, 6, 0});
  // Written through the native path and loaded through the wide one; both must lead to the same
  // folder.
  ASSERT_TRUE(audio_test::WriteBytes(mods.native + "/audio/sfx/jump.wav", Riff(good)));
  Bytes zeroRate;
  Chunk(zeroRate, "fmt ", Fmt(1, 1, 0, 16));
  Chunk(zeroRate, "data", {5, 0, 6, 0});
  ASSERT_TRUE(audio_test::WriteBytes(mods.native + "/audio/sfx/land.wav", Riff(zeroRate)));

  SoundBuffer out;
  EXPECT_TRUE(audio::LoadWav(mods.wide, "audio/sfx/jump.wav", out));
  EXPECT_EQ(out.samples, (std::vector<int16_t>{5, 6}));
  EXPECT_EQ(out.sampleRate, 22050u);

  SoundBuffer missing;
  EXPECT_FALSE(audio::LoadWav(mods.wide, "audio/sfx/ghost_wail.wav", missing));
  // An empty mods folder is refused, even for a name that exists in the other folder.
  EXPECT_FALSE(audio::LoadWav(L"", "audio/sfx/jump.wav", missing));

  SoundBuffer refused;
  EXPECT_FALSE(audio::LoadWav(mods.wide, "audio/sfx/land.wav", refused));
  EXPECT_TRUE(refused.samples.empty());
  bool reported = false;
  // The path and the reason must stand on the same line, so that whoever reads the log knows which
  // file was refused and why.
  for (const std::string& line : game::RecentLogLines()) {
    if (line.find("audio/sfx/land.wav") != std::string::npos &&
        line.find("frecuencia de muestreo de 0 Hz") != std::string::npos) {
      reported = true;
    }
  }
  EXPECT_TRUE(reported);
}

TEST(WavReader, ChannelConversionsForTheBank) {
  SoundBuffer stereo;
  stereo.channels = 2;
  // Each pair is averaged: (100 + 300) / 2 = 200. The pairs at the limits add up to -65534 and
  // 65534, which do not fit 16 bits, so the sum needs a wider type. The lone 7 is half a frame and
  // is dropped.
  stereo.samples = {100, 300, -32767, -32767, 32767, 32767, 7};
  audio::MixDownToMono(stereo);
  EXPECT_EQ(stereo.channels, 1);
  EXPECT_EQ(stereo.samples, (std::vector<int16_t>{200, -32767, 32767}));

  SoundBuffer mono;
  mono.samples = {1, -2, 3};
  audio::SpreadToStereo(mono);
  EXPECT_EQ(mono.channels, 2);
  EXPECT_EQ(mono.samples, (std::vector<int16_t>{1, 1, -2, -2, 3, 3}));
}

}  // namespace
