/*
 * Decides the colours and attributes the interface draws with. Build picks the way: no colour
 * gives a theme of attributes alone, a spec or the name "terminal" is resolved role by role, and
 * other names give the house theme. All of these walk the same role table. Resolving a spec checks
 * colours for contrast with the background, replaces those that fail and lists them in the report.
 * The outcome lands in the theme's look, which the accessors read, falling back to built-in
 * gradients, zones and band where it is empty.
 */
#include "tui/draw/theme.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/strutil.hpp"

namespace nuvrel::tui {

namespace {

constexpr uint16_t kBold = term::AttrBold, kFaint = term::AttrFaint, kItalic = term::AttrItalic,
                   kUnder = term::AttrUnderline, kRev = term::AttrReverse;

// One colour role: its key, its style in the theme, its palette index and its attributes.
struct role {
  // Also the name looked up in Spec::Roles and written to Report::Failed.
  std::string_view key;
  term::Style Theme::*style;
  int index;
  uint16_t colourAttrs;
  uint16_t monoAttrs;
};

// The index serves twice: it picks the house colour through houseOfIndex and is the terminal entry
// used under the "terminal" base.
constexpr std::array<role, 17> kRoles{{
    {"primary", &Theme::Primary, 14, 0, kBold},
    {"accent", &Theme::Accent, 13, 0, kBold},
    {"ok", &Theme::Ok, 10, 0, 0},
    {"text", &Theme::Text, 15, 0, 0},
    {"dim", &Theme::Dim, 8, 0, kFaint},
    {"chrome", &Theme::Chrome, 8, 0, kFaint},
    {"selected", &Theme::Selected, 13, kRev | kBold, kRev | kBold},
    {"error", &Theme::Error, 9, kBold, kBold | kUnder},
    {"warning", &Theme::Warning, 11, 0, kBold},
    {"bot_badge", &Theme::BotBadge, 14, kRev, kRev},
    {"quote", &Theme::Quote, 6, 0, kItalic},
    {"pinned", &Theme::Pinned, 11, kBold, kBold},
    {"unread", &Theme::Unread, 10, kBold, kBold},
    {"primary_dark", &Theme::PrimaryDark, 6, 0, 0},
    {"accent_dark", &Theme::AccentDark, 5, 0, 0},
    {"ok_dark", &Theme::OkDark, 2, 0, 0},
    {"link", &Theme::Link, 14, kUnder, kUnder},
}};

// Covers exactly the indexes used in kRoles. A role with another index needs a case here, or its
// house colour is an empty text that hex turns into a default RGB without complaint.
std::string_view houseOfIndex(int i) {
  switch (i) {
    case 2:
      return "#1FA85A";
    case 5:
      return "#B0189A";
    case 6:
      return "#0FA3B1";
    case 8:
      return "#8A93A6";
    case 9:
      return "#FF3B4E";
    case 10:
      return "#3DFF8F";
    case 11:
      return "#FFD60A";
    case 13:
      return "#FF2BD6";
    case 14:
      return "#00E5FF";
    case 15:
      return "#F2F4F8";
    default:
      return "";
  }
}

// Unreadable text silently becomes a default RGB, so this suits texts known to parse; outside
// input goes through ParseHex.
RGB hex(std::string_view s) { return ParseHex(s).value_or(RGB{}); }

const Palette& defaultGradient() {
  static const Palette p{hex("#00E5FF"), hex("#3D6BFF"), hex("#C43CFF"), hex("#FF5FB7")};
  return p;
}
const Palette& defaultWarm() {
  static const Palette p{hex("#FFE04A"), hex("#FF9A2E"), hex("#FF4D4D"), hex("#D63380")};
  return p;
}
// Must keep five entries: buildFromSpec picks replacements from it with k % 5.
const std::vector<RGB>& defaultZones() {
  static const std::vector<RGB> z{hex("#FF5FB7"), hex("#E06BF2"), hex("#C43CFF"), hex("#7A7EFF"), hex("#4F86FF")};
  return z;
}
RGB defaultBreath() { return hex("#FF2BD6"); }

// The order is the playing order of CycleAnimation, and the names BandAnimation returns must stay
// in this list.
constexpr std::array<std::string_view, 12> kAnimations{"blocks", "ascii",   "lines", "rain",   "drift", "fall",
                                                       "meter",  "skyline", "pulse", "embers", "warp",  "spiral"};

// A whole number 0..15 written canonically ("7", never "07" or "+7").
std::optional<int> ansiIndex(std::string_view s) {
  // Two characters at most keep v at 99 or less, so it can't overflow; "15" passes and "16" fails
  // the last test.
  if (s.empty() || s.size() > 2 || (s.size() == 2 && s[0] == '0')) return std::nullopt;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v < 16 ? std::optional<int>(v) : std::nullopt;
}

term::Style roleStyle(std::optional<term::Color> fg, uint16_t attrs) {
  term::Style st;
  if (fg) st.Foreground(*fg);
  st.Bold(attrs & kBold).Faint(attrs & kFaint).Italic(attrs & kItalic).Underline(attrs & kUnder).Reverse(attrs & kRev);
  return st;
}

// Mode 1 forces colour and 2 forbids it; other modes ask NO_COLOR, where a variable that is set
// but empty still leaves colour on. Without an env function colour is on.
bool colorOn(int mode, const EnvFunc& env) {
  if (mode == 1) return true;
  if (mode == 2) return false;
  if (!env) return true;
  return env("NO_COLOR").value_or("").empty();
}

// The contrast checks of one build: the colour checked against, when checking.
struct checker {
  std::optional<RGB> against;
  // With nothing to check against, every colour passes. The ratio runs from 1 to 21.
  bool passes(RGB c) const { return !against || Contrast(c, *against) >= 3; }
};

// A single stop makes no gradient and gives an empty palette, which the accessors replace with the
// default. Stops past the sixth are dropped, so eight become six.
Palette clampStops(const Palette& p) {
  if (p.size() < 2) return {};
  return Palette(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(p.size(), 6)));
}

// The colour of one role after the fallbacks: its value text and its RGB when it has one.
struct roleColour {
  std::string value;
  std::optional<RGB> rgb;
};

// The value is taken from the spec's own entry, else from the palette index under the "terminal"
// base, else from the house colour. A value that can't be read, or fails the contrast check, moves
// on to the next fallback, and only a contrast failure is added to failed.
roleColour resolveRole(const role& r, const Spec& spec, const TermColors* tc, const checker& chk,
                       std::vector<std::string>& failed) {
  std::string house(houseOfIndex(r.index));
  auto it = spec.Roles.find(std::string(r.key));
  std::string value = (it != spec.Roles.end() && !it->second.empty()) ? it->second
                      : spec.Base == "terminal"                       ? std::to_string(r.index)
                                                                      : house;
  std::optional<RGB> rgb;
  auto idx = ansiIndex(value);
  // Knowing the terminal's colour lets an index be checked, yet value stays the index, so a
  // passing role is still drawn from the terminal's palette.
  if (idx && tc != nullptr && tc->Known(*idx)) {
    rgb = tc->ANSI[static_cast<size_t>(*idx)];
  } else if (value.starts_with('#')) {
    rgb = ParseHex(value);
  }
  // Reached by an index of unknown colour and by text that is neither index nor "#" hex. So
  // "ff0000" without its "#" takes the house colour, though ParseHex alone would read it.
  if (!rgb) {
    if (idx) return {value, std::nullopt};  // drawn as the terminal's own entry, unchecked
    value = house;
    rgb = hex(house);
  }
  if (chk.against && !chk.passes(*rgb)) {
    failed.emplace_back(r.key);
    value = house;
    rgb = hex(house);
    // The house colour can fail too: on white, primary's #00E5FF reaches only about 1.5, so the
    // role ends up black, the better of the two extremes. The role is still listed once.
    if (!chk.passes(*rgb)) {
      RGB white{255, 255, 255}, black{0, 0, 0};
      bool useWhite = Contrast(white, *chk.against) >= Contrast(black, *chk.against);
      value = useWhite ? "#ffffff" : "#000000";
      rgb = useWhite ? white : black;
    }
  }
  return {value, rgb};
}

// The value's form decides, not the presence of an RGB: an index whose colour is known must still
// come out as a palette entry.
term::Color colourOf(const roleColour& c) {
  if (c.rgb && c.value.starts_with('#')) return term::Color::RGB(c.rgb->R, c.rgb->G, c.rgb->B);
  if (auto i = ansiIndex(c.value)) return term::Color::Basic(static_cast<uint8_t>(*i));
  return {};
}

std::pair<Theme, Report> buildFromSpec(const Spec& spec, const TermColors* tc) {
  Report rep;
  // A background the terminal reported outranks the one in the spec.
  std::optional<RGB> bg = (tc != nullptr && tc->BG) ? tc->BG : spec.Background;
  checker chk;
  // A terminal-based spec with no known background goes unchecked, as any guess could reject good
  // colours; other bases are checked against black.
  if (bg || spec.Base != "terminal") {
    chk.against = bg.value_or(RGB{0, 0, 0});
    rep.Background = art::Hex(*chk.against);
  }
  Theme t;
  std::map<std::string_view, RGB> rgbs;
  for (const auto& r : kRoles) {
    roleColour c = resolveRole(r, spec, tc, chk, rep.Failed);
    // Roles drawn from an unknown terminal entry are left out, hence the contains tests before
    // "text" and "accent" are used below.
    if (c.rgb) rgbs[r.key] = *c.rgb;
    t.*r.style = roleStyle(colourOf(c), r.colourAttrs);
  }
  Palette grad = clampStops(spec.Gradient);
  // One readable stop is enough to keep the whole gradient; it is dropped only when every stop
  // fails.
  if (!grad.empty() && chk.against && std::none_of(grad.begin(), grad.end(), [&](RGB c) { return chk.passes(c); })) {
    rep.Failed.emplace_back("gradient");
    grad.clear();
  }
  std::vector<RGB> zones = spec.Zones;
  bool zoneFailed = false;
  for (size_t k = 0; k < zones.size(); ++k) {
    if (chk.passes(zones[k])) continue;
    zoneFailed = true;
    zones[k] = defaultZones()[k % 5];
    if (!chk.passes(zones[k]) && rgbs.contains("text")) zones[k] = rgbs["text"];
  }
  if (zoneFailed) rep.Failed.emplace_back("zones");
  // The accent is the starting value, so a spec breath that fails its check is reported and leaves
  // the accent in place.
  RGB breath = rgbs.contains("accent") ? rgbs["accent"] : defaultBreath();
  if (spec.Breath) {
    if (chk.passes(*spec.Breath)) {
      breath = *spec.Breath;
    } else {
      rep.Failed.emplace_back("breath");
    }
  }
  // Gives the report an alphabetical order that doesn't depend on the order of the checks.
  std::sort(rep.Failed.begin(), rep.Failed.end());
  t.colored = true;
  // Name and Breath trust the look only when this is set; otherwise they answer for the house
  // theme.
  t.look.set = true;
  t.look.name = spec.Name.empty() ? "custom" : spec.Name;
  t.look.grad = std::move(grad);
  t.look.warm = clampStops(spec.Warm);
  t.look.zones = std::move(zones);
  t.look.bounce = spec.Bounce;
  t.look.breath = breath;
  // An unknown band or animation is dropped without a report, leaving the look's default; Band
  // then reads an empty one as "shade".
  if (spec.Band == "line" || spec.Band == "shade" || spec.Band == "density") t.look.band = spec.Band;
  if (KnownAnimationChoice(spec.Animation)) t.look.anim = spec.Animation;
  t.look.snap = spec.Snap;
  t.look.bg = bg;
  return {std::move(t), std::move(rep)};
}

std::optional<std::string> processEnv(std::string_view k) {
  // A string_view need not end in a null, which getenv requires, hence the temporary string.
  const char* v = std::getenv(std::string(k).c_str());
  if (v == nullptr) return std::nullopt;
  return std::string(v);
}

}  // namespace

void TermColors::Set(int i, RGB c) {
  // An index outside 0 to 15 is ignored; it would overrun ANSI and the 16 bits of Have, where
  // entry i is marked by bit i.
  if (i < 0 || i >= 16) return;
  ANSI[static_cast<size_t>(i)] = c;
  Have = static_cast<uint16_t>(Have | (1u << i));
}

const std::array<RGB, 16>& xtermPalette() {
  static const std::array<RGB, 16> p{hex("#000000"), hex("#CD0000"), hex("#00CD00"), hex("#CDCD00"),
                                     hex("#0000EE"), hex("#CD00CD"), hex("#00CDCD"), hex("#E5E5E5"),
                                     hex("#7F7F7F"), hex("#FF0000"), hex("#00FF00"), hex("#FFFF00"),
                                     hex("#5C5CFF"), hex("#FF00FF"), hex("#00FFFF"), hex("#FFFFFF")};
  return p;
}

std::optional<RGB> ParseHex(std::string_view text) {
  std::string_view s = strutil::TrimSpace(text);
  if (s.starts_with('#')) s.remove_prefix(1);
  if (s.starts_with("0x")) s.remove_prefix(2);
  if (s.starts_with("0X")) s.remove_prefix(2);
  std::string digits(s);
  // The short form doubles each digit: "#0af" becomes "00aaff". Reading from s is sound while
  // digits is replaced, since s views the caller's text.
  if (digits.size() == 3) digits = {s[0], s[0], s[1], s[1], s[2], s[2]};
  if (digits.size() != 6) return std::nullopt;
  auto col = term::Color::Hex("#" + digits);
  if (!col) return std::nullopt;
  return RGB{col->r(), col->g(), col->b()};
}

double Luminance(RGB c) {
  // Undoes the sRGB curve, so that the weights, which add up to 1, apply to linear light and the
  // result runs from 0 for black to 1 for white.
  auto lin = [](uint8_t ch) {
    double v = ch / 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(c.R) + 0.7152 * lin(c.G) + 0.0722 * lin(c.B);
}

double Contrast(RGB a, RGB b) {
  double la = Luminance(a), lb = Luminance(b);
  // Lighter over darker, so the argument order doesn't matter and the ratio is never below 1. The
  // added 0.05 keeps black from dividing by zero.
  if (la < lb) std::swap(la, lb);
  return (la + 0.05) / (lb + 0.05);
}

std::string HouseRole(std::string_view key) {
  for (const auto& r : kRoles) {
    if (r.key == key) return std::string(houseOfIndex(r.index));
  }
  return "";
}

// Entry 0 is left out of the search, so black itself snaps to 4, the nearest of the rest by
// weighted distance. On a tie the lower index stays, because only a strictly smaller distance
// replaces it.
int snapIndex(RGB c) {
  int best = 1;
  double bestD = -1;
  for (int i = 1; i < 16; ++i) {
    RGB p = xtermPalette()[static_cast<size_t>(i)];
    double dr = p.R - c.R, dg = p.G - c.G, db = p.B - c.B;
    double d = 0.3 * dr * dr + 0.59 * dg * dg + 0.11 * db * db;
    if (bestD < 0 || d < bestD) {
      bestD = d;
      best = i;
    }
  }
  return best;
}

bool KnownAnimation(std::string_view name) {
  return std::find(kAnimations.begin(), kAnimations.end(), name) != kAnimations.end();
}
// "cycle" is a valid setting but no animation of its own, so KnownAnimation rejects it.
bool KnownAnimationChoice(std::string_view name) { return name == "cycle" || KnownAnimation(name); }

std::string BandAnimation(std::string_view band) {
  if (band == "line") return "lines";
  if (band == "density") return "ascii";
  return "blocks";
}

std::string CycleAnimation(double seconds) {
  // Written as a negation so that NaN is caught along with negative values, before the cast to an
  // unsigned slot. Each slot lasts 20 seconds: 45 gives slot 2, "lines", and the list starts again
  // after 240.
  if (!(seconds > 0)) seconds = 0;
  auto slot = static_cast<uint64_t>(std::floor(seconds / 20));
  return std::string(kAnimations[slot % kAnimations.size()]);
}

// Leaves look at its defaults, so the accessors answer with the house name, gradients and zones.
Theme houseTheme() {
  Theme t;
  for (const auto& r : kRoles) {
    RGB c = hex(houseOfIndex(r.index));
    t.*r.style = roleStyle(term::Color::RGB(c.R, c.G, c.B), r.colourAttrs);
  }
  t.colored = true;
  return t;
}

Theme monoTheme() {
  Theme t;
  for (const auto& r : kRoles) t.*r.style = roleStyle(std::nullopt, r.monoAttrs);
  t.colored = false;
  return t;
}

Spec TerminalSpec(const TermColors* tc) {
  Spec s;
  s.Name = "terminal";
  s.Base = "terminal";
  // The entries the gradients and zones are made of.
  static constexpr std::array<int, 9> kNeeded{4, 5, 6, 12, 13, 14, 9, 11, 1};
  // All nine entries must be known. One gap switches the whole set to the xterm table, so a
  // gradient never mixes two palettes, and Snap then makes Fg draw the nearest palette index
  // instead of the guessed RGB.
  bool own = tc != nullptr && std::all_of(kNeeded.begin(), kNeeded.end(), [&](int i) { return tc->Known(i); });
  const std::array<RGB, 16>& p = own ? tc->ANSI : xtermPalette();
  s.Snap = !own;
  auto pick = [&](std::initializer_list<int> is) {
    Palette out;
    for (int i : is) out.push_back(p[static_cast<size_t>(i)]);
    return out;
  };
  s.Gradient = pick({14, 12, 13, 5});
  s.Warm = pick({11, 9, 1, 5});
  s.Zones = pick({13, 5, 12, 4, 6});
  s.Bounce = true;
  // The same entry that the accent role uses.
  s.Breath = p[13];
  if (tc != nullptr && tc->BG) s.Background = tc->BG;
  return s;
}

std::pair<Theme, Report> Build(int mode, const EnvFunc& env, std::string_view name, const Spec* spec,
                               const TermColors* tc) {
  // The order sets the precedence: colour switched off beats even an explicit spec, and a spec
  // beats the name.
  if (!colorOn(mode, env)) return {monoTheme(), Report{}};
  if (spec != nullptr) return buildFromSpec(*spec, tc);
  if (name == "terminal") return buildFromSpec(TerminalSpec(tc), tc);
  return {houseTheme(), Report{}};
}

// Without a spec or terminal colours, each name but "terminal" gives the house theme, and NO_COLOR
// still applies.
Theme New(std::string_view name) { return Build(0, processEnv, name, nullptr, nullptr).first; }

std::string Theme::Name() const { return look.set ? look.name : "house"; }

Palette Theme::Gradient() const { return look.grad.size() >= 2 ? look.grad : defaultGradient(); }
Palette Theme::WarmGradient() const { return look.warm.size() >= 2 ? look.warm : defaultWarm(); }
RGB Theme::Breath() const { return look.set ? look.breath : defaultBreath(); }
std::string Theme::Band() const { return look.band.empty() ? "shade" : look.band; }

RGB Theme::Zone(int64_t n) const {
  bool own = !look.zones.empty();
  const std::vector<RGB>& zs = own ? look.zones : defaultZones();
  bool bounce = !own || look.bounce;
  auto len = static_cast<int64_t>(zs.size());
  // Must come before the bounce: one zone would make the period 2 * 1 - 2 = 0 and the modulo would
  // divide by zero.
  if (len == 1) return zs[0];
  // Negative zones mirror positive ones. Negating after the cast to unsigned keeps the smallest
  // int64_t from overflowing.
  uint64_t u = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  int64_t i;
  if (bounce) {
    // Going up and back without repeating the ends takes 2 * len - 2 steps: with five zones the
    // period is 8, so 4 gives the last zone, 5 gives index 3 and 8 is back at 0.
    auto p = static_cast<uint64_t>(2 * len - 2);
    i = static_cast<int64_t>(u % p);
    if (i >= len) i = static_cast<int64_t>(p) - i;
  } else {
    i = static_cast<int64_t>(u % static_cast<uint64_t>(len));
  }
  return zs[static_cast<size_t>(i)];
}

RGB Theme::ZoneHead() const { return look.zones.empty() ? defaultZones().back() : look.zones.back(); }

term::Color Theme::Fg(RGB c) const {
  if (look.snap) return term::Color::Basic(static_cast<uint8_t>(snapIndex(c)));
  return term::Color::RGB(c.R, c.G, c.B);
}

// Mirrors Fg: colours that snap to one index share a key such as "i13", because they are drawn
// alike.
std::string Theme::FgKey(RGB c) const { return look.snap ? fmt::format("i{}", snapIndex(c)) : art::Hex(c); }

}  // namespace nuvrel::tui
