// Colour themes by name: the sixteen built-in themes, the theme files of the theme folder and the
// Omarchy desktop's current theme. A fault inside a theme file is a warning, never an error; only a
// file that cannot be read or is not TOML fails. Plain functions without state; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.hpp"
#include "tui/draw/theme.hpp"

namespace nuvrel::themes {

// A theme as the sources return it.
struct Loaded {
  std::string Name;                   // the name asked for; "house" for the empty name
  std::optional<tui::Spec> Spec;      // absent for "house" and "terminal"
  std::string Builtin;                // "house" or "terminal" when Build makes it from the name alone
  std::string Source;                 // "built in", or the path read
  std::vector<std::string> Warnings;  // Parse's, in the order made
};

// 1 to 32 of a-z, 0-9, "-" and "_", the first a letter or a digit.
bool ValidName(std::string_view name);
// The theme folder of a configuration folder, or empty.
std::string Dir(std::string_view configDir);
// The 16 built-in names in menu order.
std::vector<std::string> BuiltinNames();

struct Description {
  std::string desc;
  bool light = false;
};
// The built-in table's row for a name.
std::optional<Description> Describe(std::string_view name);

// The built-in names, then the theme folder's valid, non-built-in names in byte order.
std::vector<std::string> List(std::string_view themeDir);
Result<Loaded> Load(std::string_view name, std::string_view themeDir);

struct Parsed {
  tui::Spec spec;
  std::vector<std::string> warnings;
};
// A theme text read as a file is; fails only when the text is not TOML.
Result<Parsed> Parse(std::string_view name, std::string_view text);

inline constexpr size_t kMaxFile = 262144;
// A regular file (links followed) of at most kMaxFile bytes.
Result<std::string> readSmall(const std::string& path);
std::string_view firstLine(std::string_view text);

// The built-in theme text of a name, or empty when the name has none.
std::string_view builtinText(std::string_view name);

}  // namespace nuvrel::themes
