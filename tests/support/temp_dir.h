// Temporary folders, working-directory changes and child processes for tests.
#pragma once

#include <functional>
#include <string>

// A fresh folder under /tmp, removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Changes the working directory for its lifetime.
class ScopedChdir {
 public:
  explicit ScopedChdir(const std::string& dir);
  ~ScopedChdir();
  ScopedChdir(const ScopedChdir&) = delete;
  ScopedChdir& operator=(const ScopedChdir&) = delete;

 private:
  std::string old_;
};

struct ChildResult {
  bool exited = false;  // ended by exit (not by a signal or the timeout)
  int status = -1;      // exit status when exited
  bool timedOut = false;
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs `body` in a forked child with standard output and error captured and standard
// input held open (a pipe that never delivers data), so code that waits on its input
// shows up as a timeout. The child exits with 0 if `body` returns.
ChildResult RunInChild(const std::function<void()>& body, double timeoutSeconds = 10);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);
