// Reading and checking the players' own gamepad mappings. The checks follow GLFW 3.3's
// parser line for line: what it takes is passed on, what it drops is reported here with
// the reason (GLFW drops most such lines without a word), and lines for other platforms
// are left out quietly, as the community list holds many.
#include "framework/platform/gamepad_mappings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "framework/app/data_path.h"
#include "framework/app/text_codec.h"
#include "framework/runtime/trim.h"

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

// What the elements after the GUID and the name mean to GLFW's parser, which reads them
// in order: a half-axis output ("+leftx:...") makes it drop the line, and so does a
// platform other than Linux; an element it does not know, or whose input is none it
// reads, it skips and keeps the rest.
MappingVerdict CheckElements(std::string_view rest) {
  MappingVerdict verdict;
  bool mapsSomething = false;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    const std::string_view element = rest.substr(0, comma);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    if (element.empty()) continue;
    const std::size_t colon = element.find(':');
    const std::string_view key = element.substr(0, colon);
    const std::string_view value =
        colon == std::string_view::npos ? std::string_view() : element.substr(colon + 1);
    if (key == "platform" && value.substr(0, 5) != "Linux") return {MappingUse::kOtherPlatform, ""};
    if (verdict.use == MappingUse::kDrop) continue;  // only another platform can still matter
    if (element[0] == '+' || element[0] == '-') {
      verdict = {MappingUse::kDrop,
                 "\"" + std::string(element) + "\" is a half-axis output, which GLFW 3.3 does not read"};
    } else if (!verdict.note.empty()) {
      continue;  // one note a line
    } else if (colon == 0 || colon == std::string_view::npos) {
      verdict.note = "\"" + std::string(element) + "\" is not name:value; GLFW skips it";
    } else if (std::find(kElements.begin(), kElements.end(), key) != kElements.end()) {
      if (IsInput(value))
        mapsSomething = true;
      else
        verdict.note = "\"" + std::string(element) + "\" names no axis, button or hat; GLFW skips it";
    }
  }
  if (verdict.use == MappingUse::kAccept && verdict.note.empty() && !mapsSomething)
    verdict.note = "maps no button or axis";
  return verdict;
}

MappingVerdict Dropped(std::string why) {
  return {MappingUse::kDrop, std::move(why)};
}

void Report(GamepadMappings& out, const std::string& source, const std::string& what) {
  // The source's name and the quoted parts of a bad line may hold anything, an escape
  // sequence that would clear the terminal among it.
  out.errors.push_back(kPrefix + ShownOnTerminal(source + ": " + what));
}

}  // namespace

MappingVerdict CheckMappingLine(std::string_view line) {
  // GLFW skips a line that does not start with a hexadecimal digit and, without a word,
  // one it cannot hold; a GUID of another length or a long name it refuses with an error.
  if (line.size() > kMaxLine) return Dropped("longer than " + std::to_string(kMaxLine) + " characters");
  const std::size_t comma = line.find(',');
  if (comma != kGuidDigits || !IsHex(line[0]))
    return Dropped("does not start with a 32-digit GUID and a comma");
  const std::string_view rest = line.substr(kGuidDigits + 1);
  const std::size_t nameEnd = rest.find(',');
  if (nameEnd == std::string_view::npos) return Dropped("has no comma after the name");
  if (nameEnd > kMaxName)
    return Dropped("has a name longer than " + std::to_string(kMaxName) + " characters");
  MappingVerdict verdict = CheckElements(rest.substr(nameEnd + 1));
  if (verdict.use == MappingUse::kAccept && verdict.note.empty() &&
      !std::all_of(line.begin(), line.begin() + kGuidDigits, IsHex))
    verdict.note = "has a GUID that is not hexadecimal and matches no pad";
  return verdict;
}

void AddMappings(const std::string& source, std::string_view content, GamepadMappings& out) {
  if (content.find('\0') != std::string_view::npos) {
    Report(out, source, "not a text file; none of it used");
    return;
  }
  int lineNumber = 0, reported = 0;
  std::string accepted;
  while (!content.empty()) {
    const std::size_t end = content.find('\n');
    const std::string_view line = Trim(content.substr(0, end));
    content = end == std::string_view::npos ? std::string_view() : content.substr(end + 1);
    ++lineNumber;
    if (line.empty() || line[0] == '#') continue;
    const MappingVerdict verdict = CheckMappingLine(line);
    if (verdict.use == MappingUse::kOtherPlatform) continue;  // not for this machine: no news
    if (verdict.use == MappingUse::kAccept) accepted.append(line).push_back('\n');
    if (verdict.note.empty() || ++reported > kMaxReportedMappingErrors) continue;
    const char* outcome =
        verdict.use == MappingUse::kAccept ? "; the rest of the line is used" : "; line not used";
    Report(out, source, "line " + std::to_string(lineNumber) + " " + verdict.note + outcome);
  }
  if (reported > kMaxReportedMappingErrors) {
    Report(out, source,
           std::to_string(reported - kMaxReportedMappingErrors) + " more lines with faults not reported");
  }
  out.text += accepted;
}

std::string GamepadMappingsFile(const char* xdgConfigHome, const char* home) {
  return ConfigFile(xdgConfigHome, home, "gamecontrollerdb.txt");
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
