// The URL check of the inspector: what a standard URL parser (RFC 3986 with the usual leniency for
// paths and queries) refuses in an http or https link.
#include <algorithm>

#include "links/detail.hpp"

namespace nuvrel::links::detail {
namespace {

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Every "%" begins a two-digit escape.
bool validEscapes(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') continue;
    if (i + 2 >= s.size() || !isHex(s[i + 1]) || !isHex(s[i + 2])) return false;
    i += 2;
  }
  return true;
}

bool hostCharAllowed(char c) {
  if (static_cast<unsigned char>(c) >= 0x80 || isAlnum(c)) return true;
  static constexpr ByteSet allowed("-._~!$&'()*+,;=:[]<>\"");
  return allowed.has(c);
}

// Host bytes: allowed characters, and escapes only of bytes from 0x80 up (or of "%" itself).
bool validHostBytes(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%') {
      if (i + 2 >= s.size() || !isHex(s[i + 1]) || !isHex(s[i + 2])) return false;
      if (s.substr(i, 3) != "%25" &&
          !(s[i + 1] >= '8' || (s[i + 1] >= 'a' && s[i + 1] <= 'f') || (s[i + 1] >= 'A' && s[i + 1] <= 'F'))) {
        return false;
      }
      i += 2;
    } else if (!hostCharAllowed(s[i])) {
      return false;
    }
  }
  return true;
}

bool validUserinfo(std::string_view s) {
  static constexpr ByteSet allowed("-._:~!$&'()*+,;=%@");
  return std::all_of(s.begin(), s.end(), [](char c) { return isAlnum(c) || allowed.has(c); });
}

// "" or ":" followed by digits.
bool validOptionalPort(std::string_view p) {
  if (p.empty()) return true;
  return p[0] == ':' && std::all_of(p.begin() + 1, p.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The host and port of an authority; returns whether they parse and name a host.
bool parseHost(std::string_view host) {
  std::string_view name = host;
  if (host.starts_with('[')) {
    const std::size_t close = host.rfind(']');
    if (close == std::string_view::npos || !validOptionalPort(host.substr(close + 1))) return false;
    name = host.substr(1, close - 1);
  } else if (const std::size_t colon = host.rfind(':'); colon != std::string_view::npos) {
    if (!validOptionalPort(host.substr(colon))) return false;
    name = host.substr(0, colon);
  }
  return validHostBytes(host) && !name.empty();
}

}  // namespace

bool ParsesAsURL(std::string_view link) {
  if (const std::size_t hash = link.find('#'); hash != std::string_view::npos) {
    if (!validEscapes(link.substr(hash + 1))) return false;
    link = link.substr(0, hash);
  }
  const std::size_t colon = link.find(':');
  if (colon == std::string_view::npos) return false;
  std::string_view rest = link.substr(colon + 1);
  rest = rest.substr(0, rest.find('?'));
  if (!rest.starts_with("//")) return false;
  rest.remove_prefix(2);
  const std::size_t slash = rest.find('/');
  const std::string_view authority = rest.substr(0, slash);
  if (slash != std::string_view::npos && !validEscapes(rest.substr(slash))) return false;
  const std::size_t at = authority.rfind('@');
  if (at != std::string_view::npos) {
    const std::string_view user = authority.substr(0, at);
    if (!validUserinfo(user) || !validEscapes(user)) return false;
  }
  return parseHost(at == std::string_view::npos ? authority : authority.substr(at + 1));
}

}  // namespace nuvrel::links::detail
