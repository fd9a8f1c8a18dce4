// Where Windows installers and package managers put the players that have no folder on the search
// path by default.
#include "radio/radio.hpp"

namespace nuvrel::radio {

namespace {

struct place {
  std::string_view player;  // empty: every player that has places
  const char* var;
  std::string_view below;  // "{}" stands for the player's name
};

// For one player the rows are tried from top to bottom, so its own folders come before the package
// managers' shared ones at the end.
constexpr place places[] = {
    {"mpv", "ProgramFiles", "mpv\\mpv.exe"},
    {"mpv", "LOCALAPPDATA", "Programs\\mpv\\mpv.exe"},
    {"mpv", "USERPROFILE", "scoop\\apps\\mpv\\current\\mpv.exe"},
    {"ffplay", "ProgramFiles", "ffmpeg\\bin\\ffplay.exe"},
    {"ffplay", "SystemDrive", "ffmpeg\\bin\\ffplay.exe"},
    {"ffplay", "USERPROFILE", "scoop\\apps\\ffmpeg\\current\\bin\\ffplay.exe"},
    {"vlc", "ProgramFiles", "VideoLAN\\VLC\\vlc.exe"},
    {"vlc", "ProgramFiles(x86)", "VideoLAN\\VLC\\vlc.exe"},
    {"vlc", "USERPROFILE", "scoop\\apps\\vlc\\current\\vlc.exe"},
    {"", "USERPROFILE", "scoop\\shims\\{}.exe"},
    {"", "ProgramData", "chocolatey\\bin\\{}.exe"},
    {"", "LOCALAPPDATA", "Microsoft\\WinGet\\Links\\{}.exe"},
};

}  // namespace

// `C:` alone passes because windowsPlaces strips trailing separators first. `C:tools` fails:
// Windows reads it against the current folder of that drive.
bool absWindows(std::string_view path) {
  if (path.size() < 2 || path[1] != ':') return false;
  const char d = path[0];
  if (!((d >= 'a' && d <= 'z') || (d >= 'A' && d <= 'Z'))) return false;
  return path.size() == 2 || path[2] == '\\' || path[2] == '/';
}

// Builds candidates only; whether a file is there is left to the search that find runs on each.
// With SystemDrive set to `C:`, ffplay gets `C:\ffmpeg\bin\ffplay.exe`.
std::vector<std::string> windowsPlaces(std::string_view name,
                                       const std::function<std::optional<std::string>(const char*)>& getenv) {
  std::vector<std::string> out;
  // Without this check any other name would match the rows with an empty player and get shim paths
  // made from it.
  if (name != "mpv" && name != "ffplay" && name != "vlc") return out;
  for (const place& p : places) {
    if (!p.player.empty() && p.player != name) continue;
    std::string root = getenv(p.var).value_or("");
    while (!root.empty() && (root.back() == '\\' || root.back() == '/')) root.pop_back();
    // An unset or empty variable ends here too, since an empty root is no drive path.
    if (!absWindows(root)) continue;
    std::string below(p.below);
    if (auto at = below.find("{}"); at != std::string::npos) below.replace(at, 2, name);
    out.push_back(root + "\\" + below);
  }
  return out;
}

}  // namespace nuvrel::radio
