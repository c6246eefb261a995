/*
 * Checks the synthesized effects and music against facts worked out apart from the synthesizer: a
 * table of lengths, first samples, level limits and formulas recomputed in double precision. The
 * oracle tests take a finished buffer, turn each index they visit into seconds at 44100 Hz and
 * compare the formula with the stored 16-bit value. This needs the synthesis to be repeatable,
 * noise included, which has a test of its own. The last test writes sounds to WAV files and has
 * soxi report their format and length.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "audio/export.h"
#include "audio/music_tracks.h"
#include "audio/sfx_recipes.h"
#include "audio/sound_ids.h"
#include "audio_test_util.h"
#include "core/files.h"

namespace {

using audio::SoundBuffer;

// Lengths from the recipe table, in samples.
constexpr int kLengths[audio::kSoundCount] = {
    3969,   3087,  3969,  5292,  3528,  3528,  4851,  5292,   7056,  12348, 16758, 7056,  14112, 15435, 7056,
    3969,   28664, 4851,  7056,  9702,  7938,  30870, 11466,  6174,  3528,  3528,  15876, 33075, 1102,  661,
    123480, 18522, 55125, 16758, 10584, 61740, 19845, 28664,  12348, 14112, 25578, 10584, 59535, 15876, 21168,
    37485,  18522, 28664, 37485, 31752, 24255, 12348, 202860, 22932, 26460, 28664, 9702,  24255, 39690, 30870,
    27342,  29988, 14112, 22050, 17640, 28664, 38808, 17640,  59535, 28664, 25578, 31752,
};

int Peak(const std::vector<int16_t>& s) {
  int peak = 0;
  for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
  return peak;
}

TEST(BuiltInEffects, LengthsLevelsAndFormat) {
  for (int id = 0; id < audio::kSoundCount; ++id) {
    SCOPED_TRACE(std::string(audio::kSoundNames[id]));
    const SoundBuffer b = audio::SynthesizeSfx(static_cast<audio::SoundId>(id));
    // Effects are mono, so the sample count is also the frame count: 3969 for effect 0 is 0.09 s.
    EXPECT_EQ(static_cast<int>(b.samples.size()), kLengths[id]);
    EXPECT_EQ(b.sampleRate, 44100u);
    EXPECT_EQ(b.channels, 1);
    // Every effect is clearly audible and none reaches the one value the
    // output never holds.
    EXPECT_GT(Peak(b.samples), 3000);
    // ASSERT leaves the whole test at the first bad sample instead of reporting thousands of them.
    for (int16_t v : b.samples) ASSERT_NE(v, -32768);
  }
}

TEST(BuiltInEffects, SameSamplesEveryCallWhateverTheCLibraryRandomState) {
  std::srand(1);
  const SoundBuffer a = audio::SynthesizeSfx(30);
  std::srand(12345);
  (void)std::rand();
  const SoundBuffer b = audio::SynthesizeSfx(30);
  EXPECT_EQ(a.samples, b.samples);
  // The length table ends at id 71, so 72 is the first id past the end; it must give the samples
  // of effect 0.
  EXPECT_EQ(audio::SynthesizeSfx(72).samples, audio::SynthesizeSfx(0).samples);
  EXPECT_EQ(audio::SynthesizeSfx(999).samples, audio::SynthesizeSfx(0).samples);
}

TEST(BuiltInEffects, StartValues) {
  // Shaped by a rising envelope or gated in later: the first sample is 0.
  for (int id : {7, 13, 27, 47, 49, 50, 63, 14, 36, 42, 45, 54, 55, 57, 58, 59, 60, 64, 65, 66, 67, 68, 70, 71}) {
    EXPECT_EQ(audio::SynthesizeSfx(static_cast<audio::SoundId>(id)).samples[0], 0) << audio::kSoundNames[id];
  }
  // The contrast to the list above: this one starts at about a fifth of full scale, so a zero
  // start is not forced on every effect.
  EXPECT_EQ(audio::SynthesizeSfx(21).samples[0], 6553);
}

// The recipes without noise, recomputed in double precision: the float
// synthesis must stay within a few hundredths of a percent of full scale.
TEST(BuiltInEffects, NoiseFreeRecipesAgainstADoubleOracle) {
  const double pi = 3.14159265358979323846;
  auto S = [&](double f, double t) { return std::sin(2 * pi * f * t); };
  auto E = [](double k, double t) { return std::exp(-k * t); };
  // MIDI note number to Hz, 12 steps to the octave: 69 gives 440, 81 gives 880 and 60 about 261.6.
  auto note = [](int n) { return 440.0 * std::pow(2.0, (n - 69) / 12.0); };
  auto recipe = [&](int id, double t) -> double {
    switch (id) {
      case 6:
        return (S(940, t) + 0.5 * S(1410, t) + 0.3 * S(2350, t)) * 0.5 * E(28, t) * 0.9;
      case 7:
        // The rising factor multiplies t inside the sine, so the pitch heard is the derivative,
        // 160 + 640 * t / 0.12: it climbs to 800 Hz at the end, not to 480.
        return std::sin(2 * pi * (160 + 320 * t / 0.12) * t) * std::sin(pi * t / 0.12) * 0.75;
      case 18:
        return (S(1750, t) + 0.6 * S(2620, t)) * 0.5 * E(25, t) * 0.9;
      case 19:
        return (0.6 * S(2093, t) + 0.4 * S(2637, t)) * E(14, t) * 0.9;
      case 25:
        return std::sin(2 * pi * (650 + 950 * t / 0.08) * t) * E(35, t) * 0.8;
      case 26:
        // The later notes count their phase from t = 0, not from their entry, so each may come in
        // mid-cycle. Three sines at 0.33 sum to at most 0.99.
        return (S(523.25, t) + (t > 0.05 ? S(659.25, t) : 0) + (t > 0.1 ? S(783.99, t) : 0)) * 0.33 * E(8, t) * 0.9;
      case 27: {
        static const int notes[8] = {60, 64, 67, 72, 76, 79, 84, 88};
        // Notes last 0.08 s and the last one is held: at t = 0.7 the quotient is 8.75, cut to 8
        // and limited to 7. The fmod envelope below still restarts every 0.08 s during the held
        // note.
        const int k = std::min(7, static_cast<int>(t / 0.08));
        const double F = note(notes[k]);
        return (0.7 * std::sin(2 * pi * F * t) + 0.3 * std::sin(4 * pi * F * t)) *
               std::exp(-(k < 7 ? 12 : 4) * std::fmod(t, 0.08)) * 0.85;
      }
      case 28:
        return S(1350, t) * E(120, t) * 0.7;
      case 29:
        return S(1800, t) * E(180, t) * 0.5;
      case 49:
        // Three bursts of 0.16 s with 0.06 s of silence between them. At t = 0.3 the first has
        // ended and the second gives tau = 0.04; phase and envelope restart with each burst.
        for (double onset : {0.04, 0.26, 0.48}) {
          const double tau = t - onset;
          if (tau >= 0 && tau < 0.16) {
            return (0.75 * S(4750, tau) + 0.25 * S(9500, tau)) * (0.5 + 0.5 * S(42, tau)) * std::sin(pi * tau / 0.16) *
                   0.8;
          }
        }
        return 0;
    }
    return 0;
  };
  // These ids must match the cases above: one without a case would be compared with silence.
  for (int id : {6, 7, 18, 19, 25, 26, 27, 28, 29, 49}) {
    const SoundBuffer b = audio::SynthesizeSfx(static_cast<audio::SoundId>(id));
    int worst = 0;
    for (std::size_t i = 0; i < b.samples.size(); ++i) {
      // At this rate the 0.0001 s guard below spans about 4 samples on either side of a note
      // change.
      const double t = static_cast<double>(i) / 44100.0;
      // Skip the instants where a note or gate switches: float and double
      // may land on either side of the boundary there.
      if (id == 27 && std::fabs(std::fmod(t + 0.0001, 0.08) - 0.0001) < 0.0001) continue;
      // Clipped before scaling, so the expected value stays within -32767..32767, as the output
      // does.
      const double v = std::max(-1.0, std::min(1.0, recipe(id, t))) * 32767.0;
      worst = std::max(worst, static_cast<int>(std::fabs(v - b.samples[i])));
    }
    EXPECT_LE(worst, 40) << audio::kSoundNames[id];
  }
}

TEST(BuiltInEffects, NoiseRecipeAgainstADoubleOracle) {
  // step_sand: LP(0.18)[w] E(30) 0.8 with the xorshift noise seeded 0x12345678.
  const SoundBuffer b = audio::SynthesizeSfx(4);
  uint32_t x = 0x12345678u;
  double y = 0;
  for (std::size_t i = 0; i < b.samples.size(); ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    // The low 31 bits map to -1 up to just under 1: 0 gives -1 and 0x40000000 gives 0.
    const double w = 2.0 * ((x & 0x7fffffffu) / 2147483648.0) - 1.0;
    // One-pole low-pass: y moves 18 percent of the way to the new noise value. Two inputs of 1
    // from rest would give 0.18, then 0.3276.
    y += 0.18 * (w - y);
    const double v = y * std::exp(-30.0 * i / 44100.0) * 0.8 * 32767.0;
    ASSERT_NEAR(b.samples[i], v, 2.0) << i;
  }
}

TEST(BuiltInMusic, EveryTrack) {
  const SoundBuffer empty = audio::SynthesizeMusic(0);
  EXPECT_TRUE(empty.samples.empty());
  EXPECT_EQ(empty.channels, 2);
  EXPECT_EQ(empty.sampleRate, 44100u);
  std::vector<int16_t> plains;
  for (int track = 1; track <= audio::kMusicTrackCount; ++track) {
    SCOPED_TRACE(std::string(audio::kMusicNames[track]));
    const SoundBuffer b = audio::SynthesizeMusic(static_cast<audio::MusicTrack>(track));
    // 16 s of stereo: 16 * 44100 * 2. ASSERT, because the checks below index the samples directly.
    ASSERT_EQ(b.samples.size(), 1411200u);
    EXPECT_EQ(b.channels, 2);
    EXPECT_EQ(b.sampleRate, 44100u);
    EXPECT_EQ(b.samples[0], 0);
    EXPECT_EQ(b.samples[1], 0);
    EXPECT_GT(Peak(b.samples), 3000);
    for (int16_t v : b.samples) ASSERT_NE(v, -32768);
    if (track == 1) plains = b.samples;
    if (track == audio::kCombatTrack) {
      for (std::size_t i = 0; i < b.samples.size(); i += 2) ASSERT_EQ(b.samples[i], b.samples[i + 1]) << i;
    }
  }
  EXPECT_EQ(audio::SynthesizeMusic(17).samples, plains);
}

TEST(BuiltInMusic, MountainsAgainstADoubleOracle) {
  const SoundBuffer b = audio::SynthesizeMusic(4);
  int worst = 0;
  // A step of 97 frames keeps the run short, and as it shares no factor with 44100 the checked
  // points drift through each second.
  for (int i = 0; i < audio::kMusicFrames; i += 97) {
    const double t = i / 44100.0;
    // The sine factors are in radians per second: 691.1504 is 2 * pi * 110 Hz. The pad is equal on
    // both sides, while h, struck anew every 2 s, is split 0.6 left and 0.4 right.
    const double pad = 0.6 * (0.1 * std::sin(691.1504 * t) + 0.12 * std::sin(461.31146 * t));
    const double h = std::sin(3690.3035 * t) * std::exp(-3 * std::fmod(t, 2.0)) * 0.14;
    worst = std::max(worst, static_cast<int>(std::fabs((0.6 * h + pad) * 32767 - b.samples[2 * i])));
    worst = std::max(worst, static_cast<int>(std::fabs((0.4 * h + pad) * 32767 - b.samples[2 * i + 1])));
  }
  EXPECT_LE(worst, 40);
}

// Written out, the built-in sounds read back in sox with the right rate,
// channels and length.
TEST(BuiltInSounds, ExportedFilesReadBackInSoxi) {
  if (!audio_test::HaveProgram("soxi")) GTEST_SKIP() << "soxi (sox) is not installed";
  audio_test::TempDir dir;
  std::string error;
  std::vector<std::string> files;
  std::vector<long> lengths;
  for (int id : {0, 21, 28, 29, 30, 52}) {
    const std::string path = dir.native + "/" + std::string(audio::kSoundNames[id]) + ".wav";
    ASSERT_TRUE(
        audio::WriteWavFile(game::Utf8ToWide(path), audio::SynthesizeSfx(static_cast<audio::SoundId>(id)), error))
        << error;
    files.push_back(path);
    lengths.push_back(kLengths[id]);
  }
  const std::string track = dir.native + "/caves.wav";
  ASSERT_TRUE(audio::WriteWavFile(game::Utf8ToWide(track), audio::SynthesizeMusic(14), error)) << error;
  // Must stay the last entry: the loop below expects two channels from the last file only.
  files.push_back(track);
  lengths.push_back(audio::kMusicFrames);

  std::string list;
  for (const std::string& f : files) list += " '" + f + "'";
  // soxi prints one value per file in the order given, so the k-th number read belongs to
  // files[k].
  std::istringstream samples(audio_test::Run("soxi -s" + list));
  std::istringstream rates(audio_test::Run("soxi -r" + list));
  std::istringstream channels(audio_test::Run("soxi -c" + list));
  std::istringstream bits(audio_test::Run("soxi -b" + list));
  for (std::size_t k = 0; k < files.size(); ++k) {
    // If soxi prints an error or too few values, the extraction leaves 0 and the comparisons fail.
    long n = 0, rate = 0, ch = 0, b = 0;
    samples >> n;
    rates >> rate;
    channels >> ch;
    bits >> b;
    EXPECT_EQ(n, lengths[k]) << files[k];
    EXPECT_EQ(rate, 44100) << files[k];
    EXPECT_EQ(ch, k + 1 == files.size() ? 2 : 1) << files[k];
    EXPECT_EQ(b, 16) << files[k];
  }
}

}  // namespace
