// Opening regular files without blocking, and the state file on disk: a bounded read,
// the folder lock, and a save that replaces the file whole (or, where the folder takes
// no new file, rewrites it in place).
#include "framework/app/state_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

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

std::string Join(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// The folder above `folder`, every part of which is a real folder (no link).
std::string ParentOf(const std::string& folder) {
  if (folder == "/") return folder;
  if (folder == "." || folder == ".." || NameOf(folder) == "..") return Join(folder, "..");
  return FolderOf(folder);
}

// Pushes the parts of `path` so that the first comes off the back first.
void PushParts(const std::string& path, std::vector<std::string>& parts) {
  std::size_t end = path.size();
  while (end > 0) {
    std::size_t slash = path.rfind('/', end - 1);
    std::size_t begin = slash == std::string::npos ? 0 : slash + 1;
    if (end > begin) parts.push_back(path.substr(begin, end - begin));
    if (slash == std::string::npos) break;
    end = slash;
  }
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

StateFileContent ReadStateFile(const std::string& path, std::size_t limit) {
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
    if (content.bytes.size() > limit) {
      content.kind = StateFileContent::TooLarge;
      break;
    }
  }
  close(fd);
  if (content.kind != StateFileContent::Read) content.bytes.clear();
  return content;
}

std::string LinkRefusal(uid_t linkOwner, uid_t folderOwner, mode_t folderMode, uid_t user) {
  if (linkOwner != user && linkOwner != 0) {
    return "the link belongs to another user (uid " + std::to_string(linkOwner) + ")";
  }
  // As the kernel's protected links have it: in a sticky folder only the link's owner
  // (or the folder's) may replace it.
  if ((folderMode & S_ISVTX) && linkOwner == user) return "";
  if (folderOwner != user && folderOwner != 0) {
    return "the folder that holds the link belongs to another user (uid " + std::to_string(folderOwner) + ")";
  }
  if (folderMode & (S_IWGRP | S_IWOTH)) return "other users can write to the folder that holds the link";
  return "";
}

StateTarget FollowLinks(const std::string& path) {
  StateTarget result;
  std::string folder = FolderOf(path);
  std::vector<std::string> parts;  // still to walk, the next one last
  PushParts(NameOf(path), parts);
  for (int hop = 0; !parts.empty();) {
    const std::string part = parts.back();
    parts.pop_back();
    if (part == ".") continue;
    if (part == "..") {
      folder = ParentOf(folder);
      continue;
    }
    const std::string next = Join(folder, part);
    struct stat st {};
    // Missing, not a link or a loop: the open or the save that follows says what it is.
    if (lstat(next.c_str(), &st) != 0 || !S_ISLNK(st.st_mode) || ++hop > 40) {
      folder = next;
      continue;
    }
    struct stat holder {};
    std::string why = stat(folder.c_str(), &holder) != 0
                          ? "its folder cannot be examined"
                          : LinkRefusal(st.st_uid, holder.st_uid, holder.st_mode, geteuid());
    char buf[4096];
    ssize_t n = why.empty() ? readlink(next.c_str(), buf, sizeof buf) : 0;
    if (why.empty() && (n <= 0 || n >= static_cast<ssize_t>(sizeof buf))) why = "the link cannot be read";
    if (!why.empty()) {
      result.refusal = next + ": " + why;
      return result;
    }
    const std::string link(buf, static_cast<std::size_t>(n));
    if (link[0] == '/') folder = "/";
    PushParts(link, parts);
  }
  result.path = folder;
  return result;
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

bool IsSaveTemporaryName(const std::string& stateName, const std::string& name) {
  const std::string prefix = stateName + kSaveTemporaryMark;
  if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

void RemoveStaleTemporaries(const std::string& target) {
  const std::string folder = FolderOf(target), stateName = NameOf(target);
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  while (dirent* entry = readdir(dir)) {
    if (!IsSaveTemporaryName(stateName, entry->d_name)) continue;
    const std::string path = Join(folder, entry->d_name);
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    // A save in progress holds its lock until the rename; a killed one's went with it.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
        flock(fd, LOCK_EX | LOCK_NB) == 0)
      unlink(path.c_str());
    close(fd);
  }
  closedir(dir);
}

namespace {

// root saving in a player's place leaves what it saves the player's: an existing file
// keeps its owner, a new one goes to the owner of its folder. False when that fails.
bool HandBack(int fd, const std::string& target, const struct stat* old, std::string& reason) {
  if (geteuid() != 0) return true;
  struct stat owner {};
  if (old) {
    owner = *old;
  } else if (stat(FolderOf(target).c_str(), &owner) != 0) {
    reason = "cannot examine its folder: " + FileErrorText(errno);
    return false;
  }
  if (fchown(fd, owner.st_uid, owner.st_gid) == 0) return true;
  reason = "running as root, cannot give the file to its owner (uid " + std::to_string(owner.st_uid) +
           "): " + FileErrorText(errno);
  return false;
}

}  // namespace

int WriteStateFile(const std::string& target, const std::string& bytes, std::string& reason) {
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
  std::string temp = target + kSaveTemporaryMark + "XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) {
    if (exists) return RewriteInPlace(target, bytes, reason);
    reason = FileErrorText(errno);
    return -1;
  }
  // Held until the rename, so that another copy's cleanup leaves this file alone.
  flock(fd, LOCK_EX | LOCK_NB);
  if (!HandBack(fd, target, exists ? &old : nullptr, reason)) {
    close(fd);
    unlink(temp.c_str());
    return -1;
  }
  // The old file's permissions as they are (never its set-id or execute bits); the umask
  // only for a new file.
  fchmod(fd, exists ? old.st_mode & 0666 : 0666 & ~CurrentUmask());
  bool ok = WriteAll(fd, bytes) && fsync(fd) == 0;
  int error = errno;
  if (ok && std::rename(temp.c_str(), target.c_str()) != 0) ok = false, error = errno;
  // Closed only now, with the lock; the fsync has already said whether the bytes are on disk.
  close(fd);
  if (ok) return 0;
  unlink(temp.c_str());
  reason = FileErrorText(error);
  return -2;
}
