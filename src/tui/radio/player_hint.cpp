/*
 * Works out which command installs an audio player on the running system and words it as a hint.
 * The system name decides first; on Linux the distribution identifiers from os-release pick a
 * package manager, and anything unrecognised gets a general sentence. playerHintLine builds on
 * playerInstallCommand, which reads os-release and passes it to playerCommandFor.
 */
#include "tui/radio/player_hint.hpp"

#include <algorithm>
#include <array>
#include <fstream>
#include <mutex>
#include <sstream>

#include "base/strutil.hpp"
#include "platform/tools.hpp"

namespace nuvrel::tui {

namespace {

constexpr std::string_view kGeneral = "install mpv with your package manager";

}  // namespace

std::function<std::string()> readOSRelease = [] {
  std::ifstream in("/etc/os-release", std::ios::binary);
  if (!in) return std::string();
  std::ostringstream out;
  out << in.rdbuf();
  return in.bad() ? std::string() : out.str();
};

std::vector<std::string> osReleaseIDs(std::string_view text) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    std::string_view line = strutil::TrimSpace(text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos));
    // Without a final newline, pos goes one past the size, which ends the loop after the last
    // line.
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view key = line.substr(0, eq);
    // The whole key is compared, so VERSION_ID is not taken for ID. A line ID_LIKE="ubuntu debian"
    // loses its quotes and adds two entries, ubuntu and debian.
    if (key != "ID" && key != "ID_LIKE") continue;
    std::string_view v = strutil::TrimSpace(line.substr(eq + 1));
    while (!v.empty() && (v.front() == '"' || v.front() == '\'')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == '"' || v.back() == '\'')) v.remove_suffix(1);
    std::istringstream words(strutil::AsciiLower(v));
    for (std::string w; words >> w;) out.push_back(w);
  }
  return out;
}

std::string playerCommandFor(std::string_view system, std::string_view osRelease) {
  if (system == "darwin") return "brew install mpv";
  if (system == "windows") return "scoop install mpv";
  if (system != "linux") return std::string(kGeneral);
  struct family {
    std::vector<std::string_view> ids;
    std::string_view command;
  };
  static const std::array<family, 4> families{{
      {{"arch", "omarchy", "manjaro", "endeavouros", "cachyos"}, "sudo pacman -S mpv"},
      {{"debian", "ubuntu"}, "sudo apt install mpv"},
      {{"fedora", "rhel", "centos"}, "sudo dnf install mpv"},
      {{"opensuse", "suse", "opensuse-leap", "opensuse-tumbleweed"}, "sudo zypper install mpv"},
  }};
  const std::vector<std::string> ids = osReleaseIDs(osRelease);
  // The table's order decides, not the file's: a system naming both fedora and arch gets the
  // pacman line. A derivative that is not listed is still matched through its ID_LIKE.
  for (const family& f : families) {
    for (const std::string& id : ids) {
      if (std::ranges::find(f.ids, id) != f.ids.end()) return std::string(f.command);
    }
  }
  return std::string(kGeneral);
}

std::string playerInstallCommand() {
  static std::once_flag once;
  static std::string osRelease;
  // Replacing readOSRelease has an effect only before the first call, as the text is then kept.
  // The test guards against an empty std::function, which would throw when called.
  std::call_once(once, [] { osRelease = readOSRelease ? readOSRelease() : std::string(); });
  return playerCommandFor(platform::BuildOS(), osRelease);
}

std::string playerHintLine() {
  std::string cmd = playerInstallCommand();
  // Recognises kGeneral by its first word; the real commands begin with a tool's name or sudo.
  // Rewording kGeneral means changing this test too.
  if (cmd.starts_with("install ")) return "Install mpv with your package manager";
  return "Run: " + cmd;
}

}  // namespace nuvrel::tui
