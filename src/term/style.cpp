/*
 * Turns colours and attributes into SGR escape sequences that suit a terminal's colour profile.
 * Rendering asks for one prefix, which gathers the attribute codes and both colours; each colour
 * is first reduced to the profile and then written as parameters, so the writing step needs no
 * knowledge of profiles. Reduction picks palette entries by squared RGB distance. The default
 * profile lives in one atomic shared by the process, filled from the environment on first use
 * unless it was set before.
 */
#include "term/style.hpp"

#include <fmt/format.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <limits>

namespace nuvrel::term {

namespace {

// The xterm defaults of the 16 basic colours, for bringing a colour down to 16.
constexpr std::array<std::array<uint8_t, 3>, 16> kBasic{{
    {0, 0, 0},
    {205, 0, 0},
    {0, 205, 0},
    {205, 205, 0},
    {0, 0, 238},
    {205, 0, 205},
    {0, 205, 205},
    {229, 229, 229},
    {127, 127, 127},
    {255, 0, 0},
    {0, 255, 0},
    {255, 255, 0},
    {92, 92, 255},
    {255, 0, 255},
    {0, 255, 255},
    {255, 255, 255},
}};
// The steps are uneven (95 first, then 40 each), so the nearest level has to be searched for, not
// divided out.
constexpr std::array<uint8_t, 6> kCube{0, 95, 135, 175, 215, 255};

std::array<uint8_t, 3> rgbOfIndex(uint8_t i) {
  if (i < 16) return kBasic[i];
  if (i < 232) {
    // The cube is laid out as 16 + 36r + 6g + b. Index 208 gives v = 192 and levels 5, 2, 0, which
    // is (255, 135, 0).
    int v = i - 16;
    return {kCube[v / 36], kCube[(v / 6) % 6], kCube[v % 6]};
  }
  // The grey ramp runs from 8 at index 232 to 238 at index 255, so it holds neither pure black nor
  // pure white.
  auto g = static_cast<uint8_t>(8 + (i - 232) * 10);
  return {g, g, g};
}

int dist(std::array<uint8_t, 3> a, int r, int g, int b) {
  int dr = a[0] - r, dg = a[1] - g, db = a[2] - b;
  return dr * dr + dg * dg + db * db;
}

// Returns a level number, 0 to 5, not the channel value. A tie keeps the lower level: 115 is 20
// away from both 95 and 135 and gives 1.
uint8_t nearestCube(int v) {
  uint8_t best = 0;
  for (uint8_t i = 1; i < kCube.size(); ++i) {
    if (std::abs(kCube[i] - v) < std::abs(kCube[best] - v)) best = i;
  }
  return best;
}

// Tries the best cube entry and the best grey and keeps the closer one; a tie goes to the cube.
// For (128, 128, 128) the cube offers 102, which is (135, 135, 135) at distance 147, while grey
// 244 matches exactly and wins.
uint8_t to256(int r, int g, int b) {
  uint8_t cube = static_cast<uint8_t>(16 + 36 * nearestCube(r) + 6 * nearestCube(g) + nearestCube(b));
  int avg = (r + g + b) / 3;
  // Adding 5 rounds to the nearest grey step. The cap matters for bright colours: an average of
  // 255 would give step 25, past the end of the palette.
  int gi = avg < 8 ? 0 : std::min(23, (avg - 8 + 5) / 10);
  auto grey = static_cast<uint8_t>(232 + gi);
  return dist(rgbOfIndex(grey), r, g, b) < dist(rgbOfIndex(cube), r, g, b) ? grey : cube;
}

uint8_t to16(int r, int g, int b) {
  uint8_t best = 0;
  int bestD = std::numeric_limits<int>::max();
  for (uint8_t i = 0; i < 16; ++i) {
    int d = dist(kBasic[i], r, g, b);
    if (d < bestD) {
      bestD = d;
      best = i;
    }
  }
  return best;
}

// -1 means no profile has been chosen yet; other values are a Profile cast to int.
std::atomic<int> gProfile{-1};

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

Profile DetectProfile(const std::function<std::optional<std::string>(std::string_view)>& getenv) {
  // A missing lookup function, an unset variable and an empty one all read as "", so an empty
  // NO_COLOR does not turn colour off.
  auto get = [&](std::string_view k) { return getenv ? getenv(k).value_or("") : std::string(); };
  if (!get("NO_COLOR").empty()) return Profile::NoColor;
  std::string term = get("TERM");
  // Tested before COLORTERM, so a dumb terminal stays without colour even when COLORTERM says
  // truecolor.
  if (term == "dumb") return Profile::NoColor;
  std::string ct = get("COLORTERM");
  if (ct == "truecolor" || ct == "24bit") return Profile::TrueColor;
  if (term.find("direct") != std::string::npos) return Profile::TrueColor;
  if (term.find("256color") != std::string::npos) return Profile::ANSI256;
  return Profile::ANSI16;
}

Profile DefaultProfile() {
  int p = gProfile.load(std::memory_order_relaxed);
  if (p >= 0) return static_cast<Profile>(p);
  Profile d = DetectProfile([](std::string_view k) -> std::optional<std::string> {
    const char* v = std::getenv(std::string(k).c_str());
    if (v == nullptr) return std::nullopt;
    return std::string(v);
  });
  gProfile.store(static_cast<int>(d), std::memory_order_relaxed);
  return d;
}

void SetDefaultProfile(Profile p) { gProfile.store(static_cast<int>(p), std::memory_order_relaxed); }

Color Color::Basic(uint8_t index) {
  Color c;
  c.kind_ = Kind::Basic;
  // Keeps the index within 0 to 15 by wrapping: 17 becomes 1. SGR counts on this range.
  c.r_ = index & 15;
  return c;
}

Color Color::Indexed(uint8_t index) {
  Color c;
  c.kind_ = Kind::Indexed;
  c.r_ = index;
  return c;
}

Color Color::RGB(uint8_t r, uint8_t g, uint8_t b) {
  Color c;
  c.kind_ = Kind::RGB;
  c.r_ = r;
  c.g_ = g;
  c.b_ = b;
  return c;
}

std::optional<Color> Color::Hex(std::string_view hex) {
  if (hex.empty() || hex[0] != '#') return std::nullopt;
  hex.remove_prefix(1);
  if (hex.size() != 3 && hex.size() != 6) return std::nullopt;
  std::array<int, 6> d{};
  for (size_t i = 0; i < hex.size(); ++i) {
    d[i] = hexDigit(hex[i]);
    if (d[i] < 0) return std::nullopt;
  }
  if (hex.size() == 3) {
    // Multiplying by 17 doubles the digit, as the short form means: 8 becomes 136 (0x88) and f
    // becomes 255.
    return RGB(static_cast<uint8_t>(d[0] * 17), static_cast<uint8_t>(d[1] * 17), static_cast<uint8_t>(d[2] * 17));
  }
  return RGB(static_cast<uint8_t>(d[0] * 16 + d[1]), static_cast<uint8_t>(d[2] * 16 + d[3]),
             static_cast<uint8_t>(d[4] * 16 + d[5]));
}

Color Color::For(Profile p) const {
  if (kind_ == Kind::None || p == Profile::NoColor) return {};
  switch (kind_) {
    case Kind::Basic:
      return *this;
    case Kind::Indexed:
      if (p == Profile::ANSI16 && r_ >= 16) {
        auto c = rgbOfIndex(r_);
        return Basic(to16(c[0], c[1], c[2]));
      }
      // The first 16 indexes become Basic under every colour profile, so they are written in the
      // short form, such as "31" instead of "38;5;1".
      return r_ < 16 ? Basic(r_) : *this;
    case Kind::RGB:
      if (p == Profile::TrueColor) return *this;
      if (p == Profile::ANSI256) return Indexed(to256(r_, g_, b_));
      return Basic(to16(r_, g_, b_));
    case Kind::None:
      break;
  }
  return {};
}

std::string Color::SGR(bool background) const {
  switch (kind_) {
    case Kind::None:
      return "";
    case Kind::Basic:
      if (r_ < 8) return std::to_string((background ? 40 : 30) + r_);
      // The bright half has its own code range: index 9 in the foreground gives 90 + 9 - 8 = 91.
      return std::to_string((background ? 100 : 90) + r_ - 8);
    case Kind::Indexed:
      return fmt::format("{};5;{}", background ? 48 : 38, r_);
    case Kind::RGB:
      return fmt::format("{};2;{};{};{}", background ? 48 : 38, r_, g_, b_);
  }
  return "";
}

std::string Style::Prefix(Profile p) const {
  std::string params;
  auto add = [&](std::string_view s) {
    // An empty part must not leave a separator behind, since terminals read an empty SGR parameter
    // as 0, which resets the style.
    if (s.empty()) return;
    if (!params.empty()) params += ';';
    params += s;
  };
  static constexpr std::array<std::pair<Attr, std::string_view>, 7> kAttrs{{
      {AttrBold, "1"},
      {AttrFaint, "2"},
      {AttrItalic, "3"},
      {AttrUnderline, "4"},
      {AttrBlink, "5"},
      {AttrReverse, "7"},
      {AttrStrikethrough, "9"},
  }};
  for (const auto& [a, code] : kAttrs) {
    if (attrs_ & a) add(code);
  }
  add(fg_.For(p).SGR(false));
  add(bg_.For(p).SGR(true));
  if (params.empty()) return "";
  return "\x1b[" + params + "m";
}

std::string Style::Render(std::string_view text, Profile p) const {
  std::string prefix = Prefix(p);
  if (prefix.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size() + 16);
  size_t start = 0;
  for (;;) {
    size_t nl = text.find('\n', start);
    std::string_view line = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    // Empty lines get no sequences: "a\n\nb" becomes styled a, two bare newlines, styled b. A
    // trailing newline likewise adds nothing after itself.
    if (!line.empty()) {
      out += prefix;
      out += line;
      out += "\x1b[m";
    }
    if (nl == std::string_view::npos) break;
    out += '\n';
    start = nl + 1;
  }
  return out;
}

}  // namespace nuvrel::term
