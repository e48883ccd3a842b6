// The desktop platform on GLFW 3: the window and its modes, the clock, the fixed-rate
// main loop, event callbacks, joysticks and the program's own folder. Its code is split
// by concern: glfw_window, glfw_events, glfw_loop, glfw_joystick, desktop_files, glfw_start.
#pragma once

#include "framework/app/bb_game.h"

using BBGlfwVideoMode = BBVideoMode;

struct GLFWwindow;
class FrameStats;

class BBGlfwGame : public BBGame {
 public:
  BBGlfwGame();
  ~BBGlfwGame() override;

  static BBGlfwGame* _glfwGame;

  void SetUpdateRate(int hz) override;
  int Millisecs() override;
  // Fills the logical pad of unit 0-3; false when no joystick serves the unit. Polling
  // unit 0 rescans the joystick ids, so the units follow plugging and unplugging.
  bool PollJoystick(int unit, float* joyx, float* joyy, float* joyz, bool* buttons) override;
  void OpenUrl(const String& url) override;
  void SetMouseVisible(bool visible) override;
  int GetDeviceWidth() override;
  int GetDeviceHeight() override;
  void SetDeviceWindow(int width, int height, int flags) override;
  std::vector<BBDisplayMode> GetDisplayModes() override;
  std::optional<BBDisplayMode> GetDesktopMode() override;
  void SetSwapInterval(int interval) override;
  // Agrees while the window still shows the frame presented last: no window change and
  // no exposure since that frame's buffer swap.
  bool KeepPresentedFrame() override;
  String PathToFilePath(const String& path) override;
  // PathToFilePath's result as bytes, with the program's folder as readlink gave it, so
  // a folder name in any encoding (or none) still finds the data folder.
  std::string NativePath(const String& path) override;
  // Opens the file with OpenFile and decodes it with libpng (framework/graphics).
  unsigned char* LoadImageData(const String& path, int* width, int* height, int* depth) override;
  // WAV or Ogg Vorbis, chosen by the extension in any case (framework/audio).
  unsigned char* LoadAudioData(const String& path, int* length, int* channels, int* format,
                               int* hertz) override;

  void OpenWindow(int width, int height, int red, int green, int blue, int alpha, int depth, int stencil,
                  bool fullscreen) override;
  BBVideoMode DesktopVideoMode() override;

  // Closes the current window (releasing held keys first) and opens a new one, with a
  // new GL context: the graphics device hears of the new context, so surfaces rebuild
  // their textures, and of the new framebuffer size.
  void SetGlfwWindow(int width, int height, int red, int green, int blue, int alpha, int depth, int stencil,
                     bool fullscreen);
  BBGlfwVideoMode GetGlfwDesktopMode();
  std::vector<BBGlfwVideoMode> GetGlfwVideoModes();

  // Opens the first window, starts the game and runs the loop until the window closes.
  virtual void Run();
  // One pass of the loop: render, sleep until the next update is due, pump events,
  // then 0 to 4 updates. False once the window is gone.
  bool LoopPass();
  // Starts the game with its first update due at `firstFrame` on Time() (the moment the
  // player first saw the window), however long the start itself took.
  void StartGameTimedFrom(double firstFrame);

  GLFWwindow* Window() const { return window; }

 protected:
  // The loop's contact with the outside world, overridable so the schedule can be run
  // against a test clock.
  virtual double Time();
  virtual void Sleep(double seconds);
  virtual bool WindowOpen();
  virtual void SwapBuffers();
  // Pumps window events (blocking while suspended), then suspends or resumes the game
  // when input focus was lost or regained.
  virtual void UpdateEvents();
  // Swaps buffers after a render, unless the render kept the presented frame; true when
  // it swapped.
  bool Present();
  // The window may no longer show the frame presented last (new window, exposure).
  void FrameDamaged();
  // Destroys the window; graphics learns first that its GL context is gone, so nothing
  // after this deletes textures into a context that no longer exists.
  void CloseWindow();
  // The players' gamepad mappings (gamepad_mappings.h) handed to GLFW, before the first
  // joystick poll; problems are reported on standard error.
  static void ApplyGamepadMappings();

  double updatePeriod = 0;   // seconds per update
  double nextUpdate = 0;     // when the next update is due on Time(); 0 = not scheduled
  String baseDir;            // the program's folder, found on first use
  std::string baseDirBytes;  // the same, as the file system gave it
  String internalDir;
  int swapInterval = 1;  // negative: leave the driver's setting

 private:
  static void OnKey(GLFWwindow* window, int key, int scancode, int action, int mods);
  static void OnChar(GLFWwindow* window, unsigned int codepoint);
  static void OnMouseButton(GLFWwindow* window, int button, int action, int mods);
  static void OnMousePos(GLFWwindow* window, double x, double y);
  static void OnWindowClose(GLFWwindow* window);
  static void OnWindowRefresh(GLFWwindow* window);
  // Shows a black frame in the new window at once (see Run).
  void PresentStartFrame();
  // The loop's render and update steps timed for FROBBLE_STATS (framework/app/frame_stats.h).
  void StatsRender(FrameStats& stats);
  void StatsUpdate(FrameStats* stats);
  bool PassEnd(FrameStats* stats);
  // Window pixels per screen coordinate, for pointer positions.
  void PointerScale(float& sx, float& sy) const;
  // Tells the graphics device the framebuffer size. Done before every frame, so a resize
  // the window system has made but not yet reported still gets the right viewport.
  void PushBackbufferSize();
  // Before every frame: tells graphics the back buffer's age (0, repaint everything,
  // after a new window or an exposure, or when the driver cannot say) and marks the
  // frame as repainted whole until the renderer says otherwise (glfw_backbuffer.cpp).
  void PushBackbufferAge();
  // Swaps buffers, or copies the repainted part of the back buffer to the window when
  // the driver reports no buffer ages but can copy part of a buffer.
  void PresentFrame();
  void SetWindowCallbacks();

  GLFWwindow* window = nullptr;
  bool frameIntact = false;  // the window shows the frame of the last buffer swap
  bool keepFrame = false;    // this pass's render kept that frame: no swap
  // How frames reach the window (glfw_backbuffer.cpp).
  struct Presentation {
    int extensions = -1;  // the GLX extensions that matter, once asked
    int generation = 0;   // the GL context the rest applies to
    int swapsWithoutAge = 0;
    bool byCopy = false;  // copy sub-buffers and never swap
  };
  Presentation presentation;
  double passWork = 0;  // seconds of render, swap and updates in this pass (statistics only)
  // The GLFW joystick id serving each unit 0-3, or -1.
  static int pjoys[4];
};

class BBZorvexGame : public BBGlfwGame {
 public:
  // The process entry: starts GLFW, creates the platform game, sets the framework's and
  // the game's globals (initGlobals), creates the application (createApp) and runs it.
  static int Main(int argc, char** argv, void (*initGlobals)(), void (*createApp)());
};

// The first window's size in pixels: 640 x 480 times the monitor's content scale rounded
// down, so that a high-density screen does not get a postage stamp. The factor steps
// down while the window would not fit the desktop (a size of 0 means unknown); at
// least 1.
struct WindowSize {
  int width = 0;
  int height = 0;
  bool operator==(const WindowSize&) const = default;
};
WindowSize StartWindowSize(float contentScale, int desktopWidth, int desktopHeight);

// The process's arguments, kept by Main.
extern int g_argc;
extern char** g_argv;
