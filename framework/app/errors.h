// Diagnostics and the one runtime-error path. Print writes UTF-8 lines to standard
// output; Error with an empty message is the normal way to quit, any other message is
// reported and ends the process with status -1 (255).
#pragma once

#include "framework/runtime/string.h"

// Base of the exceptions that application code may throw; the framework catches them
// around every hook and reports them through BBGame::Die.
class ThrowableObject {
 public:
  virtual ~ThrowableObject() = default;
};

int Print(const String& text);
int DebugLog(const String& text);

// Empty message: exit status 0 at once. Otherwise: report and exit with status 255.
[[noreturn]] void Error(const String& message);

// The report of an uncaught exception: "Zorvex Runtime Error : Uncaught Zorvex Exception".
[[noreturn]] void ReportUncaughtException();

// Fatal-signal handler and its installation for SIGSEGV, SIGILL and SIGFPE.
void sighandler(int signal);
void InstallSignalHandlers();

// The text sighandler reports for a signal number.
String SignalMessage(int signal);
