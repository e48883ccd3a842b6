// The player's settings file: keys and pad buttons per action and the music and effect
// volumes, read once at start-up and never written. What the file says becomes a
// PlayerSettings; the input and audio parts apply it (Input::ApplyBindings,
// GameAudio::SetVolumes). The names here are the file's, its manual page's and its tests'.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/app/actions.h"

// Key codes and logical pad buttons that act for one action.
struct ActionBinding {
  std::vector<int> keys;
  std::vector<int> buttons;
};

// The actions a player may bind, under their setting names. Menus ask for the same
// actions as play: "down" is the soft drop and the menus' down, "turn" and "turn_other"
// also confirm in menus, "confirm" is the menus' third confirming action.
struct BindableAction {
  const char* setting;
  int action;
};
inline constexpr std::array<BindableAction, 8> kBindableActions{{
    {"left", Action::kLeft},
    {"right", Action::kRight},
    {"down", Action::kDown},
    {"turn", Action::kButtonA},
    {"turn_other", Action::kButtonB},
    {"back", Action::kBack},
    {"up", Action::kUp},
    {"confirm", Action::kButtonC},
}};
inline constexpr const char* kMusicVolumeSetting = "music_volume";
inline constexpr const char* kEffectsVolumeSetting = "effects_volume";
inline constexpr int kFullVolume = 100;
// A pad button in a binding is written with this prefix ("pad:A"); a bare name is a key.
inline constexpr std::string_view kPadPrefix = "pad:";

// A settings file is a few dozen lines; a larger one is not settings.
inline constexpr std::size_t kSettingsFileLimit = 64 * 1024;

struct PlayerSettings {
  // One per kBindableActions entry, in that order; empty where the file gave no list.
  std::array<std::optional<ActionBinding>, kBindableActions.size()> bindings{};
  int musicVolume = kFullVolume;  // percent of the levels the game asks for
  int effectsVolume = kFullVolume;
};

// Parses the file's text. Each bad line adds one "SOURCE:LINE: problem; line ignored"
// to `problems` and changes nothing; of two lines for one setting the later one counts.
PlayerSettings ParsePlayerSettings(std::string_view text, const std::string& source,
                                   std::vector<std::string>& problems);
// Reads the file at `path` as the state file is read (regular files only, without
// blocking, up to kSettingsFileLimit). A missing file gives the defaults silently; one
// that cannot be read gives the defaults and one problem line.
PlayerSettings ReadPlayerSettings(const std::string& path, std::vector<std::string>& problems);
// ${XDG_CONFIG_HOME:-$HOME/.config}/frobble-blocks/settings.conf, by the base-directory
// rules (a relative XDG_CONFIG_HOME does not count); empty when no folder is absolute.
std::string PlayerSettingsPath(const char* xdgConfigHome, const char* home);
