// The desktop's paths and files: zorvex:// paths under the program's own folder (kept as
// the bytes readlink gave), picture and sound files opened and decoded, and web
// addresses handed to the desktop's opener.
#include "framework/platform/desktop_files.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <thread>

#include "framework/app/text_codec.h"
#include "framework/audio/sample_decoding.h"
#include "framework/graphics/image_decode.h"
#include "framework/platform/glfw_game.h"

extern char** environ;

namespace {

std::string ProgramFolder() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string exe = n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string(".");
  std::size_t slash = exe.rfind('/');
  return slash == std::string::npos ? std::string(".") : exe.substr(0, slash);
}

}  // namespace

unsigned char* OpenAndDecodeImage(BBGame& game, const String& path, int* width, int* height, int* depth) {
  UniqueFile file = game.OpenFile(path, "rb");
  if (!file) return nullptr;
  return DecodeImageFile(file.get(), width, height, depth);
}

unsigned char* OpenAndDecodeAudio(BBGame& game, const String& path, int* length, int* channels, int* format,
                                  int* hertz) {
  UniqueFile file = game.OpenFile(path, "rb");
  if (!file) return nullptr;
  return DecodeAudioFile(path, file.get(), length, channels, format, hertz);
}

String BBGlfwGame::PathToFilePath(const String& path) {
  if (baseDir.Empty()) {
    if (baseDirBytes.empty()) baseDirBytes = ProgramFolder();
    baseDir = DecodeText(baseDirBytes);
  }
  if (!path.StartsWith("zorvex:")) return path;
  if (path.StartsWith("zorvex://data/")) return baseDir + "/data/" + path.Slice(14);
  if (path.StartsWith("zorvex://internal/")) {
    if (internalDir.Empty()) internalDir = baseDir + "/internal";
    return internalDir + "/" + path.Slice(18);
  }
  if (path.StartsWith("zorvex://external/")) return baseDir + "/external/" + path.Slice(18);
  return String();
}

std::string BBGlfwGame::NativePath(const String& path) {
  String mapped = PathToFilePath(path);
  // The program folder joins as the bytes readlink gave, not as its decoded text.
  if (!baseDir.Empty() && path.StartsWith("zorvex:") && mapped.StartsWith(baseDir + "/")) {
    return baseDirBytes + EncodeUtf8(mapped.Slice(baseDir.Length()));
  }
  return EncodeUtf8(mapped);
}

unsigned char* BBGlfwGame::LoadAudioData(const String& path, int* length, int* channels, int* format,
                                         int* hertz) {
  return OpenAndDecodeAudio(*this, path, length, channels, format, hertz);
}

unsigned char* BBGlfwGame::LoadImageData(const String& path, int* width, int* height, int* depth) {
  return OpenAndDecodeImage(*this, path, width, height, depth);
}

void BBGlfwGame::OpenUrl(const String& url) {
  // Only web addresses, handed to the desktop's opener as one argument (no shell).
  if (!url.StartsWith("http://") && !url.StartsWith("https://")) return;
  std::string arg = EncodeUtf8(url);
  char opener[] = "xdg-open";
  char* argv[] = {opener, arg.data(), nullptr};
  pid_t pid = 0;
  // The game ignores SIGPIPE; the opener gets the default back.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &pipe);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  int spawned = posix_spawnp(&pid, opener, nullptr, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  if (spawned == 0) {
    // Reap it in the background so no zombie stays behind.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  }
}
