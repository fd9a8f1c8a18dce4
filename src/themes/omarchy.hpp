// The Omarchy desktop's current theme: its terminal colours read from one of four colour files,
// completed and turned into a theme description, and a signature of its files' metadata that changes
// when the desktop's theme does. Read only; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "themes/themes.hpp"

namespace nuvrel::themes {

using art::RGB;

// The colours one file gave.
struct ColorSet {
  std::optional<RGB> BG, FG, Accent;
  std::array<RGB, 16> ANSI{};
  uint16_t Have = 0;  // bit i: entry i was read or filled in

  void set(int i, RGB c);
  bool has(int i) const;
  // Completes a set of at least 8 entries; false (and nothing changed) with fewer.
  bool usable();
};

// "#abc", "aabbcc", "0xAABBCC", quoted or not: 3 or 6 hex digits.
std::optional<RGB> looseHex(std::string_view text);

// Each line of a line-format file, trimmed; blank, "#" and ";" lines skipped.
void eachLine(std::string_view text, const std::function<void(std::string_view)>& fn);

std::pair<ColorSet, bool> ParseColorsTOML(std::string_view text);
std::pair<ColorSet, bool> ParseAlacritty(std::string_view text);
std::pair<ColorSet, bool> ParseGhostty(std::string_view text);
std::pair<ColorSet, bool> ParseKitty(std::string_view text);
// The reader of a bare file name ("colors.toml", "alacritty.toml", "ghostty.conf", "kitty.conf").
std::pair<ColorSet, bool> ParseOmarchyFile(std::string_view file, std::string_view text);

tui::Spec FromColorSet(std::string_view name, const ColorSet& set);

std::string OmarchyThemeDir(std::string_view omarchyDir);
// The current theme's name: the last part of the theme link's target or, when that gives none,
// the first line of current/theme.name; "" when neither names one.
std::string OmarchyName(std::string_view omarchyDir);
// The name a link's target gives (its last part, trailing "/" ignored; "" for none) and the name
// the theme.name file gives (its first line, trimmed).
std::string OmarchyNameOfLink(std::string_view target);
std::string OmarchyNameOfFile(std::string_view text);
std::string OmarchySig(std::string_view omarchyDir);
Result<Loaded> LoadOmarchy(std::string_view omarchyDir);

}  // namespace nuvrel::themes
