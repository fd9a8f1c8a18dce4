// config.toml: the one settings file of the program, read strictly over built-in defaults, checked,
// and rewritten whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.hpp"
#include "clientconfig/duration.hpp"

namespace nuvrel::clientconfig {

using namespace std::chrono_literals;

struct UIConfig {
  std::int64_t CompactBelow = 60;
  std::int64_t WideFrom = 112;
  std::int64_t MinCols = 40;
  std::int64_t MinRows = 12;
  bool ReduceMotion = false;
  std::string Background = "terminal";
  Duration QuietAfter{720h};
  std::string Splash = "on";
  std::int64_t SplashSecs = 2;
  std::string Band = "on";
  std::string MastheadFX = "on";
  std::string Animation;
  std::string ReplySound = "bell";
  std::int64_t ScreensaverMinutes = 5;
  std::int64_t TemporaryIdleMinutes = 30;
  std::string Palette = "house";
  std::string Theme;
  std::string AuthMin = "v1";
  std::string Density = "auto";
  std::string Home = "panes";
  bool Mouse = true;
  bool Hover = true;
  bool PauseOnBlur = false;
  std::string RadioPlayer;
  std::int64_t RadioVolume = 70;

  bool operator==(const UIConfig&) const = default;
};

struct NetConfig {
  Duration Timeout{10s};
  bool operator==(const NetConfig&) const = default;
};

struct CacheConfig {
  std::int64_t MaxThreads = 50;
  std::string Dir;
  bool operator==(const CacheConfig&) const = default;
};

// The member's home place on one server.
struct HomePlace {
  std::string Server;
  std::string Path;
  std::string Title;
  bool operator==(const HomePlace&) const = default;
};

struct Config {
  std::string Server;
  std::string Handle;
  UIConfig UI;
  NetConfig Net;
  CacheConfig Cache;
  std::vector<HomePlace> HomePlaces;

  // The first home place recorded for the server (compared after normServer), as stored.
  std::optional<HomePlace> HomePlaceFor(std::string_view server) const;
  // Replaces the server's home place with one at the end of the list; an empty path removes it.
  void SetHomePlace(std::string_view server, std::string_view path, std::string_view title);

  bool operator==(const Config&) const = default;
};

// The built-in defaults.
Config Default();

// The first failing check, as a sentence that names the key ("config: ...").
Status Validate(const Config& cfg);

// The record is returned in every case: the defaults when the file is missing, cannot be read or
// does not decode; the decoded record otherwise, with status holding the first check that fails.
struct Loaded {
  Config config;
  Status status;
};
Loaded Load(const std::filesystem::path& dir);
// The same for the text of a config.toml.
Loaded Decode(std::string_view text);

// Checks the record, then replaces <dir>/config.toml in one step.
Status Save(const std::filesystem::path& dir, const Config& cfg);

// The configuration folder: the given one, else $XDG_CONFIG_HOME/nuvrel, else ~/.config/nuvrel.
Result<std::filesystem::path> ResolveDir(const std::filesystem::path& given);
// Creates the folder and any missing parents owner-only; an existing folder is left as it is.
Status EnsureDir(const std::filesystem::path& dir);
// given, else configured, else the built-in default API address.
std::string ResolveServer(std::string_view given, std::string_view configured);

// A place path of one to three lower-case segments, at most 120 bytes ("us/al/birmingham").
bool OkPlacePath(std::string_view path);

// A server address as home places compare it: trimmed, without trailing "/".
std::string normServer(std::string_view server);
// The text of the whole file, keys in field order.
std::string encode(const Config& cfg);

}  // namespace nuvrel::clientconfig
