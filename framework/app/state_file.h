// Files that may not be what their names promise, and the state file's store on disk:
// opening only regular files without blocking, reading with a size limit, the folder
// lock that two copies of the game share, and the replace-whole save.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdio>
#include <string>

// Opens `path` with open(2) flags without blocking on a FIFO or a device, and keeps the
// descriptor only when it names a regular file (then in blocking mode again). -1 with
// errno set otherwise; EINVAL stands for "not a regular file".
int OpenRegularFile(const char* path, int flags, mode_t mode = 0666);
// The same as a C stream with an fopen mode ("rb", "wb", "a", ...); null on failure.
std::FILE* OpenRegularStream(const char* path, const char* mode);
// The reason a failed open or write gives, for a line on standard error.
std::string FileErrorText(int error);

// The state string is a few kilobytes; a file larger than this is damaged, not state.
inline constexpr std::size_t kStateFileLimit = 1 << 20;

struct StateFileContent {
  enum Kind { Missing, Read, TooLarge, Unreadable };
  Kind kind = Missing;
  std::string bytes;   // the whole file when kind is Read
  std::string reason;  // why it could not be read when kind is Unreadable
};
StateFileContent ReadStateFile(const std::string& path);

// The path a save must replace: `path` with its symbolic links followed, so that a link
// in its place keeps pointing at the file that holds the scores.
std::string FollowLinks(const std::string& path);

// An advisory lock on the folder that holds `target`, held for the object's lifetime;
// copies of the game in one folder take it around each read-merge-write of their state.
// Without a readable folder there is no lock, and saves go on unlocked.
class StateFolderLock {
 public:
  explicit StateFolderLock(const std::string& target);
  ~StateFolderLock();
  StateFolderLock(const StateFolderLock&) = delete;
  StateFolderLock& operator=(const StateFolderLock&) = delete;

 private:
  int fd_ = -1;
};

// Removes what a save killed part-way left beside `target` (its name and six more
// characters); only under the folder lock, when no other copy is in the middle of a save.
void RemoveStaleTemporaries(const std::string& target);

// Replaces `target` with `bytes`: 0, -1 when it cannot be created (or is read-only), -2
// when writing fails; `reason` says why on failure. Temporary files that an earlier,
// killed save left beside the target are removed first (call it under the folder lock).
int WriteStateFile(const std::string& target, const std::string& bytes, std::string& reason);
