// The Omarchy reader: four terminal colour-file formats into one colour set, the set into a theme
// description, and the signature of the current theme's files.
#include "themes/omarchy.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <toml++/toml.h>
#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <filesystem>

#include "base/strutil.hpp"
#include "themes/text.hpp"

namespace nuvrel::themes {

namespace {

// Turns the colour file of the desktop's current theme into a theme description. LoadOmarchy tries
// the names below in order, gives each text it can read to ParseOmarchyFile, and passes the first
// complete set to FromColorSet; a file that fails at any step leaves the turn to the next. The
// parsers share ColorSet, whose Have bits tell entries that were read from untouched defaults, and
// they finish through usable(), so a set returned with true has 16 entries, a background and a
// foreground. OmarchySig looks at the same files by size and time, without reading their text.
constexpr std::array<std::string_view, 4> kFiles{"colors.toml", "alacritty.toml", "ghostty.conf", "kitty.conf"};

// Takes off one pair of equal quotes; text with unlike quotes comes back as it is. The length
// check keeps a lone quote from matching itself.
std::string_view unquote(std::string_view s) {
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) {
    return s.substr(1, s.size() - 2);
  }
  return s;
}

// toml++ reports bad syntax by throwing; catching it here lets the parsers report failure as a
// value.
std::optional<toml::table> parseTOML(std::string_view text) {
  try {
    return toml::parse(text);
  } catch (const toml::parse_error&) {
    return std::nullopt;
  }
}

// A null node stands for an absent key. A value that is not a TOML string, such as a bare integer,
// also gives no colour.
std::optional<RGB> looseNode(const toml::node* n) {
  if (n == nullptr || n->as_string() == nullptr) return std::nullopt;
  return looseHex(n->as_string()->get());
}

// Adds what one table holds to the set and overwrites entries already there, so the order of calls
// decides which table wins. Keys match in any letter case; unknown keys and unreadable colours are
// passed over.
void colorsTable(const toml::table& t, ColorSet& set) {
  for (const auto& [k, v] : t) {
    auto c = looseNode(&v);
    if (!c) continue;
    std::string key = strutil::AsciiLower(k.str());
    if (key == "background") {
      set.BG = *c;
    } else if (key == "foreground") {
      set.FG = *c;
    } else if (key == "accent") {
      set.Accent = *c;
    } else if (key.starts_with("color")) {
      // "color12" leaves "12" and sets entry 12; "color16" and a bare "color" give no index and
      // are ignored.
      if (auto i = paletteIndex(std::string_view(key).substr(5))) set.set(*i, *c);
    }
  }
}

std::string join(std::string_view dir, std::string_view a, std::string_view b = {}) {
  std::filesystem::path p(dir);
  p /= a;
  // Appending an empty part would leave a trailing "/" on the path, so it is skipped.
  if (!b.empty()) p /= b;
  return p.string();
}

std::optional<std::string> linkTarget(const std::string& path) {
  struct stat st {};
  // lstat looks at the link itself, where stat would follow it and never report a link. The target
  // comes back as written in the link, not resolved.
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return std::nullopt;
  std::error_code ec;
  auto target = std::filesystem::read_symlink(path, ec);
  if (ec) return std::nullopt;
  return target.string();
}

std::optional<std::string> sizeAndTime(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  // Widened before the multiplication so the nanosecond count is worked out in 64 bits. A 512-byte
  // file changed at 1 s and 5 ns gives "512.1000000005".
  int64_t ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return fmt::format("{}.{}", static_cast<int64_t>(st.st_size), ns);
}

}  // namespace

// Writes the colour and its Have bit together, which is what lets has() be believed. Index 3 sets
// bit value 8; an index outside 0..15 is ignored.
void ColorSet::set(int i, RGB c) {
  if (i < 0 || i > 15) return;
  ANSI[static_cast<size_t>(i)] = c;
  Have = static_cast<uint16_t>(Have | (1u << i));
}

bool ColorSet::has(int i) const { return i >= 0 && i <= 15 && ((Have >> i) & 1u) != 0; }

bool ColorSet::usable() {
  // Counts set bits, so any eight entries will do, not just 0 to 7.
  if (std::popcount(Have) < 8) return false;
  // The normal and bright halves lend to each other before the standard palette is used. A file
  // with entries 0 to 7 alone thus gets its own colours again at 8 to 15. A pair with neither half
  // is left to the next loop.
  for (int i = 0; i < 8; ++i) {
    if (!has(i) && has(i + 8)) {
      set(i, ANSI[static_cast<size_t>(i + 8)]);
    } else if (has(i) && !has(i + 8)) {
      set(i + 8, ANSI[static_cast<size_t>(i)]);
    }
  }
  for (int i = 0; i < 16; ++i) {
    if (!has(i)) set(i, tui::xtermPalette()[static_cast<size_t>(i)]);
  }
  // Comes after the fills, when entries 0 and 15 are sure to hold a colour.
  if (!BG) BG = ANSI[0];
  if (!FG) FG = ANSI[15];
  return true;
}

std::optional<RGB> looseHex(std::string_view text) {
  // The strips run from the outside in: blanks, quotes, "#", then "0x". The quoted text "0xAABBCC"
  // ends as AABBCC; blanks inside the quotes are kept and make the length or digit check fail.
  std::string_view s = unquote(strutil::TrimSpace(text));
  if (s.starts_with('#')) s.remove_prefix(1);
  if (s.starts_with("0x") || s.starts_with("0X")) s.remove_prefix(2);
  if (s.size() != 3 && s.size() != 6) return std::nullopt;
  // The cast matters because isxdigit is undefined for negative values, which a plain char may
  // hold.
  if (!std::all_of(s.begin(), s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; })) {
    return std::nullopt;
  }
  return tui::ParseHex(s);
}

// Hands out views into text, so a line kept by fn is valid no longer than the text itself.
void eachLine(std::string_view text, const std::function<void(std::string_view)>& fn) {
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    // Without a final newline the rest of the text is the last line, and the empty view ends the
    // loop.
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    // Dropped before the length test, so a CRLF ending does not count towards the limit.
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.size() > kMaxFile) return;  // a line past the limit ends the walk, as a line scanner's would
    line = strutil::TrimSpace(line);
    if (line.empty() || line.starts_with('#') || line.starts_with(';')) continue;
    fn(line);
  }
}

// Reads the top level first and then each table directly under it, so a colour in a table replaces
// a top-level one of the same key. Tables nested deeper are not searched.
std::pair<ColorSet, bool> ParseColorsTOML(std::string_view text) {
  auto doc = parseTOML(text);
  if (!doc) return {ColorSet{}, false};
  ColorSet set;
  colorsTable(*doc, set);
  for (const auto& [k, v] : *doc) {
    if (const auto* t = v.as_table()) colorsTable(*t, set);
  }
  bool ok = set.usable();
  return {set, ok};
}

std::pair<ColorSet, bool> ParseAlacritty(std::string_view text) {
  auto doc = parseTOML(text);
  if (!doc) return {ColorSet{}, false};
  ColorSet set;
  const toml::node* colors = doc->get("colors");
  // Nothing has been read at this point, so usable() finds no entries and returns false.
  if (colors == nullptr) return {set, set.usable()};
  const toml::table* ct = colors->as_table();
  if (ct == nullptr) return {ColorSet{}, false};
  // False means the name is present but is not a table, which rejects the whole file. An absent
  // name is accepted and leaves out null, hence the null checks further down.
  auto part = [&](std::string_view name, const toml::table*& out) {
    const toml::node* n = ct->get(name);
    out = n != nullptr ? n->as_table() : nullptr;
    return n == nullptr || out != nullptr;
  };
  const toml::table *primary, *normal, *bright;
  if (!part("primary", primary) || !part("normal", normal) || !part("bright", bright)) return {ColorSet{}, false};
  if (primary != nullptr) {
    if (auto c = looseNode(primary->get("background"))) set.BG = *c;
    if (auto c = looseNode(primary->get("foreground"))) set.FG = *c;
  }
  constexpr std::array<std::string_view, 8> names{"black", "red",     "green", "yellow",
                                                  "blue",  "magenta", "cyan",  "white"};
  // The names stand in palette order, so the position is the index: "green" is 2 in the normal
  // table and 10 in the bright one.
  for (int i = 0; i < 8; ++i) {
    std::string_view n = names[static_cast<size_t>(i)];
    if (normal != nullptr) {
      if (auto c = looseNode(normal->get(n))) set.set(i, *c);
    }
    if (bright != nullptr) {
      if (auto c = looseNode(bright->get(n))) set.set(i + 8, *c);
    }
  }
  bool ok = set.usable();
  return {set, ok};
}

// Lines are "key = value", and a later line replaces an earlier one. Lines without "=", unknown
// keys and bad colours are skipped without failing the file.
std::pair<ColorSet, bool> ParseGhostty(std::string_view text) {
  ColorSet set;
  eachLine(text, [&](std::string_view line) {
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) return;
    std::string_view k = strutil::TrimSpace(line.substr(0, eq));
    std::string_view v = unquote(strutil::TrimSpace(line.substr(eq + 1)));
    if (k == "palette") {
      // A palette value holds a second "=": "palette = 4=#0000ff" splits first into the key and
      // "4=#0000ff", then into index 4 and the colour.
      size_t eq2 = v.find('=');
      if (eq2 == std::string_view::npos) return;
      auto i = paletteIndex(strutil::TrimSpace(v.substr(0, eq2)));
      auto c = looseHex(v.substr(eq2 + 1));
      if (i && c) set.set(*i, *c);
    } else if (k == "background" || k == "foreground") {
      if (auto c = looseHex(v)) (k == "background" ? set.BG : set.FG) = *c;
    }
  });
  bool ok = set.usable();
  return {set, ok};
}

// Lines are a key and a value parted by blanks. Keys must match in lower case, unlike in
// colorsTable.
std::pair<ColorSet, bool> ParseKitty(std::string_view text) {
  ColorSet set;
  eachLine(text, [&](std::string_view line) {
    std::array<std::string_view, 2> f;
    size_t n = 0;
    size_t i = 0;
    // Stops after two words, so f cannot overrun and anything after the colour is ignored.
    while (n < 2 && i < line.size()) {
      while (i < line.size() && strutil::IsSpace(line[i])) ++i;
      size_t start = i;
      while (i < line.size() && !strutil::IsSpace(line[i])) ++i;
      if (i > start) f[n++] = line.substr(start, i - start);
    }
    if (n < 2) return;
    auto c = looseHex(f[1]);
    if (!c) return;
    if (f[0] == "background") {
      set.BG = *c;
    } else if (f[0] == "foreground") {
      set.FG = *c;
    } else if (f[0].starts_with("color")) {
      if (auto idx = paletteIndex(f[0].substr(5))) set.set(*idx, *c);
    }
  });
  bool ok = set.usable();
  return {set, ok};
}

// Each name in kFiles needs a branch here; a name without one yields false, and LoadOmarchy would
// pass over that file.
std::pair<ColorSet, bool> ParseOmarchyFile(std::string_view file, std::string_view text) {
  if (file == "colors.toml") return ParseColorsTOML(text);
  if (file == "alacritty.toml") return ParseAlacritty(text);
  if (file == "ghostty.conf") return ParseGhostty(text);
  if (file == "kitty.conf") return ParseKitty(text);
  return {ColorSet{}, false};
}

// Expects a set completed by usable(): palette entries are read without asking has(), so a missing
// one would come out as the default colour. The three optional colours may be absent.
tui::Spec FromColorSet(std::string_view name, const ColorSet& set) {
  tui::Spec s;
  s.Name = std::string(name);
  s.Bounce = true;
  auto at = [&](int i) { return set.ANSI[static_cast<size_t>(i)]; };
  auto hex = [&](int i) { return art::Hex(at(i)); };
  static constexpr std::array<std::pair<std::string_view, int>, 17> kIndex{{
      {"primary", 14},
      {"accent", 13},
      {"ok", 10},
      {"text", 15},
      {"dim", 8},
      {"chrome", 8},
      {"selected", 13},
      {"error", 9},
      {"warning", 11},
      {"bot_badge", 14},
      {"quote", 6},
      {"pinned", 11},
      {"unread", 10},
      {"primary_dark", 6},
      {"accent_dark", 5},
      {"ok_dark", 2},
      {"link", 14},
  }};
  // Gives each role a palette colour first; the steps after it replace some of them and so must
  // follow.
  for (const auto& [role, i] : kIndex) s.Roles[std::string(role)] = hex(i);
  if (set.FG) s.Roles["text"] = art::Hex(*set.FG);
  // Entry 8 can be too close to the background to read. With contrasts of 2.1 for entry 8 and 6.4
  // for entry 7, both roles move to 7; with 2.1 and 2.8 they stay at 8, since the change would not
  // reach 3 either.
  if (set.BG && tui::Contrast(at(8), *set.BG) < 3 && tui::Contrast(at(7), *set.BG) >= 3) {
    s.Roles["dim"] = s.Roles["chrome"] = hex(7);
  }
  if (set.Accent) s.Roles["accent"] = s.Roles["selected"] = art::Hex(*set.Accent);
  s.Breath = set.Accent ? *set.Accent : at(13);
  // These three lists use palette entries alone; a separate accent colour does not reach them.
  for (int i : {14, 12, 13, 5}) s.Gradient.push_back(at(i));
  for (int i : {11, 9, 1, 5}) s.Warm.push_back(at(i));
  for (int i : {13, 5, 12, 4, 6}) s.Zones.push_back(at(i));
  if (set.BG) s.Background = *set.BG;
  return s;
}

std::string OmarchyThemeDir(std::string_view omarchyDir) { return join(omarchyDir, "current", "theme"); }

// "../themes/nord/" gives "nord". A target made of slashes alone is stripped to nothing and gives
// "".
std::string OmarchyNameOfLink(std::string_view target) {
  while (target.ends_with('/')) target.remove_suffix(1);
  size_t slash = target.rfind('/');
  return std::string(slash == std::string_view::npos ? target : target.substr(slash + 1));
}

std::string OmarchyNameOfFile(std::string_view text) { return std::string(strutil::TrimSpace(firstLine(text))); }

std::string OmarchyName(std::string_view omarchyDir) {
  if (auto target = linkTarget(OmarchyThemeDir(omarchyDir))) {
    if (std::string name = OmarchyNameOfLink(*target); !name.empty()) return name;
  }
  // Reached when the theme path is not a readable link or its target gives an empty name.
  auto bytes = readSmall(join(omarchyDir, "current", "theme.name"));
  if (!bytes) return "";
  return OmarchyNameOfFile(*bytes);
}

// Absent files add nothing, so a file that appears or goes away changes the signature as an edit
// does. The link's target is part of it, so pointing the link elsewhere shows even if sizes and
// times agree.
std::string OmarchySig(std::string_view omarchyDir) {
  std::string sig;
  std::string themeDir = OmarchyThemeDir(omarchyDir);
  if (auto target = linkTarget(themeDir)) sig += *target;
  if (auto st = sizeAndTime(join(omarchyDir, "current", "theme.name"))) sig += "|n" + *st;
  for (std::string_view file : kFiles) {
    if (auto st = sizeAndTime(join(themeDir, file))) sig += fmt::format("|{}{}", file, *st);
  }
  return sig;
}

Result<Loaded> LoadOmarchy(std::string_view omarchyDir) {
  if (omarchyDir.empty()) return errors::Fail("no Omarchy config directory");
  std::string themeDir = OmarchyThemeDir(omarchyDir);
  struct stat st {};
  // stat follows the link, so a link whose target is gone fails here too.
  if (::stat(themeDir.c_str(), &st) != 0) return errors::Fail(fmt::format("no current Omarchy theme at {}", themeDir));
  for (std::string_view file : kFiles) {
    std::string path = join(themeDir, file);
    auto bytes = readSmall(path);
    if (!bytes) continue;
    auto [set, ok] = ParseOmarchyFile(file, *bytes);
    if (!ok) continue;
    tui::Spec spec = FromColorSet("omarchy", set);
    // The desktop theme's name goes into the description, as in "omarchy nord", while the loaded
    // theme keeps the plain name "omarchy".
    if (std::string name = OmarchyName(omarchyDir); !name.empty()) spec.Name = "omarchy " + name;
    return Loaded{.Name = "omarchy", .Spec = std::move(spec), .Builtin = "", .Source = path, .Warnings = {}};
  }
  return errors::Fail(fmt::format("no colours could be read from the Omarchy theme at {}", themeDir));
}

}  // namespace nuvrel::themes
