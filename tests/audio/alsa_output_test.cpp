#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/doors/audio_doors.h"
#include "audio/audio_doors.h"
#include "audio/sound_system.h"
#include "audio_test_util.h"

namespace {

// Reads "Maximum amplitude" of one channel of a raw 16-bit stereo file.
double MaxAmplitude(const std::string& raw, int channel) {
  const std::string out = audio_test::Run("sox -t raw -r 44100 -e signed-integer -b 16 -c 2 '" + raw + "' -n remix " +
                                          std::to_string(channel) + " stat");
  const std::size_t at = out.find("Maximum amplitude:");
  if (at == std::string::npos) return -1.0;
  return std::atof(out.c_str() + at + 18);
}

// The whole road: sound system -> mixer thread -> ALSA "default", which a
// private .asoundrc points at a file. The level in the file must match the
// distance gain and the equal-power pan.
// Points ALSA's "default" device at a raw file through a private .asoundrc
// for the life of the object.
struct FileDevice {
  audio_test::TempDir home;
  std::string raw;
  std::string savedHome;
  FileDevice() {
    raw = home.native + "/out.raw";
    const std::string text =
        "pcm.!default {\n  type file\n  slave.pcm \"null\"\n  file \"" + raw + "\"\n  format \"raw\"\n}\n";
    audio_test::WriteBytes(home.native + "/.asoundrc", std::vector<uint8_t>(text.begin(), text.end()));
    const char* old = std::getenv("HOME");
    savedHome = old ? old : "";
    setenv("HOME", home.native.c_str(), 1);
    unsetenv("ALSA_CONFIG_PATH");
    // ALSA keeps the configuration it read first; make it read ours.
    snd_config_update_free_global();
  }
  ~FileDevice() { setenv("HOME", savedHome.c_str(), 1); }
};

TEST(AlsaOutput, PositionedEffectReachesTheDeviceAtItsGains) {
  if (!audio_test::HaveProgram("sox")) GTEST_SKIP() << "sox is not installed";
  FileDevice device;
  const std::string raw = device.raw;

  audio_test::TempDir mods;
  audio_test::WriteTinyBank(mods, 2205);  // 50 ms at half scale
  audio::SoundSystem sound;
  sound.SetMasterVolume(1.0f);
  sound.SetMusicVolume(0.0f);  // only the effect is heard
  // The device is a file of our own: a sound system that cannot start on it
  // is the fault this test is for, not a machine without a sound card.
  ASSERT_TRUE(sound.Start(mods.wide)) << "ALSA could not open the file device of the private .asoundrc";
  // Ahead and to the right (the listener faces +z with +y up, so right is -x),
  // 3 blocks away with reference 2 and range 20.
  const audio::Vector3 at{-1.5f, 0.0f, 2.598076f};
  sound.PlayAt(28, at, audio::Vector3{}, 1.0f, 1.0f, 2.0f, 20.0f);
  for (int i = 0; i < 300; ++i) {
    bool busy = false;
    for (audio::VoiceHandle v : sound.pool) busy = busy || sound.backend->IsPlaying(v);
    if (!busy) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  sound.Shutdown();

  const float d = 3.0f, r = d / 2.0f;
  const float g = 1.0f / (1.0f + r * r) * (1.0f - (d - 2.0f) / 18.0f);
  const float p = 0.5f;  // right . u = 1.5 / 3
  const float angle = (p + 1.0f) * 0.78539816f;
  const double left = 0.5 * g * std::cos(angle), right = 0.5 * g * std::sin(angle);
  const double measuredLeft = MaxAmplitude(raw, 1), measuredRight = MaxAmplitude(raw, 2);
  EXPECT_NEAR(measuredLeft, left, 2e-4);
  EXPECT_NEAR(measuredRight, right, 2e-4);
  EXPECT_NEAR(measuredLeft * measuredLeft + measuredRight * measuredRight, 0.25 * g * g, 1e-4);
}

// The game thread keeps playing, moving and fading while the mixer thread
// writes to the device (run under ThreadSanitizer as well).
TEST(AlsaOutput, GameThreadAndMixerThreadTogether) {
  FileDevice device;
  audio_test::TempDir mods;
  audio_test::WriteTinyBank(mods, 441);
  audio::SoundSystem sound;
  ASSERT_TRUE(sound.Start(mods.wide)) << "ALSA could not open the file device of the private .asoundrc";
  for (int i = 0; i < 400; ++i) {
    const float x = static_cast<float>(i % 17) - 8.0f;
    sound.PlayAt(static_cast<audio::SoundId>(i % audio::kSoundCount), audio::Vector3{x, 0, 3}, audio::Vector3{0, 0, 5},
                 1, 1, 2, 30);
    sound.Play(28, 0.5f);
    if (i % 50 == 0) sound.RequestMusicTrack(static_cast<audio::MusicTrack>(1 + (i / 50) % 15));
    if (i % 90 == 0) sound.ExtendCombat(2.0f);
    sound.SetMusicVolume(0.3f + 0.001f * static_cast<float>(i % 100));
    sound.SetMasterVolume(0.9f);
    sound.Update(audio::Vector3{0, 0, 0}, audio::Vector3{0, 0, 1}, audio::Vector3{0, 1, 0}, audio::Vector3{}, nullptr);
    if (i % 40 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  sound.Shutdown();
  EXPECT_FALSE(sound.IsStarted());
  EXPECT_GT(audio_test::ReadBytes(device.raw).size(), 0u);
}

// The sound doors the game starts with, as the executable fills them: the
// sound system starts on ALSA's "default" (a file here) with the player's
// volumes, a menu click reaches the device at the master and effects
// volumes, and stopping ends the sound.
TEST(AlsaOutput, TheGamesSoundDoorsPlayAMenuClickAtThePlayersVolumes) {
  if (!audio_test::HaveProgram("sox")) GTEST_SKIP() << "sox is not installed";
  struct Case {
    float master, effects;
  };
  const Case kCases[] = {{1.0f, 1.0f}, {1.0f, 0.5f}, {0.5f, 1.0f}, {1.0f, 0.0f}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.master) + " " + std::to_string(c.effects));
    FileDevice device;
    audio_test::TempDir mods;
    audio_test::WriteTinyBank(mods, 2205);  // 50 ms at half scale
    game::AudioDoors doors;
    game::FillAudioDoors(doors);
    const float volumes[5] = {c.master, 0.0f, c.effects, 1.0f, 1.0f};  // master, music, effects, creatures, world
    doors.start(mods.wide, volumes);
    ASSERT_TRUE(doors.started()) << "the sound doors did not start on the file device of the private .asoundrc";
    audio::SoundSystem& sound = audio::SoundSystem::Instance();
    sound.WaitForBank();
    doors.playUiSound(audio::SoundIdOf("ui_click"), 1.0f);
    for (int i = 0; i < 300; ++i) {
      bool busy = false;
      for (audio::VoiceHandle v : sound.pool) busy = busy || sound.backend->IsPlaying(v);
      if (!busy) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    doors.stop();
    EXPECT_FALSE(doors.started());
    const double expected = 0.5 * c.master * c.effects;
    EXPECT_NEAR(MaxAmplitude(device.raw, 1), expected, 2e-3);
    EXPECT_NEAR(MaxAmplitude(device.raw, 2), expected, 2e-3);
  }
}

}  // namespace
