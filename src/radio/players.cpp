// The player table, the choice of a player and its command line.
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "base/strutil.hpp"
#include "radio/radio.hpp"

namespace nuvrel::radio {

const Error ErrNoPlayer = errors::New("radio: no audio player found");

namespace {

// A volume outside the range moves to the nearer end: 130 becomes 100 and -5 becomes 0.
int clampVol(int v) { return std::clamp(v, 0, 100); }

// vlc's options of this system; Windows' vlc opens a console window without --dummy-quiet.
#ifdef _WIN32
const std::vector<std::string> vlcExtra{"--dummy-quiet"};
#else
const std::vector<std::string> vlcExtra{};
#endif

// `--ytdl=no` keeps mpv from passing the address to its youtube-dl hook, and `--` ends the
// options, so what follows is taken as the stream.
std::vector<std::string> mpvArgs(const std::string& url, int vol) {
  return {"--no-video", "--really-quiet", "--no-terminal", "--ytdl=no", fmt::format("--volume={}", clampVol(vol)), "--",
          url};
}

// `-autoexit` makes ffplay quit when the stream ends, which is what lets the manager's watcher
// notice it. The protocol list also covers what a stream opens in turn, so a playlist cannot lead
// ffplay to a local file.
std::vector<std::string> ffplayArgs(const std::string& url, int vol) {
  return {"-nodisp",
          "-autoexit",
          "-loglevel",
          "quiet",
          "-protocol_whitelist",
          "http,https,tcp,tls,crypto",
          "-volume",
          std::to_string(clampVol(vol)),
          url};
}

// The volume is dropped here and in vlcArgs, which is why SetsVolume leaves both names out.
std::vector<std::string> cvlcArgs(const std::string& url, int) { return {"--intf", "dummy", "--no-video", "--", url}; }

std::vector<std::string> vlcArgs(const std::string& url, int) {
  std::vector<std::string> out{"--intf", "dummy"};
  out.insert(out.end(), vlcExtra.begin(), vlcExtra.end());
  out.insert(out.end(), {"--no-video", "--", url});
  return out;
}

// There is no `--` before the URL, so this relies on Argv having put it through ValidURL first.
std::vector<std::string> mplayerArgs(const std::string& url, int vol) {
  return {"-really-quiet", "-volume", std::to_string(clampVol(vol)), url};
}

// The pointer leads into the static table of players() and stays good while that table is
// unchanged; null means a program the table does not know.
const playerRow* rowNamed(std::string_view name) {
  for (const auto& r : players()) {
    if (r.name == name) return &r;
  }
  return nullptr;
}

// Folders are ruled out separately because X_OK on a folder only means that it may be entered.
bool executable(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

const std::vector<playerRow>& players() {
  static const std::vector<playerRow> table{
      {"mpv", mpvArgs}, {"ffplay", ffplayArgs}, {"cvlc", cvlcArgs}, {"vlc", vlcArgs}, {"mplayer", mplayerArgs}};
  return table;
}

// `C:\Tools\MPV.EXE` gives `mpv`, so a player configured by its full path still finds its row in
// the table.
std::string baseName(std::string_view path) {
  if (auto sep = path.find_last_of("/\\"); sep != std::string_view::npos) path.remove_prefix(sep + 1);
  std::string name = strutil::AsciiLower(path);
  if (name.ends_with(".exe")) name.resize(name.size() - 4);
  return name;
}

bool SetsVolume(std::string_view name) {
  return name == "mpv" || name == "ffplay" || name == "mplayer" || name == "browser";
}

Result<std::vector<std::string>> Player::Argv(const std::string& url, int volume) const {
  if (!ValidURL(url)) return errors::Fail("radio: the stream address is not a plain http or https URL");
  // A configured program outside the table gets the bare URL, since its options are unknown; the
  // volume is dropped.
  if (row == nullptr) return std::vector<std::string>{url};
  return row->args(url, volume);
}

Result<std::string> lookPath(std::string_view name) {
  const std::string file(name);
  if (file.find('/') != std::string::npos) {
    if (executable(file)) return file;
    return errors::Fail(fmt::format("exec: {:?}: not an executable file", file));
  }
  const char* env = std::getenv("PATH");
  std::string_view path = env ? env : "";
  // With PATH set to `/usr/bin::bin:/opt` only `/usr/bin` and `/opt` are tried. An empty name
  // skips the loop and is reported as not found.
  while (!file.empty()) {
    auto colon = path.find(':');
    std::string_view dir = path.substr(0, colon);
    // The system search reads an empty or relative entry against the current folder: never here.
    if (dir.starts_with('/')) {
      std::string full = fmt::format("{}/{}", dir, file);
      if (executable(full)) return full;
    }
    if (colon == std::string_view::npos) break;
    path.remove_prefix(colon + 1);
  }
  return errors::Fail(fmt::format("exec: {:?}: executable file not found in $PATH", file));
}

std::vector<std::string> installPlaces(std::string_view) { return {}; }

// A configured program is final: if it is not found the search fails and does not fall back to the
// table.
Result<Player> find(std::string_view setting, const LookPath& look, const Places& places) {
  const LookPath& search = look ? look : LookPath(lookPath);
  if (!setting.empty()) {
    // The length 3 is given because the set begins with a NUL, at which a plain C string would
    // end.
    if (setting.starts_with('-') || setting.find_first_of(std::string_view("\0\r\n", 3)) != std::string_view::npos) {
      return errors::Fail(fmt::format("radio: ui.radio_player {:?} is not a program", setting));
    }
    auto found = search(setting);
    if (!found) return errors::Fail(fmt::format("radio: ui.radio_player {:?} was not found", setting));
    std::string name = baseName(setting);
    const playerRow* row = rowNamed(name);
    return Player{std::move(name), std::move(*found), row};
  }
  for (const auto& r : players()) {
    if (auto found = search(r.name)) return Player{std::string(r.name), std::move(*found), &r};
  }
  // This is a second loop, not part of the first, so that a player on the search path wins over
  // the install place of one higher in the table.
  for (const auto& r : players()) {
    for (const auto& place : places ? places(r.name) : std::vector<std::string>{}) {
      if (auto found = search(place)) return Player{std::string(r.name), std::move(*found), &r};
    }
  }
  return errors::Fail(ErrNoPlayer);
}

Result<Player> Find(std::string_view setting, const LookPath& look) { return find(setting, look, installPlaces); }

}  // namespace nuvrel::radio
