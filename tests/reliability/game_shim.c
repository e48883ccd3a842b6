/* Preloaded into the real game by the reliability tests (LD_PRELOAD), to count and to
 * break what cannot be asked of the game from outside. Both parts act only when their
 * variable is set:
 *   FROBBLE_FRAME_FILE=path   counts the game's buffer swaps and sub-buffer copies
 *                             (frames shown, or parts of them where the driver keeps
 *                             no buffer ages) and keeps the count in the file,
 *                             rewritten every 30;
 *   FROBBLE_FULL_DISK=text    makes every write to a file whose path contains the text
 *                             fail with ENOSPC, as it would on a full disk.
 * Built without sanitizers; the tests preload it after the sanitizer runtime. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

typedef struct GLFWwindow GLFWwindow;

static ssize_t (*real_write)(int, const void*, size_t);

static ssize_t RealWrite(int fd, const void* buf, size_t n) {
  /* POSIX's way to take a function from dlsym without an object-to-function cast. */
  if (!real_write) *(void**)(&real_write) = dlsym(RTLD_NEXT, "write");
  return real_write(fd, buf, n);
}

static void SaveFrameCount(const char* path, unsigned long long frames) {
  char text[32];
  int len = snprintf(text, sizeof text, "%llu\n", frames);
  char temp[4096];
  snprintf(temp, sizeof temp, "%s.part", path);
  int fd = open(temp, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  ssize_t written = RealWrite(fd, text, (size_t)len);
  close(fd);
  if (written == len) rename(temp, path); /* readers never see a half-written count */
}

static void CountFrame(void) {
  static unsigned long long frames;
  ++frames;
  const char* path = getenv("FROBBLE_FRAME_FILE");
  if (path && *path && frames % 30 == 0) SaveFrameCount(path, frames);
}

void glfwSwapBuffers(GLFWwindow* window) {
  static void (*real)(GLFWwindow*);
  if (!real) *(void**)(&real) = dlsym(RTLD_NEXT, "glfwSwapBuffers");
  real(window);
  CountFrame();
}

/* The game looks the copy up at run time; it gets this counting one in its place. */
typedef void (*CopySubBufferFn)(void*, unsigned long, int, int, int, int);
static CopySubBufferFn realCopySubBuffer;

static void CountingCopySubBuffer(void* display, unsigned long drawable, int x, int y, int w, int h) {
  realCopySubBuffer(display, drawable, x, y, w, h);
  CountFrame();
}

typedef void (*ProcFn)(void);

ProcFn glXGetProcAddressARB(const unsigned char* name) {
  static ProcFn (*real)(const unsigned char*);
  if (!real) *(void**)(&real) = dlsym(RTLD_NEXT, "glXGetProcAddressARB");
  ProcFn proc = real(name);
  if (!proc || strcmp((const char*)name, "glXCopySubBufferMESA") != 0) return proc;
  realCopySubBuffer = (CopySubBufferFn)proc;
  return (ProcFn)CountingCopySubBuffer;
}

ssize_t write(int fd, const void* buf, size_t n) {
  const char* pattern = getenv("FROBBLE_FULL_DISK");
  if (pattern && *pattern && fd > 2) {
    char link[64], path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t len = readlink(link, path, sizeof path - 1);
    if (len > 0) {
      path[len] = '\0';
      if (strstr(path, pattern)) {
        errno = ENOSPC;
        return -1;
      }
    }
  }
  return RealWrite(fd, buf, n);
}
