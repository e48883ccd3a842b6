// The platform game's base class: the life-cycle flags, the guarded dispatch of every
// event to the delegate, files and the state store, and harmless defaults for what a
// platform provides (no clock, no joystick, no window). The GLFW platform
// (framework/platform/glfw_game.h) overrides what a desktop has; tests derive their own.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/runtime/string.h"

class ThrowableObject;
class StateFolderLock;

// Event codes, the first argument of the event operations.
struct BBGameEvent {
  static constexpr int KeyDown = 1;
  static constexpr int KeyUp = 2;
  static constexpr int KeyChar = 3;
  static constexpr int MouseDown = 4;
  static constexpr int MouseUp = 5;
  static constexpr int MouseMove = 6;
  static constexpr int TouchDown = 7;
  static constexpr int TouchUp = 8;
  static constexpr int TouchMove = 9;
  static constexpr int MotionAccel = 10;
};

// Key codes of the two platform requests; both end the program when pressed.
inline constexpr int KEY_BACK = 416;
inline constexpr int KEY_CLOSE = 432;

struct BBDisplayMode {
  int width = 0, height = 0, format = 0, hertz = 0, flags = 0;
};

// A display mode with the colour depth a window asks for in it.
struct BBVideoMode {
  int width = 0, height = 0, red = 0, green = 0, blue = 0;
};

// Receiver of every event of the platform game; each operation does nothing by default.
class BBGameDelegate {
 public:
  virtual ~BBGameDelegate() = default;
  virtual void StartGame() {}
  virtual void SuspendGame() {}
  virtual void ResumeGame() {}
  virtual void UpdateGame() {}
  virtual void RenderGame() {}
  virtual void KeyEvent(int /*event*/, int /*data*/) {}
  virtual void MouseEvent(int /*event*/, int /*data*/, float /*x*/, float /*y*/) {}
  virtual void TouchEvent(int /*event*/, int /*data*/, float /*x*/, float /*y*/) {}
  virtual void MotionEvent(int /*event*/, int /*data*/, float /*x*/, float /*y*/, float /*z*/) {}
  virtual void DiscardGraphics() {}
};

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

// The state file, relative to the working directory (not mapped into the program's folder).
inline constexpr const char* kStateFilePath = "./.zorvexstate";

class BBGame {
 public:
  BBGame();
  virtual ~BBGame();
  BBGame(const BBGame&) = delete;
  BBGame& operator=(const BBGame&) = delete;

  // The one platform game of the process.
  static BBGame* _game;

  virtual void SetDelegate(BBGameDelegate* d) { delegate = d; }
  virtual BBGameDelegate* Delegate() { return delegate; }
  virtual void SetKeyboardEnabled(bool enabled) { keyboardEnabled = enabled; }
  virtual bool KeyboardEnabled() { return keyboardEnabled; }
  virtual void SetUpdateRate(int hz) { updateRate = hz; }
  virtual int UpdateRate() { return updateRate; }
  // Asked by an update whose picture must reach the screen before the next update runs
  // (a loading step): a late schedule then catches up one rendered update per pass
  // instead of running several updates between two frames.
  void ShowEveryUpdate(bool on) { everyUpdateShown = on; }
  bool EveryUpdateShown() const { return everyUpdateShown; }
  virtual bool Started() { return started; }
  virtual bool Suspended() { return suspended; }
  virtual int Millisecs() { return 0; }
  // Local year, month (1-12), day, hour, minute, second and 0, as far as `date` reaches.
  virtual void GetDate(std::vector<int>& date);

  // The state store: the one persistent string, kept in ./.zorvexstate as UTF-8.
  // SaveState returns 0, -1 when the file cannot be created or is read-only, -2 when
  // writing fails; the new content replaces the old file only once it is completely on
  // disk. A symbolic link in the file's place is written through when the player or root
  // owns it and no other user can change it (FollowLinks); otherwise nothing is read or
  // saved through it, and saves return -1. LoadState gives the empty string for a
  // missing file, and for one too large to be state. A file that exists but cannot be
  // read at a start (a read outside LockState) is left alone: saves are refused with -1
  // until a later read succeeds. A read that fails inside LockState (the one a save
  // makes before merging) gives the state as last read or saved, and a save under the
  // same lock then fails with -1; the next one tries again. The first failing save says
  // why on standard error.
  virtual int SaveState(const String& state);
  virtual String LoadState();
  // Holds the advisory lock that copies of the game in one folder share, so that a read
  // of the state, a merge and a save happen as one; nested calls count.
  virtual void LockState();
  virtual void UnlockState();
  // True while saves do not reach the disk (the last save failed or was refused).
  virtual bool StateSavesFailing() { return stateSavesFailing; }
  virtual String LoadString(const String& path);

  virtual bool PollJoystick(int /*port*/, float* /*joyx*/, float* /*joyy*/, float* /*joyz*/,
                            bool* /*buttons*/) {
    return false;
  }
  virtual void OpenUrl(const String& /*url*/) {}
  virtual void SetMouseVisible(bool /*visible*/) {}
  virtual int GetDeviceWidth() { return 0; }
  virtual int GetDeviceHeight() { return 0; }
  virtual void SetDeviceWindow(int /*width*/, int /*height*/, int /*flags*/) {}
  virtual std::vector<BBDisplayMode> GetDisplayModes() { return {}; }
  virtual std::optional<BBDisplayMode> GetDesktopMode() { return std::nullopt; }
  virtual void SetSwapInterval(int /*interval*/) {}
  // Called during a render: asks to show the frame presented last once more instead of
  // a new one, because the application knows this frame would be the same picture. True
  // when the platform agrees (the window still shows that frame); the caller then draws
  // nothing, and the loop does not swap buffers. The base never agrees.
  virtual bool KeepPresentedFrame() { return false; }
  // Window changes that the game asks for directly (full screen and back). Declared
  // here so the game reaches them through the platform game it was given.
  virtual BBVideoMode DesktopVideoMode() { return {}; }
  // Replaces the window with one of this size, colour depth and full-screen state.
  virtual void OpenWindow(int /*width*/, int /*height*/, int /*red*/, int /*green*/, int /*blue*/,
                          int /*alpha*/, int /*depth*/, int /*stencil*/, bool /*fullscreen*/) {}

  virtual String PathToFilePath(const String& path) { return path; }
  // The bytes of the file-system path a (virtual) path names; empty when it names none.
  // The desktop platform keeps its program folder as bytes, whatever they are.
  virtual std::string NativePath(const String& path);
  // Opens the file a (virtual) path names; null when it cannot be opened or is not a
  // regular file (a FIFO or a device would block the loop or never end).
  virtual UniqueFile OpenFile(const String& path, const char* mode);
  // The whole file as bytes; nothing when it cannot be opened.
  virtual std::optional<std::vector<unsigned char>> LoadData(const String& path);
  // Decoded pixels (rows top-down, depth bytes per pixel), released with free(); null
  // when the file cannot be opened or decoded.
  virtual unsigned char* LoadImageData(const String& /*path*/, int* /*width*/, int* /*height*/,
                                       int* /*depth*/) {
    return nullptr;
  }
  // Decoded interleaved PCM (length frames of channels x format bytes), released with
  // free(); null when the file cannot be opened or decoded.
  virtual unsigned char* LoadAudioData(const String& /*path*/, int* /*length*/, int* /*channels*/,
                                       int* /*format*/, int* /*hertz*/) {
    return nullptr;
  }

  [[noreturn]] virtual void Die(ThrowableObject* exception);

  // Guarded dispatch to the delegate: each runs only in the life-cycle state that allows
  // it, and an exception escaping the delegate ends the process through Die.
  virtual void StartGame();
  virtual void SuspendGame();
  virtual void ResumeGame();
  virtual void UpdateGame();
  virtual void RenderGame();
  virtual void KeyEvent(int event, int data);
  virtual void MouseEvent(int event, int data, float x, float y);
  virtual void TouchEvent(int event, int data, float x, float y);
  virtual void MotionEvent(int event, int data, float x, float y, float z);
  virtual void DiscardGraphics();

 protected:
  BBGameDelegate* delegate = nullptr;
  bool keyboardEnabled = false;   // soft-keyboard request; stored and returned only
  int updateRate = 0;             // updates per second; 0 = one update per loop pass
  bool everyUpdateShown = false;  // the last update asked to be rendered before the next
  bool started = false;           // StartGame has run
  bool suspended = false;

 private:
  void ReportStateProblem(const std::string& line);
  bool StateLockHeld() const;
  std::unique_ptr<StateFolderLock> stateLock;
  int stateLockDepth = 0;
  bool stateRefused = false;       // the file exists but could not be read at a start
  bool stateReadFailed = false;    // a read under the current lock failed
  std::string stateReadProblem;    // why it failed
  String lastKnownState;           // as last read or saved
  bool stateSavesFailing = false;  // the last save did not reach the disk
  bool stateProblemReported = false;

  template <typename F>
  void Dispatch(F&& call);
};
