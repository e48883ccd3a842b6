// The recording audio device: each call becomes one text line, samples are named by the
// path they were loaded under, and channel states follow the calls.
#include "tests/support/driver/recording_audio.h"

#include <bit>
#include <cstdint>
#include <cstdio>

namespace {

// A sample that remembers the path it was asked for under.
class NamedSample : public gxtkSample {
 public:
  explicit NamedSample(std::string path) : path(std::move(path)) {}
  std::string path;
};

// Pads to eight hex digits, so 1.0f gives "3f800000" and 0.5f "3f000000"; 0.0f and -0.0f, equal as
// numbers, give different text.
std::string Bits(float v) {
  char text[16];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(std::bit_cast<std::uint32_t>(v)));
  return text;
}

std::string Int(int v) {
  return std::to_string(v);
}

}  // namespace

// The swap leaves the log empty, so a line is handed out once. Channel states are not reset and
// carry over to the next stretch of calls.
std::string RecordingAudio::Take() {
  std::string calls;
  calls.swap(calls_);
  return calls;
}

void RecordingAudio::Note(const std::string& line) {
  calls_ += line;
  calls_ += '\n';
}

// Returns a reference so callers can set the state as well as read it. Numbers out of range share
// one slot, which keeps the array index in bounds: after a play on channel -1, channel 99 reads as
// playing too.
int& RecordingAudio::State(int channel) {
  if (channel < 0 || channel > kMusicChannel) return outside_;
  return states_[static_cast<std::size_t>(channel)];
}

std::shared_ptr<gxtkSample> RecordingAudio::LoadSample(const String& path) {
  Note("load " + path.ToLatin1());
  return std::make_shared<NamedSample>(path.ToLatin1());
}

// The sample is left untouched and gains no path, so only samples made by LoadSample are named in
// a later play line.
bool RecordingAudio::LoadSample__UNSAFE__(gxtkSample& /*sample*/, const String& path) {
  Note("load-into " + path.ToLatin1());
  return true;
}

int RecordingAudio::PlaySample(const std::shared_ptr<gxtkSample>& sample, int channel, int flags) {
  // The cast gives null for a null sample or one of another type, and the line then says "?" in
  // place of a path.
  const auto* named = dynamic_cast<const NamedSample*>(sample.get());
  Note("play " + (named ? named->path : std::string("?")) + " channel " + Int(channel) + " flags " +
       Int(flags));
  State(channel) = 1;
  return 0;
}

int RecordingAudio::StopChannel(int channel) {
  Note("stop channel " + Int(channel));
  State(channel) = 0;
  return 0;
}

int RecordingAudio::PauseChannel(int channel) {
  Note("pause channel " + Int(channel));
  // Only a playing channel can become paused. Pausing a stopped one is logged but leaves 0, so a
  // later resume cannot start it.
  if (State(channel) == 1) State(channel) = 2;
  return 0;
}

int RecordingAudio::ResumeChannel(int channel) {
  Note("resume channel " + Int(channel));
  if (State(channel) == 2) State(channel) = 1;
  return 0;
}

// Asking is logged as well, so a change in how often the game polls changes the recorded text.
int RecordingAudio::ChannelState(int channel) {
  Note("state of channel " + Int(channel));
  return State(channel);
}

int RecordingAudio::SetVolume(int channel, float volume) {
  Note("volume channel " + Int(channel) + " " + Bits(volume));
  return 0;
}

int RecordingAudio::SetPan(int channel, float pan) {
  Note("pan channel " + Int(channel) + " " + Bits(pan));
  return 0;
}

int RecordingAudio::SetRate(int channel, float rate) {
  Note("rate channel " + Int(channel) + " " + Bits(rate));
  return 0;
}

int RecordingAudio::PlayMusic(const String& path, int flags) {
  Note("music " + path.ToLatin1() + " flags " + Int(flags));
  // Music keeps its state in the same table as the channels, so ChannelState(kMusicChannel) and
  // MusicState agree.
  State(kMusicChannel) = 1;
  return 0;
}

int RecordingAudio::StopMusic() {
  Note("stop music");
  State(kMusicChannel) = 0;
  return 0;
}

int RecordingAudio::PauseMusic() {
  Note("pause music");
  if (State(kMusicChannel) == 1) State(kMusicChannel) = 2;
  return 0;
}

int RecordingAudio::ResumeMusic() {
  Note("resume music");
  if (State(kMusicChannel) == 2) State(kMusicChannel) = 1;
  return 0;
}

int RecordingAudio::MusicState() {
  Note("state of music");
  return State(kMusicChannel);
}

int RecordingAudio::SetMusicVolume(float volume) {
  Note("music volume " + Bits(volume));
  return 0;
}

int RecordingAudio::Suspend() {
  Note("suspend");
  return 0;
}

int RecordingAudio::Resume() {
  Note("resume");
  return 0;
}
