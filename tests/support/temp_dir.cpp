/*
 * Gives tests a directory that disappears with its object, a working directory that is put back at
 * the end of a scope, a forked child whose output is captured, and small file helpers. The working
 * directory belongs to the whole process, so a ScopedChdir affects other threads too.
 */
#include "tests/support/temp_dir.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

TempDir::TempDir() {
  // mkdtemp replaces the six X characters in place, so this must be a writable array.
  char tmpl[] = "/tmp/frobble-test-XXXXXX";
  if (!mkdtemp(tmpl)) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Restore write access first so read-only test folders can be removed.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

ScopedChdir::ScopedChdir(const std::string& dir) {
  old_ = std::filesystem::current_path().string();
  std::filesystem::current_path(dir);
}

ScopedChdir::~ScopedChdir() {
  // With an error code the call does not throw, which a destructor must not do.
  std::error_code ec;
  std::filesystem::current_path(old_, ec);
}

ChildResult RunInChild(const std::function<void()>& body, double timeoutSeconds) {
  int outPipe[2], errPipe[2], inPipe[2];
  if (pipe(outPipe) != 0 || pipe(errPipe) != 0 || pipe(inPipe) != 0) throw std::runtime_error("pipe failed");
  // Text still buffered at the fork would be copied into the child and turn up in its captured
  // output.
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    dup2(inPipe[0], 0);
    close(outPipe[0]);
    close(errPipe[0]);
    close(inPipe[1]);
    body();
    std::fflush(stdout);
    // _exit skips the exit handlers and static destructors inherited from the parent, and the
    // stdio flush as well, hence the fflush before it.
    _exit(0);
  }
  // While the parent held these write ends open, read would never report the end of the child's
  // output.
  close(outPipe[1]);
  close(errPipe[1]);
  close(inPipe[0]);  // keep the write end open: the child's input never ends

  ChildResult result;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  int open = 2;
  while (open > 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    // A timeout or an interrupted poll goes back to the deadline check.
    if (poll(fds, 2, static_cast<int>(left.count())) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buf[4096];
      ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n <= 0) {
        close(fds[i].fd);
        // poll ignores negative descriptors, so the other pipe can go on alone.
        fds[i].fd = -1;
        --open;
      } else {
        (i == 0 ? result.out : result.err).append(buf, static_cast<std::size_t>(n));
      }
    }
  }
  for (auto& fd : fds) {
    if (fd.fd >= 0) close(fd.fd);
  }
  close(inPipe[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A child that timed out or died by a signal leaves `exited` unset here.
  if (!result.timedOut && WIFEXITED(status)) {
    result.exited = true;
    result.status = WEXITSTATUS(status);
  }
  return result;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool FileExists(const std::string& path) { return std::filesystem::exists(path); }
