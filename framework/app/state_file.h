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
// Reads a file opened with OpenRegularFile; TooLarge once it goes on past `limit` bytes.
// Also for the player's settings file, which has a smaller limit.
StateFileContent ReadStateFile(const std::string& path, std::size_t limit = kStateFileLimit);

// Whether a symbolic link may lead the player's saves elsewhere: empty when yes,
// otherwise why not. Only a link that the player (`user`) or root owns, in a folder that
// no other user can change: one that belongs to the player or root and that neither the
// group nor others may write, or, for the player's own link, a sticky folder (where no
// one else may rename or remove it).
std::string LinkRefusal(uid_t linkOwner, uid_t folderOwner, mode_t folderMode, uid_t user);

struct StateTarget {
  std::string path;     // the file a save replaces; empty when a link may not be followed
  std::string refusal;  // why not, when path is empty
};
// The path a save must replace: `path` with the symbolic links met from its folder on
// followed, so that a link in its place keeps pointing at the file that holds the
// scores; but only while every link passes LinkRefusal for the effective user.
StateTarget FollowLinks(const std::string& path);

// An advisory lock on the folder that holds `target`, held for the object's lifetime;
// copies of the game in one folder take it around each read-merge-write of their state.
// Without a readable folder there is no lock, and saves go on unlocked.
class StateFolderLock {
 public:
  explicit StateFolderLock(const std::string& target);
  ~StateFolderLock();
  StateFolderLock(const StateFolderLock&) = delete;
  StateFolderLock& operator=(const StateFolderLock&) = delete;
  // False when the wait gave up or the folder could not be opened.
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// The mark of the game's temporary files between the state file's name and mkstemp's
// six random characters: no name a player would give a copy of the file.
inline constexpr const char* kSaveTemporaryMark = ".frobble-saving.";
// Whether `name` is one of the temporary files a save of the file named `stateName` makes.
bool IsSaveTemporaryName(const std::string& stateName, const std::string& name);

// Removes the temporary files that saves killed part-way left beside `target`: the
// player's own, with the mark, that no save in progress holds (each save keeps its
// temporary file locked until it is renamed). Call it only while holding the folder lock.
void RemoveStaleTemporaries(const std::string& target);

// Replaces `target` with `bytes`: 0, -1 when it cannot be created (or is read-only), -2
// when writing fails; `reason` says why on failure. An existing file keeps its mode and,
// for root, its owner; a new one gets 0666 less the umask and, made by root, belongs to
// the owner of its folder (-1 when it cannot be given to them).
int WriteStateFile(const std::string& target, const std::string& bytes, std::string& reason);
