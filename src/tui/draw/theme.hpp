// The colour theme: seventeen roles every screen draws with, built from a theme description with
// contrast checks against the background, or the house theme, or the monochrome theme when colour
// is off (NO_COLOR). Values, copied freely; pure functions.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "art/color.hpp"
#include "term/style.hpp"

namespace nuvrel::tui {

using art::Palette;
using art::RGB;

// A theme description before it is built.
struct Spec {
  std::string Name;
  std::map<std::string, std::string> Roles;  // role key → "#rrggbb" or a palette index "0".."15"
  std::string Base;                          // "terminal": missing roles take their palette index
  Palette Gradient;
  Palette Warm;
  std::vector<RGB> Zones;
  bool Bounce = false;
  std::optional<RGB> Breath;
  std::string Band;       // "line", "shade" or "density"
  std::string Animation;  // "cycle" or a known animation name
  std::optional<RGB> Background;
  bool Snap = false;  // free colours drawn with the nearest palette entry
};

// The colours the terminal reported.
struct TermColors {
  std::array<RGB, 16> ANSI{};
  uint16_t Have = 0;  // bit i: entry i was reported
  std::optional<RGB> FG, BG;
  bool Known(int i) const { return i >= 0 && i < 16 && ((Have >> i) & 1) != 0; }
  void Set(int i, RGB c);
};

// What a build failed to honour.
struct Report {
  std::vector<std::string> Failed;  // sorted role keys and "breath", "gradient", "zones"
  std::string Background;           // "#rrggbb" checked against; empty when nothing was checked
};

// A built theme's extras beyond the roles.
struct look {
  bool set = false;
  std::string name;
  Palette grad, warm;
  std::vector<RGB> zones;
  bool bounce = false;
  RGB breath;
  std::string band, anim;
  bool snap = false;
  std::optional<RGB> bg;
};

class Theme {
 public:
  term::Style Primary, Accent, Ok, Text, Dim, Chrome, Selected, Error, Warning, BotBadge, Quote, Link, Pinned, Unread,
      PrimaryDark, AccentDark, OkDark;

  std::string Name() const;
  bool Colored() const { return colored; }
  bool Snapped() const { return look.snap; }
  std::optional<RGB> Background() const { return look.bg; }
  Palette Gradient() const;
  Palette WarmGradient() const;
  RGB Breath() const;
  std::string Band() const;
  std::string Animation() const { return look.anim; }
  RGB Zone(int64_t n) const;
  RGB ZoneHead() const;
  // The styling colour that draws c under this theme, and a key naming it.
  term::Color Fg(RGB c) const;
  std::string FgKey(RGB c) const;

  bool colored = false;
  tui::look look;
};

using EnvFunc = std::function<std::optional<std::string>(std::string_view)>;

// mode 1: colour on; 2: off; other: on unless env gives a non-empty NO_COLOR.
std::pair<Theme, Report> Build(int mode, const EnvFunc& env, std::string_view name, const Spec* spec,
                               const TermColors* tc);
// Build with mode 0, the process environment, no description and no terminal colours.
Theme New(std::string_view name);
Theme houseTheme();
Theme monoTheme();
Spec TerminalSpec(const TermColors* tc);

std::optional<RGB> ParseHex(std::string_view text);
double Luminance(RGB c);
double Contrast(RGB a, RGB b);
std::string HouseRole(std::string_view key);  // "" for an unknown role key
int snapIndex(RGB c);                         // nearest xterm entry 1..15
const std::array<RGB, 16>& xtermPalette();

bool KnownAnimation(std::string_view name);
bool KnownAnimationChoice(std::string_view name);
std::string BandAnimation(std::string_view band);
std::string CycleAnimation(double seconds);

}  // namespace nuvrel::tui
