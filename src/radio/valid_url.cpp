#include <algorithm>

#include "base/url.hpp"
#include "radio/radio.hpp"

namespace nuvrel::radio {

bool ValidURL(std::string_view text) {
  if (text.empty() || text.size() > 512 || text.front() == '-') return false;
  if (!std::ranges::all_of(text, [](char c) { return c >= '!' && c <= '~'; })) return false;
  // The parser takes only URLs with an authority, so an opaque one (mailto:) never parses.
  auto u = url::Parse(text);
  return u && !u->host.empty() && !u->hasUserinfo && (u->scheme == "http" || u->scheme == "https");
}

}  // namespace nuvrel::radio
