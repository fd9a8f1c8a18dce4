// The checks of a Config, in their fixed order; the first failure names its key.
#include <algorithm>
#include <initializer_list>
#include <regex>

#include "base/strutil.hpp"
#include "base/url.hpp"
#include "clientconfig/config.hpp"

namespace nuvrel::clientconfig {

namespace {

bool isLower(char c) { return c >= 'a' && c <= 'z'; }

// The match is exact and case-sensitive, and an empty value fails unless it is listed.
bool oneOf(std::string_view v, std::initializer_list<std::string_view> allowed) {
  return std::find(allowed.begin(), allowed.end(), v) != allowed.end();
}

// An absolute http or https URL with a host (the scheme in any case).
bool httpURL(std::string_view s) {
  auto u = url::Parse(s);
  return u && (u->scheme == "http" || u->scheme == "https");
}

// Empty, or at most 32 bytes of a-z, 0-9, and "-" or "_" anywhere but first.
bool validName(std::string_view s) {
  if (s.size() > 32) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (isLower(c) || strutil::IsDigit(c)) continue;
    // The index test keeps a name from starting with a separator: "dark_2" passes and "_dark"
    // fails.
    if ((c == '-' || c == '_') && i > 0) continue;
    return false;
  }
  return true;
}

// One to three "/"-separated segments, each runs of a-z0-9 joined by single hyphens; compiled once.
const std::regex placePathRE("^[a-z0-9]+(-[a-z0-9]+)*(/[a-z0-9]+(-[a-z0-9]+)*){0,2}$", std::regex::optimize);

// No C0 or C1 control character and no DEL (C1 characters arrive as UTF-8 C2 80 .. C2 9F).
bool oneLine(std::string_view s) {
  // Empty text passes, and so do bytes of 0x80 and above outside the C1 pairs: é arrives as C3 A9
  // and is kept.
  for (size_t i = 0; i < s.size(); ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 || c == 0x7f) return false;
    // The length is tested before the next byte is read. C2 85 is a C1 control and fails, while C2
    // A0, a no-break space, lies past 9F and passes.
    if (c == 0xc2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) >= 0x80 &&
        static_cast<unsigned char>(s[i + 1]) <= 0x9f) {
      return false;
    }
  }
  return true;
}

// An empty list passes. The first bad entry ends the check, and the message does not say which
// entry it was.
Status validateHomePlaces(const std::vector<HomePlace>& places) {
  for (const auto& hp : places) {
    if (normServer(hp.Server).empty() || !OkPlacePath(hp.Path)) {
      return errors::Fail("config: each [[home_place]] needs a server and a place path such as \"us/al/birmingham\"");
    }
    // The limit counts bytes, not characters: 200 bytes hold only 100 two-byte letters.
    if (hp.Title.size() > 200 || !oneLine(hp.Title)) {
      return errors::Fail("config: a [[home_place]] title must be one line of at most 200 bytes");
    }
  }
  return {};
}

}  // namespace

// Save calls this before it writes, so a rule tightened here also blocks saving configs that hold
// older values.
Status Validate(const Config& cfg) {
  const UIConfig& ui = cfg.UI;
  struct Check {
    bool ok;
    std::string_view msg;
  };
  // Every condition is computed while the array is built, before any result is looked at. A
  // condition therefore cannot rely on an earlier row having passed; the order only decides which
  // message wins. In the rows, compact_below must be strictly less than wide_from, so 80 and 80
  // fail while 80 and 81 pass. An idle time of 0 passes although 1 does not. The player's
  // character set needs its explicit length 3, since it starts with a NUL that would otherwise end
  // it at once; an empty player passes, and one starting with "-" does not.
  const Check checks[] = {
      {cfg.Server.empty() || httpURL(cfg.Server), "config: server must be an http(s) URL"},
      {ui.MinCols > 0 && ui.MinRows > 0, "config: ui.min_cols and ui.min_rows must be positive"},
      {ui.CompactBelow > 0 && ui.CompactBelow < ui.WideFrom,
       "config: ui.wide_from must be greater than ui.compact_below"},
      {cfg.Net.Timeout.value.count() > 0, "config: net.timeout must be positive"},
      {cfg.Cache.MaxThreads > 0, "config: cache.max_threads must be positive"},
      {oneOf(ui.Background, {"terminal", "black"}), "config: ui.background must be \"terminal\" or \"black\""},
      {oneOf(ui.Splash, {"on", "off", "daily", "never", "always"}), "config: ui.splash must be \"on\" or \"off\""},
      {oneOf(ui.Band, {"on", "static", "off"}), "config: ui.band must be \"on\", \"static\" or \"off\""},
      {oneOf(ui.MastheadFX, {"on", "off"}), "config: ui.masthead_fx must be \"on\" or \"off\""},
      {oneOf(ui.ReplySound, {"bell", "off"}), "config: ui.reply_sound must be \"bell\" or \"off\""},
      {ui.ScreensaverMinutes >= 0 && ui.ScreensaverMinutes <= 120,
       "config: ui.screensaver_minutes must be between 0 and 120"},
      {ui.TemporaryIdleMinutes == 0 || (ui.TemporaryIdleMinutes >= 2 && ui.TemporaryIdleMinutes <= 720),
       "config: ui.temporary_idle_minutes must be between 2 and 720"},
      {oneOf(ui.Palette, {"house", "terminal"}), "config: ui.palette must be \"house\" or \"terminal\""},
      {validName(ui.Theme), "config: ui.theme must be a theme name: lower-case letters, digits, - and _ (at most 32)"},
      {validName(ui.Animation),
       "config: ui.animation must be an animation name: lower-case letters, digits, - and _ (at most 32)"},
      {oneOf(ui.Density, {"auto", "comfortable", "compact"}),
       "config: ui.density must be \"auto\", \"comfortable\" or \"compact\""},
      {oneOf(ui.Home, {"panes", "classic"}), "config: ui.home must be \"panes\" or \"classic\""},
      {oneOf(ui.AuthMin, {"v1", "v2"}), "config: ui.auth_min must be \"v1\" or \"v2\""},
      {ui.RadioVolume >= 0 && ui.RadioVolume <= 100, "config: ui.radio_volume must be between 0 and 100"},
      {ui.RadioPlayer.find_first_of(std::string_view("\0\r\n", 3)) == std::string::npos &&
           !ui.RadioPlayer.starts_with('-'),
       "config: ui.radio_player must be a command name or a path to a program"},
      {ui.SplashSecs >= 0 && ui.SplashSecs <= 60, "config: ui.splash_seconds must be between 0 and 60"},
  };
  // Only the first failing row is reported, so a config with several faults shows them one at a
  // time.
  for (const auto& c : checks) {
    if (!c.ok) return errors::Fail(std::string(c.msg));
  }
  // The home places are reached only when every row above has passed.
  return validateHomePlaces(cfg.HomePlaces);
}

// The length is tested first, so the regex never runs on more than 120 bytes. regex_match must
// cover the whole text: "us/al/birmingham" passes, while "us//al", "us-/al" and a path of four
// segments fail. The pattern is a global built at start-up, so this must not be called from
// another file's static initialiser.
bool OkPlacePath(std::string_view path) {
  return path.size() <= 120 && std::regex_match(path.begin(), path.end(), placePathRE);
}

}  // namespace nuvrel::clientconfig
