// Runtime errors and console output. A report is two lines on standard output (the
// message behind "Zorvex Runtime Error : ", then the stack trace, which is empty here).
// When a debugger is attached the report is followed by the debugger hook on standard
// error and standard input; without one the process ends right after the report, so a
// game started from a terminal never waits on its input.
#include "framework/app/errors.h"

#include <stdio_ext.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/app/text_codec.h"

namespace {

// One process-wide line buffer, reused by every Print (main thread only).
std::string& LineBuffer() {
  static std::string buffer;
  return buffer;
}

bool DebuggerAttached() {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return false;
  char line[256];
  bool traced = false;
  while (std::fgets(line, sizeof line, f)) {
    if (std::strncmp(line, "TracerPid:", 10) == 0) {
      traced = std::atoi(line + 10) != 0;
      break;
    }
  }
  std::fclose(f);
  return traced;
}

// The debugger hook: announce the stop on standard error, then take commands from
// standard input until it ends. Only "q" (quit) is understood; anything else is echoed
// back as unknown so a front end can tell the hook is alive.
[[noreturn]] void DebuggerHook() {
  std::fputs("{{~~~~}}\n\n", stderr);
  std::fflush(stderr);
  char line[256];
  while (std::fgets(line, sizeof line, stdin)) {
    if (line[0] == 'q') break;
    std::fputs("?\n", stderr);
    std::fflush(stderr);
  }
  std::fflush(stdout);
  std::_Exit(255);
}

[[noreturn]] void Report(const String& message) {
  // Narrow to 8 bits first: the report shows the low byte of each code unit.
  String narrow(message.ToLatin1());
  Print("Zorvex Runtime Error : " + narrow);
  Print("");
  if (DebuggerAttached()) DebuggerHook();
  std::fflush(stdout);
  std::_Exit(255);
}

}  // namespace

int Print(const String& text) {
  std::string& line = LineBuffer();
  line.clear();
  AppendUtf8(text, line);
  // A code unit 0 ends the line there.
  std::size_t nul = line.find('\0');
  if (nul != std::string::npos) line.resize(nul);
  line.push_back('\n');
  // A line that cannot be written (the reader of a pipe has gone) is dropped, so that it
  // neither stays buffered nor blocks the lines after it.
  if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size() || std::fflush(stdout) != 0) {
    __fpurge(stdout);
    std::clearerr(stdout);
  }
  return 0;
}

int DebugLog(const String& text) {
  return Print(text);
}

void Error(const String& message) {
  if (message.Empty()) {
    std::fflush(stdout);
    // A normal exit, so libraries finish their files (OpenAL's wave writer among them).
    std::exit(0);
  }
  Report(message);
}

void ReportUncaughtException() {
  Report("Uncaught Zorvex Exception");
}

String SignalMessage(int signal) {
  switch (signal) {
    case SIGILL:
      return "Illegal instruction";
    case SIGFPE:
      return "Floating point exception";
    case SIGSEGV:
      return "Memory access violation";
    default:
      return "Unknown signal";
  }
}

void sighandler(int signal) {
  Report(SignalMessage(signal));
}

void InstallSignalHandlers() {
  std::signal(SIGSEGV, sighandler);
  std::signal(SIGILL, sighandler);
  std::signal(SIGFPE, sighandler);
}
