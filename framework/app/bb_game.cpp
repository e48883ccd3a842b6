// Base behaviour of the platform game: dispatch, files and the state store.
#include "framework/app/bb_game.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "framework/app/errors.h"
#include "framework/app/state_file.h"
#include "framework/app/text_codec.h"

BBGame* BBGame::_game = nullptr;

BBGame::BBGame() {
  _game = this;
}

BBGame::~BBGame() {
  // Creating another game takes over the slot, so destroying the earlier one must not clear it.
  if (_game == this) _game = nullptr;
}

void BBGame::GetDate(std::vector<int>& date) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const int fields[7] = {
      local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, 0};
  // Stops at the shorter of the two: a vector of 3 receives year, month and day, and elements past
  // the seventh keep their values.
  for (std::size_t i = 0; i < date.size() && i < 7; ++i) date[i] = fields[i];
}

std::string BBGame::NativePath(const String& path) {
  String file = PathToFilePath(path);
  return file.Empty() ? std::string() : EncodeUtf8(file);
}

UniqueFile BBGame::OpenFile(const String& path, const char* mode) {
  std::string file = NativePath(path);
  if (file.empty()) return nullptr;
  return UniqueFile(OpenRegularStream(file.c_str(), mode));
}

namespace {

// Reads until fread gives 0, so the size need not be known beforehand: 10000 bytes arrive as 4096,
// 4096 and 1808.
std::string ReadAll(std::FILE* f) {
  std::string bytes;
  char block[4096];
  std::size_t n;
  while ((n = std::fread(block, 1, sizeof block, f)) > 0) bytes.append(block, n);
  return bytes;
}

}  // namespace

std::optional<std::vector<unsigned char>> BBGame::LoadData(const String& path) {
  UniqueFile f = OpenFile(path, "rb");
  if (!f) return std::nullopt;
  std::string bytes = ReadAll(f.get());
  return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

String BBGame::LoadString(const String& path) {
  UniqueFile f = OpenFile(path, "rb");
  if (!f) return String();
  return DecodeText(ReadAll(f.get()));
}

void BBGame::ReportStateProblem(const std::string& line) {
  // One report is let through until SaveState clears the flag, so a problem that repeats does not
  // flood the terminal.
  if (stateProblemReported) return;
  stateProblemReported = true;
  // Names from outside (a link's target) may hold control characters.
  std::fprintf(stderr, "frobble-blocks: %s\n", ShownOnTerminal(line).c_str());
  std::fflush(stderr);
}

namespace {

std::string LinkProblem(const std::string& path, const std::string& refusal) {
  return "not reading or saving scores through " + path + " (" + refusal +
         "); replace the link with the file itself, or start the game in a folder of your own";
}

}  // namespace

void BBGame::LockState() {
  // Only the outermost call takes the folder lock. LoadState and SaveState make their own nested
  // pair, so they work the same inside a StateLock and outside one.
  if (stateLockDepth++ > 0) return;
  stateReadFailed = false;
  StateTarget target = FollowLinks(NativePath(kStateFilePath));
  // Never a lock on a folder that an unsafe link leads to.
  if (!target.path.empty()) stateLock = std::make_unique<StateFolderLock>(target.path);
}

void BBGame::UnlockState() {
  // The depth test makes a surplus unlock harmless. Clearing stateReadFailed with the outermost
  // unlock limits a failed read to the locked span it happened in.
  if (stateLockDepth > 0 && --stateLockDepth == 0) {
    stateLock.reset();
    stateReadFailed = false;
  }
}

bool BBGame::StateLockHeld() const {
  return stateLock && stateLock->Held();
}

String BBGame::LoadState() {
  const std::string path = NativePath(kStateFilePath);
  // Must be taken before the LockState below, which raises the depth to at least 1 and would make
  // every load look like a save's own read.
  const bool forSave = stateLockDepth > 0;  // a save's own read, before it merges
  const StateTarget target = FollowLinks(path);
  if (target.path.empty()) {
    stateSavesFailing = true;
    ReportStateProblem(LinkProblem(path, target.refusal));
    return forSave ? lastKnownState : String();
  }
  LockState();
  // Never after the lock wait gave up: another copy may be in the middle of its save.
  if (StateLockHeld()) RemoveStaleTemporaries(target.path);
  StateFileContent content = ReadStateFile(target.path);
  UnlockState();
  if (content.kind == StateFileContent::Unreadable) {
    if (forSave) {
      // The caller still holds the outer lock, so the UnlockState above has not ended the span.
      // The flag survives until SaveState sees it and skips the write, while the merge goes on
      // with the last known state.
      stateReadFailed = true;
      stateReadProblem = content.reason;
      return lastKnownState;
    }
    // Outside a lock the refusal lasts: SaveState returns -1 until a later load gets past this
    // branch, which a missing or oversized file also does.
    stateRefused = true;
    stateSavesFailing = true;
    ReportStateProblem("cannot read " + path + " (" + content.reason +
                       "); playing with defaults, and nothing is saved over it");
    return String();
  }
  stateRefused = false;
  // Emptied first, so that a missing or oversized file does not leave the text of an earlier read
  // behind.
  lastKnownState = String();
  if (content.kind == StateFileContent::Read) {
    lastKnownState = DecodeText(content.bytes);
  } else if (content.kind == StateFileContent::TooLarge) {
    // Damaged: every section falls back, and the next save replaces it.
    ReportStateProblem(path + " is larger than any state file (over 1 MiB); it is taken as damaged");
  }
  return lastKnownState;
}

int BBGame::SaveState(const String& state) {
  if (stateRefused) return -1;  // never overwrite a file that could not be read
  const std::string path = NativePath(kStateFilePath);
  const StateTarget target = FollowLinks(path);
  std::string problem, reason;
  int result = -1;
  if (target.path.empty()) {
    problem = LinkProblem(path, target.refusal);
  } else if (stateReadFailed) {
    problem = "cannot read " + path + " before saving (" + stateReadProblem +
              "); this save is skipped, and the next one tries again";
  } else {
    LockState();
    if (StateLockHeld()) RemoveStaleTemporaries(target.path);
    result = WriteStateFile(target.path, EncodeUtf8(state), reason);
    UnlockState();
    problem = "cannot save scores to " + path + " (" + reason + "); scores are not being saved";
  }
  // Reports only the change from working to failing. With the results fail, fail, success, fail,
  // the first and the fourth print; clearing stateProblemReported lets the line out even after an
  // earlier report.
  if (result != 0 && !stateSavesFailing) {
    stateProblemReported = false;
    ReportStateProblem(problem);
  }
  stateSavesFailing = result != 0;
  // Follows successful saves only, so a later failed read falls back on text that was really
  // written.
  if (result == 0) lastKnownState = state;
  return result;
}

void BBGame::Die(ThrowableObject* /*exception*/) {
  ReportUncaughtException();
}

// Catches thrown ThrowableObject pointers only; other exception types pass on to the caller. Die
// does not return, so no event follows a caught one.
template <typename F>
void BBGame::Dispatch(F&& call) {
  try {
    call();
  } catch (ThrowableObject* ex) {
    Die(ex);
  }
}

void BBGame::StartGame() {
  if (started) return;
  // Set before the delegate runs, so events raised during its StartGame are already passed on. The
  // delegate must be set by then, because Dispatch calls through it without a null test.
  started = true;
  Dispatch([&] { delegate->StartGame(); });
}

void BBGame::SuspendGame() {
  // Together with the test in ResumeGame this makes the delegate's suspend and resume calls
  // alternate: a second suspend in a row is dropped.
  if (!started || suspended) return;
  suspended = true;
  Dispatch([&] { delegate->SuspendGame(); });
}

void BBGame::ResumeGame() {
  if (!started || !suspended) return;
  suspended = false;
  Dispatch([&] { delegate->ResumeGame(); });
}

void BBGame::UpdateGame() {
  if (!started || suspended) return;
  Dispatch([&] { delegate->UpdateGame(); });
}

void BBGame::RenderGame() {
  // Suspension is not tested here, unlike in UpdateGame: a suspended game stops advancing but can
  // still be drawn.
  if (!started) return;
  Dispatch([&] { delegate->RenderGame(); });
}

void BBGame::KeyEvent(int event, int data) {
  if (!started) return;
  Dispatch([&] { delegate->KeyEvent(event, data); });
}

void BBGame::MouseEvent(int event, int data, float x, float y) {
  if (!started) return;
  Dispatch([&] { delegate->MouseEvent(event, data, x, y); });
}

void BBGame::TouchEvent(int event, int data, float x, float y) {
  if (!started) return;
  Dispatch([&] { delegate->TouchEvent(event, data, x, y); });
}

void BBGame::MotionEvent(int event, int data, float x, float y, float z) {
  if (!started) return;
  Dispatch([&] { delegate->MotionEvent(event, data, x, y, z); });
}

void BBGame::DiscardGraphics() {
  if (!started) return;
  Dispatch([&] { delegate->DiscardGraphics(); });
}
