// OpenAL Soft with other backends than the null one, each in a child process (OpenAL
// reads its configuration once per process): the wave-file backend captures what was
// played (streamed music sample for sample), and with no usable backend the device stays
// closed and the game runs silent. This process itself never touches OpenAL.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "framework/audio/audio_module.h"
#include "framework/audio/gxtk_audio.h"
#include "framework/audio/sample_decoding.h"
#include "framework/platform/glfw_game.h"
#include "game/app/sounds.h"
#include "game/save/settings_slots.h"
#include "tests/audio/audio_fixtures.h"
#include "tests/support/game_harness.h"
#include "tests/support/game_process.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace fixtures;

constexpr int kRate = 22050;

// Waits until the capture holds `seconds` of sound (16-bit mono after a header of at most
// 64 bytes), updating the device as the main loop would meanwhile. On a loaded machine the
// mixer's thread falls behind the clock, so the file is watched, not the clock.
bool WaitCaptured(const std::string& out, double seconds, gxtkAudio& audio) {
  const auto wanted = static_cast<std::uintmax_t>(64 + 2 * kRate * seconds);
  return WaitUntil(
      [&] {
        audio.Update();
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(out, ec);
        return !ec && size >= wanted;
      },
      60, 0.01);
}

// Runs `play` on a device writing to `out` through the wave-file backend, lets the mixer
// write `seconds` of sound, then closes the device so the file is complete. Dithering and
// the output limiter are off: with them the mixer would alter the samples it is given.
ChildResult Capture(const TempDir& dir, const std::string& out, const std::function<void(gxtkAudio&)>& play,
                    double seconds = 0.6) {
  std::string conf = dir.File("alsoft.conf");
  WriteFile(conf,
            "[general]\ndrivers = wave\nchannels = mono\nsample-type = int16\nfrequency = 22050\n"
            "dither = false\noutput-limiter = false\n[wave]\nfile = " +
                out + "\n");
  return RunInChild(
      [&] {
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
        BBGlfwGame game;
        gxtkAudio audio;
        std::printf("live=%d\n", audio.Live() ? 1 : 0);
        play(audio);
        if (!WaitCaptured(out, seconds, audio)) std::printf("capture too short\n");
      },
      90);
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

// The capture as 16-bit values.
std::vector<int> CapturedValues(const std::string& path) {
  std::vector<int> values;
  for (double sample : ReadCapturedSamples(ReadFile(path)))
    values.push_back(static_cast<int>(std::lround(sample * 32768)));
  return values;
}

// The tune decoded whole, as it was played before music was streamed (16-bit mono).
std::vector<int> DecodedWhole(const std::string& path) {
  std::vector<int> values;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return values;
  int length = 0, channels = 0, format = 0, hertz = 0;
  unsigned char* data = DecodeAudioFile(String(path.c_str()), file, &length, &channels, &format, &hertz);
  std::fclose(file);
  if (data && channels == 1 && format == 2) {
    const auto* pcm = reinterpret_cast<const std::int16_t*>(data);
    values.assign(pcm, pcm + length);
  }
  std::free(data);
  return values;
}

std::size_t FirstNonZero(const std::vector<int>& values, std::size_t from) {
  while (from < values.size() && values[from] == 0) ++from;
  return from;
}

// Where the tune starts in the capture: the silence before it is exact zeros.
std::size_t TuneStart(const std::vector<int>& captured, const std::vector<int>& tune) {
  const std::size_t lead = FirstNonZero(tune, 0);
  const std::size_t first = FirstNonZero(captured, 0);
  return first >= lead ? first - lead : captured.size();
}

// The first index from `at` (for `count` samples) where the capture differs from the tune
// played from `from` (looping); count when there is none.
std::size_t Mismatch(const std::vector<int>& captured, std::size_t at, const std::vector<int>& tune,
                     std::size_t from, std::size_t count) {
  for (std::size_t k = 0; k < count; ++k) {
    if (captured[at + k] != tune[(from + k) % tune.size()]) return k;
  }
  return count;
}

TEST(WaveBackend, StreamedMusicLoopsSampleForSampleAcrossTheTunesEnds) {
  TempDir dir;
  // A third of a second: the capture holds several ends and far more than the queue.
  const int frames = kRate / 3;
  WriteFile(dir.File("tune.wav"), ToneWav(1, kRate, 16, frames, 0.5, 330.0));
  ASSERT_TRUE(WriteOgg(dir.File("tune.ogg"), 1, kRate, frames));
  for (const char* name : {"tune.ogg", "tune.wav"}) {
    SCOPED_TRACE(name);
    const std::string tune = dir.File(name);
    const std::vector<int> expected = DecodedWhole(tune);
    ASSERT_GT(expected.size(), static_cast<std::size_t>(frames / 2));
    const std::string out = dir.File("out.wav");
    std::filesystem::remove(out);
    ChildResult r = Capture(
        dir, out, [&](gxtkAudio& a) { std::printf("play=%d\n", a.PlayMusic(String(tune.c_str()), 1)); }, 2.5);
    ASSERT_TRUE(r.exited) << r.err;
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "opening openal device\nlive=1\nplay=0\n");
    const std::vector<int> captured = CapturedValues(out);
    const std::size_t start = TuneStart(captured, expected);
    ASSERT_LT(start, captured.size());
    const std::size_t count = captured.size() - start;
    ASSERT_GT(count, 4 * expected.size()) << "the capture must span several ends of the tune";
    const std::size_t bad = Mismatch(captured, start, expected, 0, count);
    EXPECT_EQ(bad, count) << "differs " << bad % expected.size() << " samples into pass "
                          << bad / expected.size() << ": " << captured[start + std::min(bad, count - 1)]
                          << " instead of " << expected[bad % expected.size()];
  }
}

TEST(WaveBackend, PausedMusicResumesWhereItStoppedAndAnUnloopedTuneEnds) {
  TempDir dir;
  // Longer than the queue, so that it is refilled before and after the pause.
  const int frames = kRate * 3 / 2;
  const std::string tune = dir.File("tune.ogg");
  ASSERT_TRUE(WriteOgg(tune, 1, kRate, frames));
  const std::vector<int> expected = DecodedWhole(tune);
  ASSERT_EQ(expected.size(), static_cast<std::size_t>(frames));
  const std::string out = dir.File("out.wav");
  ChildResult r = Capture(
      dir, out,
      [&](gxtkAudio& a) {
        a.PlayMusic(String(tune.c_str()), 0);
        WaitCaptured(out, 0.5, a);
        a.PauseMusic();
        std::printf("paused=%d\n", a.MusicState());
        WaitCaptured(out, 1.0, a);  // half a second of pause
        std::printf("still=%d\n", a.MusicState());
        a.ResumeMusic();
        // The queue is refilled as the main loop would, so the rest can play out.
        WaitUntil(
            [&] {
              a.Update();
              return a.MusicState() == 0;
            },
            60, 0.01);
        std::printf("ended=%d\n", a.MusicState());
        std::error_code ec;
        const double ended = static_cast<double>(std::filesystem::file_size(out, ec)) / (2.0 * kRate);
        WaitCaptured(out, ended + 0.2, a);  // silence after the end
      },
      3.0);
  ASSERT_TRUE(r.exited) << r.err;
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "opening openal device\nlive=1\npaused=2\nstill=2\nended=0\n");

  const std::vector<int> captured = CapturedValues(out);
  const std::size_t start = TuneStart(captured, expected);
  ASSERT_LT(start + expected.size(), captured.size());
  // Exact up to the pause, then silence, then exactly the rest of the tune, then silence.
  const std::size_t paused = Mismatch(captured, start, expected, 0, expected.size());
  ASSERT_GT(paused, 0u);
  ASSERT_LT(paused, expected.size()) << "the pause left no gap";
  const std::size_t lead = FirstNonZero(expected, paused) - paused;
  const std::size_t resumed = FirstNonZero(captured, start + paused) - lead;
  EXPECT_GT(resumed - (start + paused), static_cast<std::size_t>(kRate / 5)) << "the pause is silent";
  const std::size_t rest = expected.size() - paused;
  ASSERT_LE(resumed + rest, captured.size());
  EXPECT_EQ(Mismatch(captured, resumed, expected, paused, rest), rest);
  EXPECT_EQ(FirstNonZero(captured, resumed + rest), captured.size()) << "the tune played on after its end";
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
    app.save.settings[Setting::kSoundMode] = 1;
    app.audio.LoadSFX(Sfx::kLock);
    Report("loaded", app.audio.sounds[5] != nullptr);
    for (int i = 0; i < 30; ++i) app.audio.PlaySFX(Sfx::kLock, 1.5f, 0.5f, 1.0f);
    Report("slot", app.audio.sfxSlot);
    Report("play", audio.PlaySample(app.audio.sounds[5]->sample, 0, 0));
    Report("state", audio.ChannelState(0));
    app.audio.PlayTune("Frobble", 1);
    Report("musicPlaying", app.audio.musicPlaying);
    Report("musicState", audio.MusicState());
    audio.Suspend();
    audio.Resume();
    app.pause.paused = true;
    h.Frame(3);
    app.audio.StopTune();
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
