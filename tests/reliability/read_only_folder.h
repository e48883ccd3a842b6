// Makes a folder read-only for the processes of this user for its lifetime: write
// permission is taken away, and for root, which writes regardless of permissions, the
// folder is made immutable (chattr +i) instead.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(std::string path) : path_(std::move(path)) {
    if (geteuid() == 0) {
      active_ = std::system(("chattr +i '" + path_ + "' 2>/dev/null").c_str()) == 0;
    } else {
      active_ = chmod(path_.c_str(), 0555) == 0;
    }
  }
  ~ReadOnlyFolder() {
    if (!active_) return;
    if (geteuid() == 0) {
      std::system(("chattr -i '" + path_ + "' 2>/dev/null").c_str());
    } else {
      chmod(path_.c_str(), 0755);
    }
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
  // False when the folder could not be made read-only (no chattr, or a file system
  // without the immutable flag).
  bool Active() const { return active_; }

 private:
  std::string path_;
  bool active_ = false;
};

// A state folder that takes no write at all: the folder and its state file (which a save
// would otherwise rewrite in place) both read-only.
class ReadOnlyStateFolder {
 public:
  explicit ReadOnlyStateFolder(const std::string& path) : file_(path + "/.zorvexstate"), folder_(path) {}
  bool Active() const { return file_.Active() && folder_.Active(); }

 private:
  ReadOnlyFolder file_;
  ReadOnlyFolder folder_;
};
