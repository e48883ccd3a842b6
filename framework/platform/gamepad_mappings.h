// Extra gamepad mappings that players keep in the common SDL text format: read from the
// environment and from a file in the user's configuration folder, checked lightly line
// by line and joined into the text that glfw_game.cpp hands to GLFW.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct GamepadMappings {
  std::string text;                 // the accepted lines, each ending in '\n'
  std::vector<std::string> errors;  // one line each, ready for standard error
};

// Only this much of the file is read, the same cap as the state file's: the community
// list is well under it, and GLFW's parse, slower the more lines it already holds, keeps
// the start well under a second.
inline constexpr std::size_t kMaxMappingFileBytes = 1u << 20;
// Faulty lines reported one by one from a single source; the rest are only counted, so
// a file of junk cannot flood the terminal.
inline constexpr int kMaxReportedMappingErrors = 5;

enum class MappingUse {
  kAccept,         // GLFW takes the line
  kOtherPlatform,  // its platform field names another system: GLFW drops it, rightly
  kDrop,           // GLFW drops it, mostly without a word
};

struct MappingVerdict {
  MappingUse use = MappingUse::kAccept;
  // Why a line is dropped; for a line GLFW takes, what in it GLFW skips (an input it
  // cannot read, nothing mapped), or empty.
  std::string note;
};

// What GLFW's parser makes of one mapping line, so that a player learns why a pad stayed
// unmapped.
MappingVerdict CheckMappingLine(std::string_view line);

// Adds the lines GLFW takes from `content` to `out`; `source` names it in the messages.
// Blank lines, # comments and other platforms' lines are skipped without a message; a
// line GLFW drops, or takes in part, is reported in one line.
// Content holding a NUL byte is not text: the whole source is reported and left out.
void AddMappings(const std::string& source, std::string_view content, GamepadMappings& out);

// ${XDG_CONFIG_HOME:-$HOME/.config}/frobble-blocks/gamecontrollerdb.txt, or empty when
// neither variable gives an absolute folder.
std::string GamepadMappingsFile(const char* xdgConfigHome, const char* home);

// The file's mappings first, then those of the environment variable (its value, or
// null), so that a mapping given for one run replaces the stored one for the same pad.
// A missing file is no problem; one that cannot be read or is not a regular file is
// reported in one line, and so is one cut at kMaxMappingFileBytes (after its last whole
// line there). Every message shows control characters escaped.
GamepadMappings ReadGamepadMappings(const char* environmentValue, const std::string& filePath);
