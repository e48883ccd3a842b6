// The real game started the ways an unkind launcher starts it: standard streams closed or
// a pipe whose reader has gone, FIFOs where files should be (the state file, the stats
// path, data files), and a program folder whose name holds any bytes. Each time the
// window must come up, read its data and end with status 0 on F4.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/reliability/reliability_support.h"
#include "tests/support/temp_dir.h"

// Spawns the game directly, so that each case can choose its output streams, and drives it from
// outside with xdotool. A RawGame is used in a fixed order: the constructor starts the process,
// WaitForWindow remembers the window's id, and QuitWithF4 sends the key to that id and polls for
// the end. Running reaps the child and keeps its exit status for the others. The tests differ in
// what they put into the working or program folder before the start.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

enum class Stream { File, Closed, DeadPipe };

// The game with the standard streams the test chooses (not GameProcess, which always
// gives it a log file).
class RawGame {
 public:
  RawGame(const std::string& exe, const std::string& workDir, Stream out, Stream err,
          const std::vector<std::string>& env = {}) {
    std::vector<std::string> envStrings{"ASAN_OPTIONS=detect_leaks=0", "ALSOFT_DRIVERS=null"};
    for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);  // the first of a name wins
    // Going in front, a case's own entries win over the two defaults, which in turn win over the
    // inherited environment.
    envStrings.insert(envStrings.begin(), env.begin(), env.end());
    std::vector<char*> envp;
    // These pointers lead into envStrings, so they are taken only after its last insertion; a
    // later one could move the strings.
    for (std::string& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    int dead[2];
    // On failure pid_ stays -1, so Running is false and WaitForWindow returns "" at once.
    if (pipe(dead) != 0) return;
    close(dead[0]);  // the reader is gone before the game starts
    log_ = workDir + "/streams.log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    Arrange(actions, 1, out, dead[1]);
    Arrange(actions, 2, err, dead[1]);
    // Must follow both Arrange calls, which duplicate this descriptor; the game keeps only the
    // copies on 1 and 2.
    posix_spawn_file_actions_addclose(&actions, dead[1]);
    // Actions run in the order added: the log is opened before the folder changes, while a
    // relative exe would be looked up from workDir.
    posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    std::string path = exe;
    char* argv[] = {path.data(), nullptr};
    if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(dead[1]);
  }
  // Once ended_ is set the process has been reaped and its number may belong to another one, so it
  // must not be signalled.
  ~RawGame() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  // Returns the first id when xdotool lists several, or "" when the game ends or the deadline
  // passes.
  std::string WaitForWindow(double seconds = 60) {
    auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < deadline && Running()) {
      std::string ids = RunCommand("xdotool search --onlyvisible --pid " + std::to_string(pid_) +
                                   " --name '^Frobble Blocks$' 2>/dev/null");
      if (!ids.empty()) return window_ = ids.substr(0, ids.find('\n'));
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "";
  }

  // F4 to the window; true with the exit status when the game ended within the deadline.
  bool QuitWithF4(int& status, double seconds = 30) {
    // Needs the id WaitForWindow stored. The key is sent once; the loop below only waits.
    RunCommand("xdotool windowfocus --sync " + window_ + " key F4 2>/dev/null");
    auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < deadline) {
      if (!Running()) {
        status = status_;
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  bool Running() {
    if (ended_ || pid_ <= 0) return false;
    int raw = 0;
    // WNOHANG gives 0 while the game lives. After the reaping call waitpid would give -1, which
    // would read as still running here, hence ended_.
    if (waitpid(pid_, &raw, WNOHANG) != pid_) return true;
    ended_ = true;
    // A death by signal becomes negative, so it can't pass for an exit status: exit(1) gives 1,
    // SIGSEGV gives -11.
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -WTERMSIG(raw);
    return false;
  }
  std::string Log() const { return FileExists(log_) ? ReadFile(log_) : ""; }

 private:
  void Arrange(posix_spawn_file_actions_t& actions, int fd, Stream how, int deadPipe) {
    if (how == Stream::Closed) posix_spawn_file_actions_addclose(&actions, fd);
    if (how == Stream::DeadPipe) posix_spawn_file_actions_adddup2(&actions, deadPipe, fd);
    if (how == Stream::File) {
      // Both streams may open the same log, each with its own offset; O_APPEND keeps them from
      // overwriting each other.
      posix_spawn_file_actions_addopen(&actions, fd, log_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    }
  }
  pid_t pid_ = -1;
  bool ended_ = false;
  int status_ = 0;
  std::string window_, log_;
};

class ProcessE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display";
  }
};

struct Surroundings {
  const char* name;
  Stream out, err;
  std::function<std::vector<std::string>(const std::string& dir)> prepare;  // returns env entries
};

// Works whether or not the file exists, as removing a missing one is no error. Opening a FIFO to
// read normally blocks until a writer comes, which is what the game has to avoid.
void ReplaceWithFifo(const fs::path& file) {
  fs::remove(file);
  ASSERT_EQ(mkfifo(file.c_str(), 0666), 0) << file;
}

TEST_F(ProcessE2E, OddStreamsAndFifosNeitherFreezeNorKillTheGame) {
  const auto none = [](const std::string&) { return std::vector<std::string>{}; };
  const Surroundings cases[] = {
      {"standard output closed", Stream::Closed, Stream::File, none},
      {"standard error closed", Stream::File, Stream::Closed, none},
      {"standard output and error closed", Stream::Closed, Stream::Closed, none},
      {"output into a pipe whose reader has gone", Stream::DeadPipe, Stream::DeadPipe, none},
      {"a FIFO as the state file", Stream::File, Stream::File,
       [](const std::string& dir) {
         ReplaceWithFifo(dir + "/.zorvexstate");
         return std::vector<std::string>{};
       }},
      {"a FIFO as the FROBBLE_STATS path", Stream::File, Stream::File,
       [](const std::string& dir) {
         ReplaceWithFifo(dir + "/stats");
         return std::vector<std::string>{"FROBBLE_STATS=" + dir + "/stats"};
       }},
  };
  for (const Surroundings& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the game, so the folder outlives a process that RawGame's destructor still
    // has to kill.
    TempDir dir;
    std::vector<std::string> env = c.prepare(dir.Path());
    RawGame game(FROBBLE_GAME_EXE, dir.Path(), c.out, c.err, env);
    ASSERT_FALSE(game.WaitForWindow().empty()) << "no window:\n" << game.Log();
    int status = -1;
    ASSERT_TRUE(game.QuitWithF4(status)) << "F4 did not end it:\n" << game.Log();
    EXPECT_EQ(status, 0) << game.Log();
    EXPECT_EQ(SanitizerReport(game.Log()), "");
  }
}

TEST_F(ProcessE2E, FifosInPlaceOfDataFilesAndMusicAreSkipped) {
  TempDir dir;
  const std::string exe = CopyGame(dir.Path());
  int replaced = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir.File("data"))) {
    // Also passes over a FIFO made a moment ago, should the iteration come upon it.
    if (!entry.is_regular_file()) continue;
    const std::string ext = entry.path().extension().string();
    if (ext == ".ogg" || ext == ".png" || ext == ".wav" || ext == ".txt") {
      ReplaceWithFifo(entry.path());
      ++replaced;
    }
  }
  // Without a replaced file the test would pass and prove nothing.
  ASSERT_GT(replaced, 0);
  const std::string stats = dir.File("stats");
  RawGame game(exe, dir.Path(), Stream::File, Stream::File, {"FROBBLE_STATS=" + stats});
  ASSERT_FALSE(game.WaitForWindow().empty()) << "no window:\n" << game.Log();
  // Quit only once the loader has been through every file and the menu shows: a FIFO
  // that blocked an open would stop it on the way.
  ASSERT_TRUE(WaitUntil([&] { return ReadFile(stats).find("event=screen_menu") != std::string::npos; }, 120))
      << "the menu never came:\n" << game.Log();
  int status = -1;
  ASSERT_TRUE(game.QuitWithF4(status)) << "F4 did not end it:\n" << game.Log();
  EXPECT_EQ(status, 0) << game.Log();
}

// True once the game opened a file under `data` (watched with inotify), within the deadline.
bool WaitForDataRead(int inotify, double seconds) {
  auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < deadline) {
    pollfd p{inotify, POLLIN, 0};
    // Waits at most 100 ms at a time, so that the deadline is checked again even when no event
    // comes.
    if (poll(&p, 1, 100) <= 0) continue;
    alignas(inotify_event) char buf[4096];
    ssize_t n = read(inotify, buf, sizeof buf);
    for (ssize_t i = 0; i < n;) {
      auto* ev = reinterpret_cast<inotify_event*>(buf + i);
      // Listing a folder raises IN_OPEN too, with IN_ISDIR set; only the opening of a file counts.
      if ((ev->mask & IN_OPEN) && !(ev->mask & IN_ISDIR)) return true;
      // Events vary in length: the 16-byte header is followed by len bytes of padded name, so a
      // len of 16 moves i on by 32.
      i += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
    }
  }
  return false;
}

TEST_F(ProcessE2E, AProgramFolderNamedWithAnyBytesFindsItsData) {
  // The first name is valid UTF-8; the second is not, as the bytes FF and FE occur in no UTF-8
  // text.
  for (const std::string name : {"games \xF0\x9F\x8E\xAE", "spiele \xFF\xFE latin1 \xE9"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    const std::string folder = dir.File(name);
    fs::create_directory(folder);
    const std::string exe = CopyGame(folder);
    int inotify = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    ASSERT_GE(inotify, 0);
    // Watches start after CopyGame, so its own writes don't count, and before the game, so no
    // early open is missed. A watch doesn't reach into subfolders, so each gets its own below.
    inotify_add_watch(inotify, (folder + "/data").c_str(), IN_OPEN);
    for (const auto& entry : fs::recursive_directory_iterator(folder + "/data")) {
      if (entry.is_directory()) inotify_add_watch(inotify, entry.path().c_str(), IN_OPEN);
    }
    // Runs in the parent folder, so a data path relative to the working folder would miss the copy
    // beside the program.
    RawGame game(exe, dir.Path(), Stream::File, Stream::File);
    EXPECT_TRUE(WaitForDataRead(inotify, 60)) << "nothing in the data folder was opened:\n" << game.Log();
    close(inotify);
    ASSERT_FALSE(game.WaitForWindow().empty()) << "no window:\n" << game.Log();
    int status = -1;
    ASSERT_TRUE(game.QuitWithF4(status)) << game.Log();
    EXPECT_EQ(status, 0) << game.Log();
  }
}

}  // namespace
