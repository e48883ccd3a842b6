// Reads the player's settings file line by line through inih, so that each bad line is
// reported with its number and ignored on its own; the values (key lists, volumes) are
// checked here against the key and pad button name tables.
#include "game/app/player_settings.h"

#include <ini.h>

#include <charconv>

#include "framework/app/data_path.h"
#include "framework/app/state_file.h"
#include "framework/input/key_names.h"
#include "framework/runtime/trim.h"

namespace {

// inih reads a line into a buffer of this size (INI_MAX_LINE) and would cut a longer one.
constexpr std::size_t kMaxLineLength = 199;

std::string Quoted(std::string_view text) {
  return "'" + std::string(text) + "'";
}

// Adds one name of a binding list; empty when it names a key or pad button, else why not.
std::string AddBindingName(std::string_view name, ActionBinding& binding) {
  if (name.empty()) return "an empty name in the list";
  if (name.starts_with(kPadPrefix)) {
    const int button = CodeOfName(PadButtonNames(), name.substr(kPadPrefix.size()));
    if (button < 0) return "unknown pad button " + Quoted(name);
    binding.buttons.push_back(button);
    return {};
  }
  if (CodeOfName(HotKeyNames(), name) >= 0) return Quoted(name) + " is a hot key and cannot be bound";
  const int key = CodeOfName(KeyNames(), name);
  if (key < 0) return "unknown key name " + Quoted(name);
  binding.keys.push_back(key);
  return {};
}

// A comma-separated list; an empty one gives the action back its default binding.
std::string ParseBinding(std::string_view value, std::optional<ActionBinding>& out) {
  value = Trim(value);
  ActionBinding binding;
  while (!value.empty()) {
    const std::size_t comma = value.find(',');
    std::string problem = AddBindingName(Trim(value.substr(0, comma)), binding);
    if (!problem.empty()) return problem;
    if (comma == std::string_view::npos) break;
    value.remove_prefix(comma + 1);
    if (Trim(value).empty()) return "an empty name in the list";
  }
  out.reset();
  if (!binding.keys.empty() || !binding.buttons.empty()) out = std::move(binding);
  return {};
}

std::string ParseVolume(std::string_view value, int& out) {
  int volume = 0;
  const char* end = value.data() + value.size();
  auto [stop, error] = std::from_chars(value.data(), end, volume);
  if (error == std::errc::invalid_argument || stop != end) {
    return "volume " + Quoted(value) + " is not a whole number from 0 to 100";
  }
  if (error == std::errc::result_out_of_range || volume < 0 || volume > kFullVolume) {
    return "volume " + Quoted(value) + " is out of range (0 to 100)";
  }
  out = volume;
  return {};
}

std::string ApplySetting(PlayerSettings& settings, std::string_view name, std::string_view value) {
  if (name == kMusicVolumeSetting) return ParseVolume(value, settings.musicVolume);
  if (name == kEffectsVolumeSetting) return ParseVolume(value, settings.effectsVolume);
  for (std::size_t i = 0; i < kBindableActions.size(); ++i) {
    if (name == kBindableActions[i].setting) return ParseBinding(value, settings.bindings[i]);
  }
  return "unknown setting " + Quoted(name);
}

struct LineParse {
  PlayerSettings& settings;
  bool handled = false;
  std::string problem;
};

int OnSetting(void* user, const char* /*section*/, const char* name, const char* value) {
  auto& line = *static_cast<LineParse*>(user);
  line.handled = true;
  line.problem = ApplySetting(line.settings, name, value);
  return line.problem.empty() ? 1 : 0;
}

// Applies one line; empty when it was good, a blank or a comment, else the problem.
std::string ApplyLine(std::string_view line, PlayerSettings& settings) {
  if (line.find('\0') != std::string_view::npos) return "a NUL byte: not text";
  if (line.size() > kMaxLineLength) return "longer than 199 characters";
  const std::string text(line);
  LineParse parse{settings, false, {}};
  const int result = ini_parse_string(text.c_str(), OnSetting, &parse);
  if (parse.handled) return parse.problem;
  if (result != 0) return "not a 'name = value' line";
  if (Trim(line).starts_with('[')) return "the file has no [sections]";
  return {};
}

}  // namespace

PlayerSettings ParsePlayerSettings(std::string_view text, const std::string& source,
                                   std::vector<std::string>& problems) {
  PlayerSettings settings;
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    ++number;
    const std::string problem = ApplyLine(text.substr(0, end), settings);
    if (!problem.empty())
      problems.push_back(source + ":" + std::to_string(number) + ": " + problem + "; line ignored");
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return settings;
}

PlayerSettings ReadPlayerSettings(const std::string& path, std::vector<std::string>& problems) {
  const StateFileContent file = ReadStateFile(path, kSettingsFileLimit);
  switch (file.kind) {
    case StateFileContent::Read:
      return ParsePlayerSettings(file.bytes, path, problems);
    case StateFileContent::TooLarge:
      problems.push_back(path + ": larger than 64 KiB, not read; playing with the default settings");
      break;
    case StateFileContent::Unreadable:
      problems.push_back(path + ": " + file.reason + ", not read; playing with the default settings");
      break;
    case StateFileContent::Missing:
      break;
  }
  return {};
}

std::string PlayerSettingsPath(const char* xdgConfigHome, const char* home) {
  return ConfigFile(xdgConfigHome, home, "settings.conf");
}
