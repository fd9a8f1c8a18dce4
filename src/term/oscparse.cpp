/*
 * Sorts an OSC answer by its leading number and turns colour replies into typed messages, with X
 * colour specs scaled to 16 bits a channel. OSCAnswer strips the introducer and terminator, splits
 * the payload at semicolons and hands the colour fields to ParseXColor. The pieces are views into
 * the caller's bytes, so nothing is copied until a message is built with its own copy of the raw
 * answer.
 */
#include "term/oscparse.hpp"

#include <string>
#include <vector>

namespace nuvrel::term {

namespace {

constexpr size_t kMaxPayload = 4096;

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Empty fields are kept and the result has at least one element, even for empty input, so
// OSCAnswer can read parts[0] unchecked.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (;;) {
    size_t p = s.find(sep, start);
    if (p == std::string_view::npos) {
      out.push_back(s.substr(start));
      return out;
    }
    out.push_back(s.substr(start, p - start));
    start = p + 1;
  }
}

std::optional<uint16_t> channel(std::string_view hex) {
  if (hex.empty() || hex.size() > 4) return std::nullopt;
  uint32_t v = 0;
  for (char c : hex) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return std::nullopt;
    v = v * 16 + static_cast<uint32_t>(d);
  }
  // Adding max / 2 rounds to nearest. One digit "8" has max 15: (8 * 65535 + 7) / 15 = 34952,
  // which is 0x8888. With four digits the largest sum is 65535 * 65535 + 32767, which still fits
  // in 32 bits.
  uint32_t max = (1u << (4 * hex.size())) - 1;
  return static_cast<uint16_t>((v * 65535u + max / 2) / max);
}

std::optional<int> decimal(std::string_view s) {
  // Nine digits at most keep the value within a 32-bit int.
  if (s.empty() || s.size() > 9) return std::nullopt;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

bool startsNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<TermColor> ParseXColor(std::string_view spec) {
  spec = trimBlanks(spec);
  std::vector<std::string_view> parts;
  if (startsNoCase(spec, "rgb:")) {
    parts = split(spec.substr(4), '/');
    if (parts.size() != 3) return std::nullopt;
  } else if (startsNoCase(spec, "rgba:")) {
    parts = split(spec.substr(5), '/');
    if (parts.size() != 4) return std::nullopt;
    // Alpha must be present but is dropped unread, so its digits are not checked.
    parts.pop_back();
  } else if (!spec.empty() && spec[0] == '#') {
    std::string_view digits = spec.substr(1);
    if (digits.size() < 3 || digits.size() > 12 || digits.size() % 3 != 0) return std::nullopt;
    // Digits are shared equally, one to four a channel: "#ff8000" gives n = 2 and the parts ff, 80
    // and 00.
    size_t n = digits.size() / 3;
    parts = {digits.substr(0, n), digits.substr(n, n), digits.substr(2 * n, n)};
  } else {
    return std::nullopt;
  }
  auto r = channel(parts[0]), g = channel(parts[1]), b = channel(parts[2]);
  if (!r || !g || !b) return std::nullopt;
  return TermColor{*r, *g, *b};
}

Msg OSCAnswer(std::string_view raw) {
  std::string_view payload = raw;
  if (payload.starts_with("\x1b]")) payload.remove_prefix(2);
  if (payload.ends_with("\x1b\\")) {
    payload.remove_suffix(2);
  } else if (payload.ends_with('\a')) {
    payload.remove_suffix(1);
  }
  // A longer payload is passed on raw before any splitting, which bounds the number of fields
  // built here.
  if (payload.size() > kMaxPayload) return OSCMsg{std::string(raw)};
  auto parts = split(payload, ';');
  auto number = decimal(parts[0]);
  if (parts.size() < 2 || !number) return OSCMsg{std::string(raw)};
  if (*number == 10 || *number == 11) {
    auto c = ParseXColor(parts[1]);
    if (!c) return {};
    if (*number == 10) return ForegroundColorMsg{*c, std::string(raw)};
    return BackgroundColorMsg{*c, std::string(raw)};
  }
  if (*number == 4) {
    PaletteColorMsg m;
    // Fields go in index/colour pairs; an unreadable pair is skipped without losing the others,
    // and a last index with no colour is ignored. "4;1;#f00;300;#0f0" yields one entry, index 1
    // with red 65535, since 300 is above 255.
    for (size_t i = 1; i + 1 < parts.size(); i += 2) {
      auto idx = decimal(trimBlanks(parts[i]));
      auto c = ParseXColor(parts[i + 1]);
      if (idx && *idx <= 255 && c) m.entries.push_back({*idx, *c});
    }
    if (m.entries.empty()) return {};
    m.raw = std::string(raw);
    return m;
  }
  return OSCMsg{std::string(raw)};
}

}  // namespace nuvrel::term
