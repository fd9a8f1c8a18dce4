// Theme files: the theme folder, reading a small file, the theme file format key by key, and Load.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <toml++/toml.h>
#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "base/atomicfile.hpp"
#include "base/strutil.hpp"
#include "themes/text.hpp"
#include "themes/themes.hpp"

namespace nuvrel::themes {

namespace {

using art::Palette;
using art::RGB;

// Turns a theme name into a Loaded value and lists the names that can be chosen. Load returns
// house and terminal without a spec, refuses omarchy, and for other valid names parses the
// built-in text or, failing that, the name's .toml file read by readSmall. Parse gives the
// document's top-level keys one by one to key(), whose helpers fill one tui::Spec. Text that is
// not TOML fails the load, while a bad or unknown key only adds a warning. List and Load must
// agree on which names a file can have, so both use ValidName.
constexpr std::array<std::string_view, 3> kBands{"shade", "density", "line"};
// Matched exactly, so Rain is refused. cycle is not in the list because key() accepts it
// separately and adds it to the warning itself.
constexpr std::array<std::string_view, 12> kAnimations{"blocks", "ascii",   "lines", "rain",   "drift", "fall",
                                                       "meter",  "skyline", "pulse", "embers", "warp",  "spiral"};

template <size_t N>
bool oneOf(const std::array<std::string_view, N>& names, std::string_view s) {
  return std::find(names.begin(), names.end(), s) != names.end();
}

template <size_t N>
std::string joined(const std::array<std::string_view, N>& names) {
  return fmt::format("{}", fmt::join(names, ", "));
}

// A TOML string whose trimmed text starts with "#" and reads as a hex colour.
std::optional<RGB> colourValue(const toml::node& n) {
  const auto* s = n.as_string();
  if (s == nullptr) return std::nullopt;
  std::string_view t = strutil::TrimSpace(s->get());
  // Without the # the text is no colour, so a role written as "12" goes on to the palette-index
  // step of roleValue.
  if (!t.starts_with('#')) return std::nullopt;
  return tui::ParseHex(t);
}

// Every element a colour value; one bad element spoils the list.
std::optional<Palette> colourList(const toml::node& n) {
  const auto* arr = n.as_array();
  if (arr == nullptr) return std::nullopt;
  Palette out;
  for (const auto& el : *arr) {
    auto c = colourValue(el);
    if (!c) return std::nullopt;
    out.push_back(*c);
  }
  // An empty list comes back as an empty palette, not as nullopt; stops and zones each test for
  // that themselves.
  return out;
}

// gradient and warm: 2 to 6 colours, the first 6 of a longer list.
void stops(const toml::node& n, std::string_view key, Palette& into, std::vector<std::string>& warn) {
  auto list = colourList(n);
  if (!list) {
    warn.push_back(fmt::format("{} must be a list of colours (#rrggbb)", key));
  } else if (list->size() < 2) {
    warn.push_back(fmt::format("{} needs at least 2 colours", key));
  } else {
    // Eight colours become the first six plus a warning; a single colour was already refused
    // above.
    if (list->size() > 6) {
      list->resize(6);
      warn.push_back(fmt::format("{} has more than 6 colours: the first 6 are used", key));
    }
    // The only line that writes the target, so a refused list leaves the palette as it was.
    into = std::move(*list);
  }
}

void zones(const toml::node& n, std::string_view key, tui::Spec& spec, std::vector<std::string>& warn) {
  auto list = colourList(n);
  if (!list || list->empty()) {
    warn.push_back(fmt::format("{} must be a list of colours (#rrggbb)", key));
    return;
  }
  // A list of 20 keeps its first 16, and no warning is added.
  if (list->size() > 16) list->resize(16);
  spec.Zones = std::move(*list);
}

// A role as "#rrggbb" or as a palette index "0".."15".
std::optional<std::string> roleValue(const toml::node& n) {
  if (const auto* i = n.as_integer()) {
    int64_t v = i->get();
    // The integer 7 becomes the string "7"; 16 or -1 gives nullopt, and roles() then warns.
    if (v >= 0 && v <= 15) return std::to_string(v);
    return std::nullopt;
  }
  // Must come before the palette-index step, which dereferences as_string() without a test.
  if (n.as_string() == nullptr) return std::nullopt;
  if (auto c = colourValue(n)) return art::Hex(*c);
  if (auto idx = paletteIndex(strutil::TrimSpace(n.as_string()->get()))) return std::to_string(*idx);
  return std::nullopt;
}

// The views point into the table's own keys, so the table must outlive the result and stay
// unchanged. Sorting makes warnings come in the same order however the file arranges its keys.
template <class Map>
std::vector<std::string_view> sortedKeys(const Map& table) {
  std::vector<std::string_view> keys;
  for (const auto& [k, v] : table) keys.push_back(k.str());
  std::sort(keys.begin(), keys.end());
  return keys;
}

void roles(const toml::node& n, tui::Spec& spec, std::vector<std::string>& warn) {
  const auto* table = n.as_table();
  if (table == nullptr) {
    warn.emplace_back("roles must be a table ([roles])");
    return;
  }
  for (std::string_view role : sortedKeys(*table)) {
    // The name is checked before the value, so an unknown role gives one warning even when its
    // colour is bad too.
    if (tui::HouseRole(role).empty()) {
      warn.push_back(fmt::format("unknown role {}", role));
    } else if (auto v = roleValue(*table->get(role))) {
      spec.Roles[std::string(role)] = *v;
    } else {
      warn.push_back(fmt::format("role {} is not a colour (#rrggbb, or a terminal colour 0 to 15)", role));
    }
  }
}

void key(const toml::table& doc, std::string_view k, const toml::node& n, tui::Spec& spec,
         std::vector<std::string>& warn) {
  if (k == "name") {
    const auto* s = n.as_string();
    if (s != nullptr && !strutil::TrimSpace(s->get()).empty()) {
      // Replaces the name Parse set from its argument; a blank or non-text value leaves that one
      // in place.
      spec.Name = s->get();
    } else {
      warn.emplace_back("name is not text");
    }
  } else if (k == "background" || k == "breath") {
    if (auto c = colourValue(n)) {
      (k == "background" ? spec.Background : spec.Breath) = *c;
    } else {
      warn.push_back(fmt::format("{} is not a colour (#rrggbb)", k));
    }
  } else if (k == "band") {
    const auto* s = n.as_string();
    if (s != nullptr && oneOf(kBands, s->get())) {
      spec.Band = s->get();
    } else {
      warn.push_back(fmt::format("band must be one of {}", joined(kBands)));
    }
  } else if (k == "animation") {
    const auto* s = n.as_string();
    if (s != nullptr && (s->get() == "cycle" || oneOf(kAnimations, s->get()))) {
      spec.Animation = s->get();
    } else {
      warn.push_back(fmt::format("animation must be one of {}, or {}", joined(kAnimations), "cycle"));
    }
  } else if (k == "gradient") {
    stops(n, k, spec.Gradient, warn);
  } else if (k == "warm") {
    stops(n, k, spec.Warm, warn);
  } else if (k == "zones") {
    zones(n, k, spec, warn);
  } else if (k == "districts") {
    // Tests only that zones is present, so districts is passed over even when the value of zones
    // is refused.
    if (doc.contains("zones")) {
      warn.emplace_back("districts is now called zones: zones is used");
    } else {
      warn.emplace_back("districts is now called zones: rename the key");
      zones(n, k, spec, warn);
    }
  } else if (k == "roles") {
    roles(n, spec, warn);
  } else {
    warn.push_back(fmt::format("unknown key {}", k));
  }
}

}  // namespace

std::string Dir(std::string_view configDir) {
  // Empty stands for no theme folder: Load then stops at the built-in themes and List returns only
  // those.
  if (configDir.empty()) return "";
  return (std::filesystem::path(configDir) / "themes").string();
}

std::string_view firstLine(std::string_view text) {
  size_t nl = text.find('\n');
  return nl == std::string_view::npos ? text : text.substr(0, nl);
}

Result<std::string> readSmall(const std::string& path) {
  struct stat st {};
  // stat follows symbolic links, so a link to a regular file is accepted.
  if (::stat(path.c_str(), &st) != 0) return errors::Fail(fsutil::PathError("stat", path, errno));
  if (!S_ISREG(st.st_mode)) return errors::Fail(fmt::format("{} is not a regular file", path));
  auto tooLarge = [&] { return errors::Fail(fmt::format("{} is larger than {} KB", path, kMaxFile / 1024)); };
  if (static_cast<uint64_t>(st.st_size) > kMaxFile) return tooLarge();
  // Opened without blocking and checked again, so that a pipe put there since the look-up cannot
  // hang the reader; one byte more than the limit shows a file that grew.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errors::Fail(fsutil::PathError("open", path, errno));
  // fstat asks about the descriptor, so it judges what was really opened. From here on each way
  // out must close fd.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return errors::Fail(fmt::format("{} is not a regular file", path));
  }
  auto out = fsutil::ReadAll(fd, path, kMaxFile + 1);
  ::close(fd);
  // Tested after the close, so a failed read does not leak the descriptor.
  if (!out) return errors::Fail(out.error());
  if (out->size() > kMaxFile) return tooLarge();
  return out;
}

Result<Parsed> Parse(std::string_view name, std::string_view text) {
  toml::table doc;
  try {
    // toml++ reports bad syntax by throwing here; the catch turns that into a failed Result for
    // the caller.
    doc = toml::parse(text);
  } catch (const toml::parse_error& e) {
    return errors::Fail(fmt::format("not a theme file: {}", firstLine(e.description())));
  }
  Parsed out;
  out.spec.Name = std::string(name);
  // Each k was taken from doc itself, so get cannot return null here.
  for (std::string_view k : sortedKeys(doc)) key(doc, k, *doc.get(k), out.spec, out.warnings);
  return out;
}

Result<Loaded> Load(std::string_view name, std::string_view themeDir) {
  if (name.empty() || name == "house" || name == "terminal") {
    // An empty name counts as house.
    std::string n = name == "terminal" ? "terminal" : "house";
    // With no Spec, Builtin tells the caller which of the two was meant; the other successful
    // results carry a Spec and an empty Builtin.
    return Loaded{.Name = n, .Spec = std::nullopt, .Builtin = n, .Source = "built in", .Warnings = {}};
  }
  if (name == "omarchy") return errors::Fail("omarchy is read from the Omarchy theme, not a file");
  // Must come before the name is joined to a path below.
  if (!ValidName(name)) return errors::Fail("a theme name is lower-case letters, digits, - and _");
  // The built-in text wins, so a moss.toml in the folder is not read under this name, and List
  // leaves such a file out to match.
  if (auto text = builtinText(name); !text.empty()) {
    auto parsed = Parse(name, text);
    if (!parsed) return errors::Fail(parsed.error());
    return Loaded{.Name = std::string(name),
                  .Spec = std::move(parsed->spec),
                  .Builtin = "",
                  .Source = "built in",
                  .Warnings = std::move(parsed->warnings)};
  }
  if (themeDir.empty()) return errors::Fail(fmt::format("no theme called {}", name));
  std::string path = (std::filesystem::path(themeDir) / (std::string(name) + ".toml")).string();
  auto bytes = readSmall(path);
  if (!bytes) {
    // A missing file is reported as an unknown theme with the path tried; other read errors keep
    // their own message.
    if (fsutil::IsNotExist(bytes.error())) {
      return errors::Fail(fmt::format("no theme called {} (looked for {})", name, path));
    }
    return errors::Fail(bytes.error());
  }
  auto parsed = Parse(name, *bytes);
  if (!parsed) return errors::Fail(errors::Wrap(parsed.error(), fmt::format("{}: {}", path, parsed.error())));
  return Loaded{.Name = std::string(name),
                .Spec = std::move(parsed->spec),
                .Builtin = "",
                .Source = std::move(path),
                .Warnings = std::move(parsed->warnings)};
}

std::vector<std::string> List(std::string_view themeDir) {
  std::vector<std::string> out = BuiltinNames();
  if (themeDir.empty()) return out;
  auto entries = fsutil::ListFolder(std::filesystem::path(themeDir));
  // A folder that cannot be listed is no error: the built-in names still come back.
  if (!entries) return out;
  std::vector<std::string> found;
  for (const auto& entry : *entries) {
    if (!entry.ends_with(".toml")) continue;
    // 5 is the length of .toml: dusk.toml has 9 characters and gives dusk. A file called just
    // .toml gives an empty name, which ValidName refuses.
    std::string name = entry.substr(0, entry.size() - 5);
    if (!ValidName(name) || Describe(name)) continue;
    std::error_code ec;
    // Looks at the entry itself, so a symbolic link is not taken for a directory even if it leads
    // to one; readSmall judges the target at load time.
    auto st = std::filesystem::symlink_status(std::filesystem::path(themeDir) / entry, ec);
    if (ec || std::filesystem::is_directory(st)) continue;
    found.push_back(std::move(name));
  }
  // Only the names found in the folder are sorted; the built-in ones stay in front in table order.
  std::sort(found.begin(), found.end());
  out.insert(out.end(), found.begin(), found.end());
  return out;
}

}  // namespace nuvrel::themes
