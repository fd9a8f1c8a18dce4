// The terminal's colour answers, read by one set of rules: the OSC 4, 10 and 11 grammar and the X
// colour forms, at 8 bits a channel.
#include "themes/osc.hpp"

#include <fmt/format.h>

#include "base/strutil.hpp"
#include "themes/text.hpp"

namespace nuvrel::themes {

namespace {

// Builds the palette query and reads the terminal's colour answers. ParseOSC strips the framing,
// splits the payload at ";" and hands each colour field to ParseXColor, which scales its three
// parts through channel(). Unusable input yields an empty result or a skipped pair, not an error.
constexpr size_t kMaxPayload = 4096;

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// 1 to 4 hex digits scaled from 0..16^n-1 to 0..255, rounded to the nearest.
std::optional<uint8_t> channel(std::string_view part) {
  if (part.empty() || part.size() > 4) return std::nullopt;
  uint32_t v = 0;
  for (char c : part) {
    int d = hexDigit(c);
    if (d < 0) return std::nullopt;
    v = v * 16 + static_cast<uint32_t>(d);
  }
  uint32_t m = (1u << (4 * part.size())) - 1;
  // m is the largest value the digits can hold, and adding half of it rounds to the nearest. "8"
  // gives (8 * 255 + 7) / 15 = 136, and "ffff" gives 255; the largest product fits in 32 bits.
  return static_cast<uint8_t>((v * 255 + m / 2) / m);
}

void dropPrefix(std::string_view& s, std::string_view p) {
  if (s.starts_with(p)) s.remove_prefix(p.size());
}
void dropSuffix(std::string_view& s, std::string_view p) {
  if (s.ends_with(p)) s.remove_suffix(p.size());
}

}  // namespace

std::string QueryANSI() {
  std::string out;
  for (int i = 0; i < 16; ++i) out += fmt::format("\x1b]4;{};?\x07", i);
  return out;
}

std::optional<art::RGB> ParseXColor(std::string_view text) {
  std::string_view s = strutil::TrimSpace(text);
  std::array<std::string_view, 3> parts;
  if (strutil::StartsWithFold(s, "rgb:") || strutil::StartsWithFold(s, "rgba:")) {
    // The fourth character tells "rgb:" from "rgba:" in any letter case. want is both the number
    // of parts and the position of the colon; the alpha part must be present but is then dropped.
    size_t want = s[3] == ':' ? 3 : 4;
    auto split = splitAll(s.substr(want + 1), '/');
    if (split.size() != want) return std::nullopt;
    std::copy_n(split.begin(), 3, parts.begin());
  } else if (s.starts_with('#')) {
    s.remove_prefix(1);
    if (s.size() < 3 || s.size() > 12 || s.size() % 3 != 0) return std::nullopt;
    // The digits split evenly: "#fff" has one per channel, "#ffffff" two.
    size_t n = s.size() / 3;
    parts = {s.substr(0, n), s.substr(n, n), s.substr(2 * n, n)};
  } else {
    return std::nullopt;
  }
  auto r = channel(parts[0]), g = channel(parts[1]), b = channel(parts[2]);
  if (!r || !g || !b) return std::nullopt;
  return art::RGB{*r, *g, *b};
}

std::vector<OSCReply> ParseOSC(std::string_view text) {
  std::string_view s = text;
  if (s.starts_with("\x1b]")) {
    s.remove_prefix(2);
  } else if (s.starts_with("\xc2\x9d")) {
    s.remove_prefix(2);
  } else {
    dropPrefix(s, "\x9d");
  }
  dropSuffix(s, "\x1b\\");
  dropSuffix(s, "\x07");
  // Must come before the single-byte form, which would otherwise leave a stray \xc2 on the last
  // field.
  dropSuffix(s, "\xc2\x9c");
  dropSuffix(s, "\x9c");
  if (s.size() > kMaxPayload) return {};
  auto parts = splitAll(s, ';');
  if (parts.size() < 2) return {};
  auto kind = decimal(parts[0]);
  if (!kind) return {};
  std::vector<OSCReply> out;
  if (*kind == 4) {
    // Index and colour come in pairs after the kind, so one answer may carry several entries. A
    // bad pair is skipped and an unpaired last field is ignored.
    for (size_t i = 1; i + 1 < parts.size(); i += 2) {
      auto idx = paletteIndex(strutil::TrimSpace(parts[i]));
      auto c = ParseXColor(parts[i + 1]);
      if (idx && c) out.push_back(OSCReply{4, *idx, *c});
    }
  } else if (*kind == 10 || *kind == 11) {
    if (auto c = ParseXColor(parts[1])) out.push_back(OSCReply{static_cast<int>(*kind), 0, *c});
  }
  return out;
}

std::optional<art::RGB> FromColor(const std::optional<term::TermColor>& c) {
  if (!c) return std::nullopt;
  // Keeps the high byte without rounding: 0xABCD becomes 0xAB.
  return art::RGB{static_cast<uint8_t>(c->r >> 8), static_cast<uint8_t>(c->g >> 8), static_cast<uint8_t>(c->b >> 8)};
}

}  // namespace nuvrel::themes
