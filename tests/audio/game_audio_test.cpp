// The audio module over data paths, and the game's effects and tunes through the real
// MyApp with a real audio device (null backend): three-digit effect names, the ring of
// 24 effect channels, and tunes in each sound mode.
#include <AL/al.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <numbers>

#include "framework/audio/audio_module.h"
#include "framework/platform/glfw_game.h"
#include "game/app/sounds.h"
#include "game/save/settings_slots.h"
#include "tests/audio/audio_fixtures.h"
#include "tests/support/game_harness.h"

namespace {

using namespace fixtures;

// The desktop platform with its data folder moved to a test folder; records the paths
// that were opened.
class DataFolderGame : public BBGlfwGame {
 public:
  explicit DataFolderGame(std::string folder) : folder(std::move(folder)) {}
  String PathToFilePath(const String& path) override {
    opened.push_back(path.ToLatin1());
    if (path.StartsWith("zorvex://data/")) return String((folder + "/").c_str()) + path.Slice(14);
    return path;
  }
  std::string folder;
  std::vector<std::string> opened;
};

// The size starts at -1, so a query that OpenAL rejects can't look like an empty buffer.
int BufferSize(unsigned int buffer) {
  ALint size = -1;
  alGetBufferi(buffer, AL_SIZE, &size);
  return size;
}

TEST(AudioModule, EveryCallIsSilentWithoutADevice) {
  SetAudioDevice(nullptr);
  EXPECT_EQ(LoadSound("sfx/001.wav"), nullptr);
  EXPECT_EQ(PlaySound(std::make_shared<Sound>(), 0, 0), 0);
  EXPECT_EQ(PlayMusic("sfx/Frobble.ogg", 1), -1);
  // The results are added up so that one check covers the four calls, each of which should give 0.
  EXPECT_EQ(StopChannel(0) + SetChannelVolume(0, 1) + SetChannelPan(0, 0) + SetChannelRate(0, 1), 0);
  EXPECT_EQ(StopMusic() + PauseMusic() + ResumeMusic(), 0);
}

TEST(AudioModule, PlaysSoundsAndMusicFromTheDataFolder) {
  TempDir dir;
  std::filesystem::create_directories(dir.File("sfx"));
  // One second of tone, so that channel 3 is still playing when its state is read below.
  WriteFile(dir.File("sfx/beep.wav"), ToneWav(1, 22050, 16, 22050));
  ASSERT_TRUE(WriteOgg(dir.File("sfx/tune.ogg"), 1, 22050, 2205));
  // Never handed to the audio calls, yet their paths arrive at its PathToFilePath, as the checks
  // on opened show; it has to exist before the first load.
  DataFolderGame game(dir.Path());
  gxtkAudio audio;
  SetAudioDevice(&audio);

  std::shared_ptr<Sound> beep = LoadSound("sfx/beep.wav");
  ASSERT_NE(beep, nullptr);
  ASSERT_NE(beep->sample, nullptr);
  EXPECT_EQ(game.opened.back(), "zorvex://data/sfx/beep.wav");
  EXPECT_EQ(LoadSound("sfx/none.wav"), nullptr);

  // Null sounds, and sounds without a sample, play nothing.
  EXPECT_EQ(PlaySound(nullptr, 3, 0), 0);
  EXPECT_EQ(PlaySound(std::make_shared<Sound>(), 3, 0), 0);
  EXPECT_EQ(audio.ChannelState(3), 0);
  // Source 0 means that no OpenAL source was made: a refused play must not even claim the channel.
  EXPECT_EQ(audio.channels[3].source, 0u);

  EXPECT_EQ(PlaySound(beep, 3, 1), 0);
  EXPECT_EQ(audio.ChannelState(3), 1);
  SetChannelVolume(3, 0.5f);
  SetChannelRate(3, 0.75f);
  // Pan is an angle in radians: -pi/2 should put the source at x = -1, and the effect channel test
  // expects pi/2 to give x = 1.
  SetChannelPan(3, -std::numbers::pi_v<float> / 2);
  ALfloat gain = 0, pitch = 0, x = 0, y = 0, z = 0;
  alGetSourcef(audio.channels[3].source, AL_GAIN, &gain);
  alGetSourcef(audio.channels[3].source, AL_PITCH, &pitch);
  alGetSource3f(audio.channels[3].source, AL_POSITION, &x, &y, &z);
  EXPECT_FLOAT_EQ(gain, 0.5f);
  EXPECT_FLOAT_EQ(pitch, 0.75f);
  EXPECT_NEAR(x, -1.0f, 1e-6);  // to the left
  StopChannel(3);
  EXPECT_EQ(audio.ChannelState(3), 0);

  EXPECT_EQ(PlayMusic("sfx/tune.ogg", 1), 0);
  EXPECT_EQ(game.opened.back(), "zorvex://data/sfx/tune.ogg");
  EXPECT_EQ(audio.MusicState(), 1);
  PauseMusic();
  // MusicState gives 2 for paused, 1 for playing and 0 for stopped.
  EXPECT_EQ(audio.MusicState(), 2);
  ResumeMusic();
  EXPECT_EQ(audio.MusicState(), 1);
  StopMusic();
  EXPECT_EQ(audio.MusicState(), 0);
  EXPECT_EQ(PlayMusic("sfx/none.ogg", 1), -1);
  // The device is a local, so the module must let go of it before it is destroyed, or later calls
  // would reach a dead object.
  SetAudioDevice(nullptr);
}

// The game with a real device and its data folder in the harness's working directory.
class GameAudio : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(h.dir.File("data/sfx"));
    // Three seconds, so the first effect still sounds after 24 plays and their checks. The two
    // files differ in rate and sample width so that their buffer sizes tell them apart.
    WriteFile(h.dir.File("data/sfx/005.wav"), ToneWav(1, 22050, 16, 22050 * 3));
    WriteFile(h.dir.File("data/sfx/098.wav"), ToneWav(1, 11025, 8, 11025 * 3));
    ASSERT_TRUE(WriteOgg(h.dir.File("data/sfx/Frobble.ogg"), 2, 22050, 22050));
    ASSERT_TRUE(WriteOgg(h.dir.File("data/sfx/Frobbler.ogg"), 1, 22050, 11025));
    h.StartAudio();
    ASSERT_TRUE(h.audio->Live());
    h.Start();
    app = h.app;
  }

  int State(int channel) { return h.audio->ChannelState(channel); }
  // The channel count of the tune on the music channel (the first of its queue): which
  // file is playing, since one tune is stereo and the other mono.
  int MusicChannels() {
    // Call this only with a tune on the music channel, since the first queued buffer is read
    // without asking whether there is one.
    ALint channels = 0;
    alGetBufferi(h.audio->Music().Buffers()[0], AL_CHANNELS, &channels);
    return channels;
  }

  GameHarness h;
  MyApp* app = nullptr;
};

TEST_F(GameAudio, EffectsLoadFromThreeDigitNames) {
  // An effect's number is both its slot in sounds and, padded to three digits, its file name:
  // kLock is 5 and comes from 005.wav, kConfirm is 98 and comes from 098.wav. Number 7 has no file
  // here.
  app->audio.LoadSFX(Sfx::kLock);
  app->audio.LoadSFX(Sfx::kConfirm);
  app->audio.LoadSFX(7);
  ASSERT_NE(app->audio.sounds[5], nullptr);
  ASSERT_NE(app->audio.sounds[98], nullptr);
  // 66150 frames of 2 bytes make 132300 bytes. The 8-bit file below stays at one byte a sample,
  // 33075 in all, so it was not widened on loading.
  EXPECT_EQ(BufferSize(app->audio.sounds[5]->sample->buffer), 22050 * 3 * 2);
  EXPECT_EQ(BufferSize(app->audio.sounds[98]->sample->buffer), 11025 * 3);
  EXPECT_EQ(app->audio.sounds[7], nullptr);
  // Loading again replaces the sound, and a file gone leaves the slot empty.
  std::filesystem::remove(h.dir.File("data/sfx/005.wav"));
  app->audio.LoadSFX(Sfx::kLock);
  EXPECT_EQ(app->audio.sounds[5], nullptr);
}

TEST_F(GameAudio, TheTwentyFifthEffectCutsOffTheFirst) {
  app->save.settings[Setting::kSoundMode] = 1;
  app->audio.LoadSFX(Sfx::kLock);
  app->audio.LoadSFX(Sfx::kConfirm);
  for (int i = 0; i < 24; ++i) app->audio.PlaySFX(Sfx::kLock, 1.0f);
  for (int c = 0; c < 24; ++c) EXPECT_EQ(State(c), 1) << c;
  // The device has channels beyond the ring; their sources must stay unmade.
  for (int c = 24; c < 32; ++c) EXPECT_EQ(h.audio->channels[static_cast<std::size_t>(c)].source, 0u) << c;
  EXPECT_EQ(app->audio.sfxSlot, 0);  // the first effect went to slot 1, the 24th to slot 0

  // The arguments after the effect are rate, volume and pan, read back below as pitch, gain and x.
  // The slot moves from 0 to 1, where the first kLock is still sounding.
  app->audio.PlaySFX(Sfx::kConfirm, 2.0f, 0.5f, std::numbers::pi_v<float> / 2);
  EXPECT_EQ(app->audio.sfxSlot, 1);
  const gxtkChannel& first = h.audio->channels[1];
  EXPECT_EQ(first.sample, app->audio.sounds[98]->sample);
  EXPECT_EQ(State(1), 1);
  ALfloat gain = 0, pitch = 0, x = 0, y = 0, z = 0;
  alGetSourcef(first.source, AL_GAIN, &gain);
  alGetSourcef(first.source, AL_PITCH, &pitch);
  alGetSource3f(first.source, AL_POSITION, &x, &y, &z);
  EXPECT_FLOAT_EQ(pitch, 2.0f);
  EXPECT_FLOAT_EQ(gain, 0.5f);
  EXPECT_NEAR(x, 1.0f, 1e-6);
  // The neighbour still holds kLock's sample, so just one channel was taken over.
  EXPECT_EQ(h.audio->channels[2].sample, app->audio.sounds[5]->sample);
}

TEST_F(GameAudio, EffectsPlayOnlyInTheModesWithEffects) {
  app->audio.LoadSFX(Sfx::kLock);
  for (int mode = 0; mode < 4; ++mode) {
    SCOPED_TRACE(mode);
    app->save.settings[Setting::kSoundMode] = mode;
    // Each mode starts from slot 0 with channel 1 silent, because a play moves the slot on first
    // and so lands on channel 1. Without the reset, the effect from mode 2 would still sound in
    // mode 3.
    app->audio.sfxSlot = 0;
    h.audio->StopChannel(1);
    app->audio.PlaySFX(Sfx::kLock, 1.0f);
    // Together with the tune test this gives the modes: 0 is silent, 1 has effects and music, 2
    // effects only, 3 music only.
    bool plays = mode == 1 || mode == 2;
    EXPECT_EQ(State(1), plays ? 1 : 0);
    EXPECT_EQ(app->audio.sfxSlot, plays ? 1 : 0);
  }
  app->save.settings[Setting::kSoundMode] = 1;
  app->audio.sfxSlot = 0;
  app->audio.PlaySFX(7, 1.0f);  // never loaded
  // An effect without a sound must not use up a place in the ring.
  EXPECT_EQ(app->audio.sfxSlot, 0);
}

TEST_F(GameAudio, TunesStartOnlyInTheModesWithMusicButAreRemembered) {
  for (int mode = 0; mode < 4; ++mode) {
    SCOPED_TRACE(mode);
    app->audio.StopTune();
    // The name is cleared too, so that the check below proves this round's PlayTune stored it,
    // even in the modes that start nothing.
    app->audio.currentTune = String();
    app->save.settings[Setting::kSoundMode] = mode;
    app->audio.PlayTune("Frobble", 1);
    bool plays = mode == 1 || mode == 3;
    EXPECT_EQ(app->audio.currentTune, String("Frobble"));
    EXPECT_EQ(app->audio.musicPlaying, plays);
    EXPECT_EQ(h.audio->MusicState(), plays ? 1 : 0);
  }
}

TEST_F(GameAudio, MinusOneReplaysTheRememberedTuneOnceMusicIsOn) {
  app->save.settings[Setting::kSoundMode] = 1;
  app->audio.PlayTune("-1", 1);  // nothing chosen yet
  EXPECT_TRUE(app->audio.currentTune.Empty());
  EXPECT_FALSE(app->audio.musicPlaying);
  EXPECT_EQ(h.audio->MusicState(), 0);

  app->audio.PlayTune("Frobble", 1);
  EXPECT_EQ(MusicChannels(), 2);
  ASSERT_EQ(h.audio->MusicState(), 1);

  app->save.settings[Setting::kSoundMode] = 2;
  app->audio.PlayTune("Frobbler", 1);  // stops the running tune, starts nothing
  EXPECT_EQ(h.audio->MusicState(), 0);
  EXPECT_FALSE(app->audio.musicPlaying);
  EXPECT_EQ(app->audio.currentTune, String("Frobbler"));

  app->save.settings[Setting::kSoundMode] = 1;
  // The name "-1" stands for the remembered tune. That is now Frobbler, chosen while music was
  // off, and not Frobble, the last one heard.
  app->audio.PlayTune("-1", 1);
  EXPECT_EQ(h.audio->MusicState(), 1);
  EXPECT_TRUE(app->audio.musicPlaying);
  // One channel means the mono Frobbler; Frobble would give 2.
  EXPECT_EQ(MusicChannels(), 1);

  app->audio.StopTune();
  EXPECT_EQ(h.audio->MusicState(), 0);
  EXPECT_FALSE(app->audio.musicPlaying);
}

TEST_F(GameAudio, AMissingTuneCountsAsPlayingButSoundsNothing) {
  app->save.settings[Setting::kSoundMode] = 3;
  app->audio.PlayTune("Frobble", 1);
  app->audio.PlayTune("Nowhere", 1);
  // The flag follows the sound mode and not the outcome of opening the file. The device state
  // below shows that Frobble was stopped all the same.
  EXPECT_TRUE(app->audio.musicPlaying);
  EXPECT_EQ(app->audio.currentTune, String("Nowhere"));
  EXPECT_EQ(h.audio->MusicState(), 0);
}

TEST_F(GameAudio, MusicFollowsThePauseStateEachUpdate) {
  app->save.settings[Setting::kSoundMode] = 1;
  app->audio.PlayTune("Frobble", 1);
  app->pause.paused = true;
  // Setting the flag alone does not touch the device; the music is paused or resumed when a frame
  // runs. State 2 and not 0 shows that the tune is held, ready to go on.
  h.Frame();
  EXPECT_EQ(h.audio->MusicState(), 2);
  app->pause.paused = false;
  h.Frame();
  EXPECT_EQ(h.audio->MusicState(), 1);
}

}  // namespace
