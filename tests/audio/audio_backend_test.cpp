// OpenAL Soft with other backends than the null one, each in a child process (OpenAL
// reads its configuration once per process): the wave-file backend captures what was
// played, and with no usable backend the device stays closed and the game runs silent.
// This process itself never touches OpenAL.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "framework/platform/glfw_game.h"
#include "framework/audio/audio_module.h"
#include "framework/audio/gxtk_audio.h"
#include "game/app/sounds.h"
#include "game/save/settings_slots.h"
#include "tests/audio/audio_fixtures.h"
#include "tests/support/game_harness.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace fixtures;

// Runs `play` on a device writing to `out` through the wave-file backend, lets the
// mixer write `seconds` of sound (waiting for the file to hold them: on a loaded machine
// the mixer's thread falls behind the clock), then closes the device so the file is
// complete.
ChildResult Capture(const TempDir& dir, const std::string& out, const std::function<void(gxtkAudio&)>& play,
                    double seconds = 0.6) {
  std::string conf = dir.File("alsoft.conf");
  WriteFile(
      conf,
      "[general]\ndrivers = wave\nchannels = mono\nsample-type = int16\nfrequency = 22050\n[wave]\nfile = " +
          out + "\n");
  return RunInChild([&] {
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
    BBGlfwGame game;
    gxtkAudio audio;
    std::printf("live=%d\n", audio.Live() ? 1 : 0);
    play(audio);
    // 16-bit mono at 22050 Hz after a header of at most 64 bytes.
    const auto wanted = static_cast<std::uintmax_t>(64 + 2 * 22050 * seconds);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::error_code ec;
    while (std::chrono::steady_clock::now() < deadline) {
      const std::uintmax_t size = std::filesystem::file_size(out, ec);
      if (!ec && size >= wanted) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
}

TEST(WaveBackend, PlayedSoundsAreCapturedAndStoppedOrSuspendedOnesAreNot) {
  TempDir dir;
  String tone = dir.File("tone.wav").c_str();
  String tune = dir.File("tune.ogg").c_str();
  WriteFile(dir.File("tone.wav"), ToneWav(1, 22050, 16, 22050 * 4 / 10, 0.5));  // 0.4 s
  ASSERT_TRUE(WriteOgg(dir.File("tune.ogg"), 2, 22050, 22050 * 4 / 10, 0.5));
  struct Case {
    const char* name;
    std::function<void(gxtkAudio&)> play;
    bool audible;
  } cases[] = {
      {"effect played", [&](gxtkAudio& a) { a.PlaySample(a.LoadSample(tone), 0, 0); }, true},
      {"effect stopped at once",
       [&](gxtkAudio& a) {
         a.PlaySample(a.LoadSample(tone), 0, 0);
         a.StopChannel(0);
       },
       false},
      {"effect suspended at once",
       [&](gxtkAudio& a) {
         a.PlaySample(a.LoadSample(tone), 5, 0);
         a.Suspend();
       },
       false},
      {"music played", [&](gxtkAudio& a) { a.PlayMusic(tune, 0); }, true},
      {"nothing played", [](gxtkAudio&) {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out = dir.File("out.wav");
    std::filesystem::remove(out);
    ChildResult r = Capture(dir, out, c.play);
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "opening openal device\nlive=1\n");
    std::vector<double> samples = ReadCapturedSamples(ReadFile(out));
    ASSERT_GT(samples.size(), 22050u / 2) << "captured " << samples.size() << " samples";
    double rms = Rms(samples);
    std::printf("%s: %zu samples, rms %.4f\n", c.name, samples.size(), rms);
    if (c.audible) {
      EXPECT_GT(rms, 0.1);
    } else {
      EXPECT_LT(rms, 0.01);
    }
  }
}

// Prints what the child saw, one "name=value" per line, for the parent to check.
void Report(const char* name, long long value) {
  std::printf("%s=%lld\n", name, value);
}

TEST(NoAudioBackend, TheDeviceStaysClosedAndTheGameRunsSilent) {
  ChildResult r = RunInChild([] {
    setenv("ALSOFT_DRIVERS", "no-such-backend", 1);
    GameHarness h;
    std::filesystem::create_directories("data/sfx");
    WriteFile("data/sfx/005.wav", ToneWav(1, 22050, 16, 2205));
    ASSERT_TRUE(WriteOgg("data/sfx/Frobble.ogg", 1, 22050, 2205));
    h.StartAudio();
    h.Start();
    MyApp& app = *h.app;
    gxtkAudio& audio = *h.audio;
    Report("device", audio.alcDevice != nullptr);
    Report("context", audio.alcContext != nullptr);
    Report("musicSource", audio.channels[gxtkAudio::kMusicChannel].source);
    app.settings[Setting::kSoundMode] = 1;
    app.LoadSFX(Sfx::kLock);
    Report("loaded", app.sounds[5] != nullptr);
    for (int i = 0; i < 30; ++i) app.PlaySFX(Sfx::kLock, 1.5f, 0.5f, 1.0f);
    Report("slot", app.sfxSlot);
    Report("play", audio.PlaySample(app.sounds[5]->sample, 0, 0));
    Report("state", audio.ChannelState(0));
    app.PlayTune("Frobble", 1);
    Report("musicPlaying", app.musicPlaying);
    Report("musicState", audio.MusicState());
    audio.Suspend();
    audio.Resume();
    app.paused = 1;
    h.Frame(3);
    app.StopTune();
    Report("frames", h.frames);
  });
  ASSERT_TRUE(r.exited) << r.err;
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "opening openal device\n"
            "OpenAl error: alcOpenDevice failed\n"
            "Highscores Loaded\n"  // the game's start-up goes on as usual
            "device=0\ncontext=0\nmusicSource=0\n"
            "loaded=1\nslot=6\nplay=-1\nstate=0\n"
            "musicPlaying=1\nmusicState=0\nframes=3\n");
}

}  // namespace
