// Reading and checking the players' own gamepad mappings. The checks follow what GLFW's
// parser needs (a 32-digit GUID, a name, name:value elements) and let through the
// fields of newer lists that GLFW ignores (platform, crc, hint, sdk).
#include "framework/platform/gamepad_mappings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "framework/app/text_codec.h"

namespace {

constexpr std::size_t kMaxLine = 1023;  // GLFW drops longer lines without a word
constexpr std::size_t kGuidDigits = 32;
constexpr std::size_t kMaxName = 127;
constexpr const char* kPrefix = "frobble-blocks: gamepad mappings: ";

constexpr std::array<std::string_view, 21> kElements = {"a",
                                                        "b",
                                                        "x",
                                                        "y",
                                                        "back",
                                                        "start",
                                                        "guide",
                                                        "leftshoulder",
                                                        "rightshoulder",
                                                        "leftstick",
                                                        "rightstick",
                                                        "dpup",
                                                        "dpright",
                                                        "dpdown",
                                                        "dpleft",
                                                        "lefttrigger",
                                                        "righttrigger",
                                                        "leftx",
                                                        "lefty",
                                                        "rightx",
                                                        "righty"};

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Consumes one or more digits at `i`.
bool Digits(std::string_view s, std::size_t& i) {
  std::size_t start = i;
  while (i < s.size() && IsDigit(s[i])) ++i;
  return i > start;
}

// An input of the pad: [+-] then a<n>[~], b<n> or h<n>.<bit>.
bool IsInput(std::string_view v) {
  std::size_t i = 0;
  if (i < v.size() && (v[i] == '+' || v[i] == '-')) ++i;
  if (i >= v.size()) return false;
  char kind = v[i++];
  if (kind == 'a') {
    if (!Digits(v, i)) return false;
    if (i < v.size() && v[i] == '~') ++i;
  } else if (kind == 'b') {
    if (!Digits(v, i)) return false;
  } else if (kind == 'h') {
    if (!Digits(v, i) || i >= v.size() || v[i++] != '.' || !Digits(v, i)) return false;
  } else {
    return false;
  }
  return i == v.size();
}

std::string_view Trim(std::string_view s) {
  const char* space = " \t\r";
  std::size_t b = s.find_first_not_of(space);
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(space) - b + 1);
}

// Checks the name:value elements after the GUID and the name.
std::string CheckElements(std::string_view rest) {
  bool mapsSomething = false;
  while (!rest.empty()) {
    std::size_t comma = rest.find(',');
    std::string_view element = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    if (element.empty()) continue;
    std::size_t colon = element.find(':');
    if (colon == 0 || colon == std::string_view::npos) {
      return "\"" + std::string(element) + "\" is not name:value";
    }
    std::string_view key = element.substr(0, colon);
    if (key[0] == '+' || key[0] == '-') key.remove_prefix(1);
    if (std::find(kElements.begin(), kElements.end(), key) == kElements.end()) continue;
    if (!IsInput(element.substr(colon + 1))) {
      return "\"" + std::string(element) + "\" names no axis, button or hat";
    }
    mapsSomething = true;
  }
  return mapsSomething ? std::string() : "maps no button or axis";
}

void Report(GamepadMappings& out, const std::string& source, const std::string& what) {
  // The source's name and the quoted parts of a bad line may hold anything, an escape
  // sequence that would clear the terminal among it.
  out.errors.push_back(kPrefix + ShownOnTerminal(source + ": " + what));
}

}  // namespace

std::string CheckMappingLine(std::string_view line) {
  if (line.size() > kMaxLine) return "longer than " + std::to_string(kMaxLine) + " characters";
  std::size_t comma = line.find(',');
  if (comma != kGuidDigits || !std::all_of(line.begin(), line.begin() + kGuidDigits, IsHex)) {
    return "does not start with a 32-digit hexadecimal GUID and a comma";
  }
  std::string_view rest = line.substr(kGuidDigits + 1);
  std::size_t nameEnd = rest.find(',');
  if (nameEnd == std::string_view::npos) return "has no comma after the name";
  if (nameEnd > kMaxName) return "has a name longer than " + std::to_string(kMaxName) + " characters";
  return CheckElements(rest.substr(nameEnd + 1));
}

void AddMappings(const std::string& source, std::string_view content, GamepadMappings& out) {
  if (content.find('\0') != std::string_view::npos) {
    Report(out, source, "not a text file; none of it used");
    return;
  }
  int lineNumber = 0, bad = 0;
  std::string accepted;
  while (!content.empty()) {
    std::size_t end = content.find('\n');
    std::string_view line = Trim(content.substr(0, end));
    content = end == std::string_view::npos ? std::string_view() : content.substr(end + 1);
    ++lineNumber;
    if (line.empty() || line[0] == '#') continue;
    std::string problem = CheckMappingLine(line);
    if (problem.empty()) {
      accepted.append(line).push_back('\n');
    } else if (++bad <= kMaxReportedMappingErrors) {
      Report(out, source, "line " + std::to_string(lineNumber) + " " + problem + "; line not used");
    }
  }
  if (bad > kMaxReportedMappingErrors) {
    Report(out, source, std::to_string(bad - kMaxReportedMappingErrors) + " more malformed lines not used");
  }
  out.text += accepted;
}

std::string GamepadMappingsFile(const char* xdgConfigHome, const char* home) {
  const char* kTail = "/frobble-blocks/gamecontrollerdb.txt";
  // The base-directory rules ignore relative settings.
  if (xdgConfigHome && xdgConfigHome[0] == '/') return xdgConfigHome + std::string(kTail);
  if (home && home[0] == '/') return home + std::string("/.config") + kTail;
  return std::string();
}

namespace {

// The file up to the cap, or an error message; a missing file gives neither. `cut`
// when the file goes on past the cap: `content` then ends with the last whole line.
bool ReadMappingFile(const std::string& path, std::string& content, std::string& error, bool& cut) {
  // O_NONBLOCK: a FIFO put in the file's place must not stall the start.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT && errno != ENOTDIR) error = std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "not a regular file";
  } else {
    content.resize(kMaxMappingFileBytes + 1);
    std::size_t got = 0;
    while (got < content.size()) {
      ssize_t n = read(fd, content.data() + got, content.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) error = "could not be read to its end";
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    cut = got > kMaxMappingFileBytes;
    const std::size_t lastLine = content.rfind('\n', kMaxMappingFileBytes - 1);
    content.resize(!cut ? got : lastLine == std::string::npos ? 0 : lastLine + 1);
  }
  close(fd);
  return error.empty();
}

}  // namespace

GamepadMappings ReadGamepadMappings(const char* environmentValue, const std::string& filePath) {
  GamepadMappings out;
  if (!filePath.empty()) {
    std::string content, error;
    bool cut = false;
    if (ReadMappingFile(filePath, content, error, cut)) {
      if (cut) {
        Report(out, filePath,
               "larger than " + std::to_string(kMaxMappingFileBytes >> 20) +
                   " MiB; only the lines within its first MiB are used");
      }
      AddMappings(filePath, content, out);
    } else if (!error.empty()) {
      Report(out, filePath, error + "; none of it used");
    }
  }
  if (environmentValue) AddMappings("SDL_GAMECONTROLLERCONFIG", environmentValue, out);
  return out;
}
