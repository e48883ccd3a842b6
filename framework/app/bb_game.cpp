// Base behaviour of the platform game: dispatch, files and the state store.
#include "framework/app/bb_game.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string>

#include "framework/app/errors.h"
#include "framework/app/text_codec.h"

int glfwGraphicsSeq = 0;

BBGame* BBGame::_game = nullptr;

BBGame::BBGame() { _game = this; }

BBGame::~BBGame() {
  if (_game == this) _game = nullptr;
}

void BBGame::GetDate(std::vector<int>& date) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const int fields[7] = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                         local.tm_min,          local.tm_sec,     0};
  for (std::size_t i = 0; i < date.size() && i < 7; ++i) date[i] = fields[i];
}

UniqueFile BBGame::OpenFile(const String& path, const char* mode) {
  String file = PathToFilePath(path);
  if (file.Empty()) return nullptr;
  return UniqueFile(std::fopen(EncodeUtf8(file).c_str(), mode));
}

namespace {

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

String BBGame::LoadState() { return LoadString(kStateFilePath); }

int BBGame::SaveState(const String& state) {
  // Write beside the state file and rename over it, so that a crash, a kill or a full
  // disk in the middle of a save leaves the previous file whole.
  std::string target = EncodeUtf8(PathToFilePath(kStateFilePath));
  std::string temp = target + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) return -1;

  // Keep the permissions a plain fopen would give (or the old file's).
  struct stat old {};
  mode_t mode;
  if (stat(target.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  fchmod(fd, mode);

  std::string bytes = EncodeUtf8(state);
  std::size_t done = 0;
  bool ok = true;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (ok && fsync(fd) != 0) ok = false;
  if (close(fd) != 0) ok = false;
  if (ok && std::rename(temp.c_str(), target.c_str()) != 0) ok = false;
  if (!ok) {
    unlink(temp.c_str());
    return -2;
  }
  return 0;
}

void BBGame::Die(ThrowableObject* /*exception*/) { ReportUncaughtException(); }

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
  started = true;
  Dispatch([&] { delegate->StartGame(); });
}

void BBGame::SuspendGame() {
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
