// Opening regular files without blocking, and the state file on disk: a bounded read,
// the folder lock, and a save that replaces the file whole (or, where the folder takes
// no new file, rewrites it in place).
#include "framework/app/state_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int FlagsOfMode(const char* mode) {
  bool plus = std::strchr(mode, '+') != nullptr;
  switch (mode[0]) {
    case 'w':
      return (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
    case 'a':
      return (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
    default:
      return plus ? O_RDWR : O_RDONLY;
  }
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

mode_t CurrentUmask() {
  mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// The fallback for a folder that refuses new files: not atomic, but the only way the
// scores reach a file the player can still write.
int RewriteInPlace(const std::string& target, const std::string& bytes, std::string& reason) {
  int fd = OpenRegularFile(target.c_str(), O_WRONLY);
  if (fd < 0) {
    reason = FileErrorText(errno);
    return -1;
  }
  bool ok = WriteAll(fd, bytes) && ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 && fsync(fd) == 0;
  int error = errno;
  if (close(fd) != 0 && ok) ok = false, error = errno;
  if (ok) return 0;
  reason = FileErrorText(error);
  return -2;
}

}  // namespace

int OpenRegularFile(const char* path, int flags, mode_t mode) {
  int fd = open(path, flags | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd < 0) return -1;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    errno = EINVAL;
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

std::FILE* OpenRegularStream(const char* path, const char* mode) {
  int fd = OpenRegularFile(path, FlagsOfMode(mode));
  if (fd < 0) return nullptr;
  std::FILE* f = fdopen(fd, mode);
  if (!f) close(fd);
  return f;
}

std::string FileErrorText(int error) {
  if (error == EINVAL) return "not a regular file";
  return std::strerror(error);
}

StateFileContent ReadStateFile(const std::string& path) {
  StateFileContent content;
  int fd = OpenRegularFile(path.c_str(), O_RDONLY);
  if (fd < 0) {
    // Only a file that is not there means a first start.
    content.kind = errno == ENOENT ? StateFileContent::Missing : StateFileContent::Unreadable;
    content.reason = FileErrorText(errno);
    return content;
  }
  content.kind = StateFileContent::Read;
  char block[4096];
  while (true) {
    ssize_t n = read(fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      content.kind = StateFileContent::Unreadable;
      content.reason = FileErrorText(errno);
      break;
    }
    if (n == 0) break;
    content.bytes.append(block, static_cast<std::size_t>(n));
    if (content.bytes.size() > kStateFileLimit) {
      content.kind = StateFileContent::TooLarge;
      break;
    }
  }
  close(fd);
  if (content.kind != StateFileContent::Read) content.bytes.clear();
  return content;
}

std::string FollowLinks(const std::string& path) {
  std::string p = path;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st {};
    if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    char buf[4096];
    ssize_t n = readlink(p.c_str(), buf, sizeof buf);
    if (n <= 0 || n >= static_cast<ssize_t>(sizeof buf)) break;
    std::string link(buf, static_cast<std::size_t>(n));
    p = link[0] == '/' ? link : FolderOf(p) + "/" + link;
  }
  return p;
}

StateFolderLock::StateFolderLock(const std::string& target) {
  fd_ = open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) return;
  // A save takes milliseconds; a copy that holds the lock far longer is stuck, and this
  // one saves without it rather than freeze.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > deadline) {
      close(fd_);
      fd_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

StateFolderLock::~StateFolderLock() {
  if (fd_ >= 0) close(fd_);  // closing releases the lock
}

void RemoveStaleTemporaries(const std::string& target) {
  const std::string folder = FolderOf(target), prefix = NameOf(target) + ".";
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    std::string path = folder + "/" + name;
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid()) unlink(path.c_str());
  }
  closedir(dir);
}

int WriteStateFile(const std::string& target, const std::string& bytes, std::string& reason) {
  RemoveStaleTemporaries(target);
  struct stat old {};
  const bool exists = stat(target.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) {
    reason = FileErrorText(EINVAL);
    return -1;
  }
  // A file the player made read-only stays as it is, as it would for a plain write.
  if (exists && faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
    reason = FileErrorText(errno);
    return -1;
  }
  std::string temp = target + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) {
    if (exists) return RewriteInPlace(target, bytes, reason);
    reason = FileErrorText(errno);
    return -1;
  }
  // The old file's permissions, never its set-id or execute bits, and the umask applies.
  fchmod(fd, (exists ? old.st_mode : 0666) & 0666 & ~CurrentUmask());
  // root saving in a player's folder leaves the file the player's, so that it stays theirs.
  if (exists && geteuid() == 0 && fchown(fd, old.st_uid, old.st_gid) != 0) {
    // Kept as root's: the save itself still counts.
  }
  bool ok = WriteAll(fd, bytes) && fsync(fd) == 0;
  int error = errno;
  if (close(fd) != 0 && ok) ok = false, error = errno;
  if (ok && std::rename(temp.c_str(), target.c_str()) != 0) ok = false, error = errno;
  if (ok) return 0;
  unlink(temp.c_str());
  reason = FileErrorText(error);
  return -2;
}
