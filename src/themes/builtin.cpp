// The built-in theme table and the thirteen built-in theme texts, read by Parse like any file.
#include <algorithm>
#include <array>

#include "themes/themes.hpp"

namespace nuvrel::themes {

namespace {

// Answers three questions about the themes compiled into the program: which names exist, how one
// is described, and what its TOML text says. Two constant tables hold the data, kRows with sixteen
// entries and kTexts with thirteen, and the name is the only link between them. house, terminal
// and omarchy stand in kRows alone, so Describe knows them while builtinText gives an empty view.
// Load relies on that split: it settles those three names first, checks ValidName, then asks
// builtinText before it turns to the theme folder. The lookups walk the tables in order and keep
// no state.
struct row {
  // Both views point at string literals, which live as long as the program, so a row owns nothing
  // and can be constexpr. Describe compares name byte for byte, so it must be spelt here as it is
  // in kTexts.
  std::string_view name, desc;
  // Set by hand, not worked out from the theme's text: paper, whose background is #f7f5ee, has
  // true, and phosphor, on #050a05, has false. Turning a dark background into a light one needs
  // this flag changed with it.
  bool light;
};

// The order here is the order BuiltinNames returns, and List puts these names ahead of the themes
// it finds in the folder. The size is written out: a seventeenth row does not compile until it is
// raised, while a size set too high would leave a row with an empty name at the end. A name listed
// here also keeps a file of that name out of List, so a new row needs its text in kTexts, unless
// Load handles the name before it looks there.
constexpr std::array<row, 16> kRows{{
    {"house", "the default: vivid colours on a dark terminal", false},
    {"terminal", "follows your terminal's own 16 colours", false},
    {"phosphor", "green CRT, one colour on black", false},
    {"amber", "amber CRT, one colour on black", false},
    {"ice", "cold blues on navy", false},
    {"ember", "reds and oranges on charcoal", false},
    {"neon", "hot pink and cyan on deep purple", false},
    {"moss", "muted forest greens and browns", false},
    {"lilac", "lavender and peach on slate", false},
    {"ocean", "teal and aqua, deep sea", false},
    {"mono", "greyscale, white on black", false},
    {"rose", "pinks on dark wine", false},
    {"paper", "dark ink on white", true},
    {"sand", "warm ink on cream", true},
    {"frost", "cool ink on pale blue-white", true},
    {"omarchy", "follows your current Omarchy theme, live", false},
}};

// Load passes toml to Parse when the theme is asked for, so a slip in one of these texts shows at
// run time, as a warning or a failed load, and not when the program is built.
struct text {
  // toml is a view that carries its own length, so Load can hand it to Parse without a copy.
  std::string_view name, toml;
};

// Each raw string ends at the first closing bracket followed by a double quote, so a text cannot
// hold that pair. Top-level keys such as band and zones must come before [roles]: in TOML a key
// after that header belongs to the table, and roles() would take it for a role. The gradient and
// warm lists have four colours each, inside the 2 to 6 that stops() accepts. Only phosphor sets
// animation; for the others Parse leaves that field of the spec as it was.
constexpr std::array<text, 13> kTexts{{
    {"phosphor", R"(name = "phosphor"
background = "#050a05"
band = "density"
animation = "rain"
breath = "#b6ff3d"
gradient = ["#0f5f2a", "#33ff66", "#b6ff3d", "#e8ffb0"]
warm = ["#e8ff5a", "#b6ff3d", "#33ff66", "#0f7f3a"]
zones = ["#7cff9b", "#33ff66", "#b6ff3d", "#5fdfaf"]

[roles]
primary      = "#33ff66"
accent       = "#b6ff3d"
ok           = "#33ff66"
text         = "#9dffb8"
dim          = "#3f9f5a"
chrome       = "#3f9f5a"
selected     = "#33ff66"
error        = "#ff6b4a"
warning      = "#e8ff5a"
bot_badge    = "#9dffb8"
quote        = "#2fbf5a"
pinned       = "#e8ff5a"
unread       = "#b6ff3d"
primary_dark = "#1f9f45"
accent_dark  = "#6f9f1f"
ok_dark      = "#1f9f45"
link         = "#9dffb8"
)"},
    {"amber", R"(name = "amber"
background = "#0d0800"
band = "line"
breath = "#ff8c00"
gradient = ["#7a3d00", "#ff8c00", "#ffb000", "#ffe7a3"]
warm = ["#ffe066", "#ffb000", "#ff8c00", "#b35f00"]
zones = ["#ffcc33", "#ff9f1a", "#ffb000", "#e6a23c"]

[roles]
primary      = "#ffcc33"
accent       = "#ff8c00"
ok           = "#ffd966"
text         = "#ffb000"
dim          = "#b07a1a"
chrome       = "#b07a1a"
selected     = "#ffb000"
error        = "#ff5533"
warning      = "#ffe066"
bot_badge    = "#ffd27f"
quote        = "#cc8a1f"
pinned       = "#ffe066"
unread       = "#ffcc33"
primary_dark = "#c78f1a"
accent_dark  = "#b35f00"
ok_dark      = "#b39a47"
link         = "#ffe7a3"
)"},
    {"ice", R"(name = "ice"
background = "#0a1424"
band = "line"
breath = "#7fc8ff"
gradient = ["#1e4f8f", "#3d8bff", "#7fc8ff", "#e0f4ff"]
warm = ["#e0f4ff", "#9fd8ff", "#5aa8ff", "#2f5fbf"]
zones = ["#9fd8ff", "#7fb2ff", "#a8e6ff", "#c4d4ff"]

[roles]
primary      = "#7fc8ff"
accent       = "#a8b8ff"
ok           = "#7fe0d0"
text         = "#dbeaff"
dim          = "#6f8fb5"
chrome       = "#6f8fb5"
selected     = "#7fc8ff"
error        = "#ff7a8a"
warning      = "#ffd47a"
bot_badge    = "#a8e6ff"
quote        = "#5fa0d0"
pinned       = "#ffd47a"
unread       = "#7fe0d0"
primary_dark = "#4f90c8"
accent_dark  = "#7f88d0"
ok_dark      = "#4fae9f"
link         = "#a8e6ff"
)"},
    {"ember", R"(name = "ember"
background = "#161210"
band = "density"
breath = "#ff6a2a"
gradient = ["#5a1a0a", "#c2361a", "#ff6a2a", "#ffb07a"]
warm = ["#ffd08a", "#ff8a3a", "#e0401a", "#7a1a0a"]
zones = ["#ff7a4a", "#ff9a5a", "#e85a3a", "#ffb27a"]

[roles]
primary      = "#ff7a4a"
accent       = "#ffb07a"
ok           = "#c8d86a"
text         = "#f4e2d8"
dim          = "#a07a6a"
chrome       = "#a07a6a"
selected     = "#ff6a2a"
error        = "#ff4a5a"
warning      = "#ffd060"
bot_badge    = "#ffb07a"
quote        = "#d08a6a"
pinned       = "#ffd060"
unread       = "#ffb07a"
primary_dark = "#c85a3a"
accent_dark  = "#c8865a"
ok_dark      = "#9aa850"
link         = "#ffc8a0"
)"},
    {"neon", R"(name = "neon"
background = "#14061f"
band = "line"
breath = "#ff2fb0"
gradient = ["#ff2fb0", "#c040ff", "#40c8ff", "#40fff0"]
warm = ["#fff04a", "#ff8a2f", "#ff2fb0", "#8a2fff"]
zones = ["#ff4fc8", "#40e0ff", "#c070ff", "#7fffd4"]

[roles]
primary      = "#40e0ff"
accent       = "#ff4fc8"
ok           = "#5fff9f"
text         = "#f0e0ff"
dim          = "#9a7fc0"
chrome       = "#9a7fc0"
selected     = "#ff4fc8"
error        = "#ff4f6f"
warning      = "#fff04a"
bot_badge    = "#40e0ff"
quote        = "#c090ff"
pinned       = "#fff04a"
unread       = "#5fff9f"
primary_dark = "#20a8c8"
accent_dark  = "#c03a98"
ok_dark      = "#3fc07a"
link         = "#7ff0ff"
)"},
    {"moss", R"(name = "moss"
background = "#12160f"
band = "shade"
breath = "#c8b080"
gradient = ["#3a4a2a", "#6a8a3a", "#a8b860", "#d8c89a"]
warm = ["#e8d08a", "#c8a050", "#8a6a3a", "#4a3a20"]
zones = ["#a8c070", "#c8b080", "#8ab080", "#b8a070"]

[roles]
primary      = "#a8c070"
accent       = "#d0a868"
ok           = "#90c890"
text         = "#e0e4d0"
dim          = "#8a907a"
chrome       = "#8a907a"
selected     = "#a8c070"
error        = "#e87a5a"
warning      = "#e8c860"
bot_badge    = "#c8d8a0"
quote        = "#98a878"
pinned       = "#e8c860"
unread       = "#b8d080"
primary_dark = "#7a9050"
accent_dark  = "#a8804a"
ok_dark      = "#6a9a6a"
link         = "#c8d8a0"
)"},
    {"lilac", R"(name = "lilac"
background = "#1c2030"
band = "density"
breath = "#ffb090"
gradient = ["#6a5a9a", "#a08ad0", "#e0a8c8", "#ffc8a0"]
warm = ["#ffd8b0", "#ffb090", "#e090b0", "#9a7ac8"]
zones = ["#c8b0ff", "#ffc0a0", "#b0c0ff", "#f0b0d0"]

[roles]
primary      = "#c8b0ff"
accent       = "#ffb090"
ok           = "#a0e0c0"
text         = "#ece4f4"
dim          = "#9890b0"
chrome       = "#9890b0"
selected     = "#c8b0ff"
error        = "#ff8090"
warning      = "#ffd890"
bot_badge    = "#c8b0ff"
quote        = "#b0a0d0"
pinned       = "#ffd890"
unread       = "#ffb090"
primary_dark = "#9a88c8"
accent_dark  = "#c88a70"
ok_dark      = "#78b098"
link         = "#d8c8ff"
)"},
    {"ocean", R"(name = "ocean"
background = "#04161c"
band = "shade"
breath = "#40e0d0"
gradient = ["#0a4a5a", "#0a8a9a", "#2ad0c0", "#a0fff0"]
warm = ["#a0fff0", "#40e0d0", "#1a9ab0", "#0a4a6a"]
zones = ["#40e0d0", "#60c0ff", "#80f0c0", "#30b0c8"]

[roles]
primary      = "#40e0d0"
accent       = "#60c0ff"
ok           = "#80f0a0"
text         = "#d0f4f0"
dim          = "#5a9aa0"
chrome       = "#5a9aa0"
selected     = "#40e0d0"
error        = "#ff7a7a"
warning      = "#ffe080"
bot_badge    = "#80f0e0"
quote        = "#4ab0b8"
pinned       = "#ffe080"
unread       = "#80f0a0"
primary_dark = "#2a9a98"
accent_dark  = "#3a88c0"
ok_dark      = "#4ab070"
link         = "#a0e8ff"
)"},
    {"mono", R"(name = "mono"
background = "#000000"
band = "line"
breath = "#ffffff"
gradient = ["#4a4a4a", "#8a8a8a", "#c8c8c8", "#ffffff"]
warm = ["#ffffff", "#d0d0d0", "#a0a0a0", "#606060"]
zones = ["#ffffff", "#d0d0d0", "#b0b0b0", "#e8e8e8"]

[roles]
primary      = "#ffffff"
accent       = "#d0d0d0"
ok           = "#e8e8e8"
text         = "#e0e0e0"
dim          = "#8a8a8a"
chrome       = "#8a8a8a"
selected     = "#ffffff"
error        = "#ffffff"
warning      = "#e8e8e8"
bot_badge    = "#ffffff"
quote        = "#a8a8a8"
pinned       = "#d0d0d0"
unread       = "#ffffff"
primary_dark = "#a0a0a0"
accent_dark  = "#909090"
ok_dark      = "#a0a0a0"
link         = "#ffffff"
)"},
    {"rose", R"(name = "rose"
background = "#1f0a12"
band = "density"
breath = "#ff7aa0"
gradient = ["#7a1a3a", "#c83a6a", "#ff7aa0", "#ffd0dc"]
warm = ["#ffd0dc", "#ff9ab8", "#e04a7a", "#7a1a3a"]
zones = ["#ff9ab8", "#ffb0c8", "#e88aa8", "#ffc8a8"]

[roles]
primary      = "#ff9ab8"
accent       = "#ffc8a8"
ok           = "#a8e0b0"
text         = "#f8e4ea"
dim          = "#a8788a"
chrome       = "#a8788a"
selected     = "#ff7aa0"
error        = "#ff6060"
warning      = "#ffd88a"
bot_badge    = "#ffb0c8"
quote        = "#d890a8"
pinned       = "#ffd88a"
unread       = "#ffc8a8"
primary_dark = "#c8708a"
accent_dark  = "#c89a80"
ok_dark      = "#80b088"
link         = "#ffd0dc"
)"},
    {"paper", R"(name = "paper"
background = "#f7f5ee"
band = "shade"
breath = "#a3006e"
gradient = ["#005f87", "#3d4fd6", "#8a2bbf", "#c2185b"]
warm = ["#b35f00", "#c2410c", "#b3001b", "#8a2bbf"]
zones = ["#a3006e", "#7a1fa2", "#3d4fd6", "#005f87"]

[roles]
primary      = "#005f87"
accent       = "#a3006e"
ok           = "#1a7f37"
text         = "#1f2328"
dim          = "#57606a"
chrome       = "#57606a"
selected     = "#a3006e"
error        = "#b3001b"
warning      = "#8a5a00"
bot_badge    = "#005f87"
quote        = "#2f6f7f"
pinned       = "#8a5a00"
unread       = "#1a7f37"
primary_dark = "#2f6f7f"
accent_dark  = "#7a1f5c"
ok_dark      = "#2f6b3a"
link         = "#005f87"
)"},
    {"sand", R"(name = "sand"
background = "#f4ecd8"
band = "shade"
breath = "#a8401a"
gradient = ["#8a4a1a", "#b8641e", "#7a5a2a", "#4a6a3a"]
warm = ["#c8641e", "#a8401a", "#8a2a1a", "#5a2a3a"]
zones = ["#8a4a1a", "#5a6a2a", "#7a3a5a", "#2a5a6a"]

[roles]
primary      = "#7a3e12"
accent       = "#a03a1a"
ok           = "#3a6a1a"
text         = "#2a2018"
dim          = "#6e6050"
chrome       = "#6e6050"
selected     = "#a03a1a"
error        = "#a01a1a"
warning      = "#7a5200"
bot_badge    = "#7a3e12"
quote        = "#5a6a4a"
pinned       = "#7a5200"
unread       = "#3a6a1a"
primary_dark = "#6a4a2a"
accent_dark  = "#8a3a3a"
ok_dark      = "#4a5a2a"
link         = "#1a4a7a"
)"},
    {"frost", R"(name = "frost"
background = "#eef4fa"
band = "line"
breath = "#2a6ab0"
gradient = ["#1a4a8a", "#2a6ab0", "#3a5ac8", "#5a3aa8"]
warm = ["#3a5ac8", "#2a4a9a", "#5a3aa8", "#1a2a6a"]
zones = ["#1a5a9a", "#3a4ab0", "#1a6a7a", "#5a3a9a"]

[roles]
primary      = "#1a4f8a"
accent       = "#3a3ab0"
ok           = "#1a6a4a"
text         = "#1a2230"
dim          = "#55657a"
chrome       = "#55657a"
selected     = "#2a5ab0"
error        = "#b01a3a"
warning      = "#7a5a00"
bot_badge    = "#1a4f8a"
quote        = "#3a6a8a"
pinned       = "#7a5a00"
unread       = "#1a6a4a"
primary_dark = "#2a4a6a"
accent_dark  = "#4a3a8a"
ok_dark      = "#2a5a4a"
link         = "#1a4fb0"
)"},
}};

}  // namespace

// Decides which names Load may turn into a file path and which file names List may show. The
// allowed characters include no dot, slash or space, so the name plus .toml stays a single entry
// of the theme folder. my-theme_2 passes; Moss fails on its capital, -dusk on its first character
// and a/b on the slash.
bool ValidName(std::string_view name) {
  // The empty test must come first, since name[0] and name.begin() + 1 below need at least one
  // character. The limit counts bytes: 32 pass, 33 do not.
  if (name.empty() || name.size() > 32) return false;
  // Compares with fixed ASCII ranges, so the answer does not depend on the locale, and a byte of a
  // multi-byte UTF-8 character is refused whether char is signed or not.
  auto lowerOrDigit = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
  // The first character is held to the narrower set, which keeps out names such as _x that the
  // next test alone would accept.
  if (!lowerOrDigit(name[0])) return false;
  // Starts at the second character; for a name of one character the range is empty and all_of
  // gives true.
  return std::all_of(name.begin() + 1, name.end(), [&](char c) { return lowerOrDigit(c) || c == '-' || c == '_'; });
}

// Builds a new vector on each call, in table order and not sorted. house, terminal and omarchy are
// among the names although they have no text, so a name from here does not promise that
// builtinText finds something.
std::vector<std::string> BuiltinNames() {
  std::vector<std::string> out;
  out.reserve(kRows.size());
  // std::string does not convert implicitly from a string_view, so emplace_back builds it in place
  // where push_back(r.name) would not compile.
  for (const auto& r : kRows) out.emplace_back(r.name);
  return out;
}

// Looks the name up by exact match and copies the row's description and flag into the result. List
// also uses it as a plain test for a built-in name, where house and omarchy must count too.
std::optional<Description> Describe(std::string_view name) {
  for (const auto& r : kRows) {
    if (r.name == name) return Description{std::string(r.desc), r.light};
  }
  // Reached for an empty or unknown name, which is an ordinary answer here and not an error.
  return std::nullopt;
}

// Hands Load a view of static storage, valid for as long as the program runs. Names are compared
// as written, without trimming or case folding.
std::string_view builtinText(std::string_view name) {
  for (const auto& t : kTexts) {
    if (t.name == name) return t.toml;
  }
  // Empty means there is no text under this name. Load takes that as the sign to go on to the
  // theme folder, so an entry of kTexts with an empty toml would be passed over as if it were not
  // there.
  return {};
}

}  // namespace nuvrel::themes
