#include "client/baseurl.hpp"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <optional>

namespace nuvrel::client {
namespace {

const char* const errNotValid = "server URL is not valid";

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return out;
}

bool isAlpha(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// RFC 3986 reg-name characters (no percent escapes: a board's name is plain).
bool isHostChar(unsigned char c) { return isAlpha(c) || isDigit(c) || std::strchr("-._~!$&'()*+,;=", c) != nullptr; }

// Controls and blanks never belong in an address.
bool hasBadByte(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
}

std::optional<std::array<unsigned char, 16>> parseIPv6(std::string_view host) {
  std::array<unsigned char, 16> a{};
  if (inet_pton(AF_INET6, std::string(host).c_str(), a.data()) != 1) return std::nullopt;
  return a;
}

// Strict dotted decimal, as the IP parsers of URL libraries take it (no short or octal forms).
std::optional<std::array<unsigned char, 4>> parseIPv4(std::string_view host) {
  std::array<unsigned char, 4> a{};
  if (inet_pton(AF_INET, std::string(host).c_str(), a.data()) != 1) return std::nullopt;
  return a;
}

struct parts {
  std::string_view scheme, authority, path, query, fragment;
  bool hasQuery = false, hasFragment = false;
};

std::optional<parts> split(std::string_view url) {
  parts p;
  auto colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0 || !isAlpha(url[0])) return std::nullopt;
  p.scheme = url.substr(0, colon);
  if (!std::all_of(p.scheme.begin(), p.scheme.end(),
                   [](unsigned char c) { return isAlpha(c) || isDigit(c) || c == '+' || c == '-' || c == '.'; })) {
    return std::nullopt;
  }
  std::string_view rest = url.substr(colon + 1);
  if (auto hash = rest.find('#'); hash != std::string_view::npos) {
    p.fragment = rest.substr(hash + 1);
    p.hasFragment = true;
    rest = rest.substr(0, hash);
  }
  if (auto q = rest.find('?'); q != std::string_view::npos) {
    p.query = rest.substr(q + 1);
    p.hasQuery = true;
    rest = rest.substr(0, q);
  }
  if (!rest.starts_with("//")) return std::nullopt;  // no authority: no host
  rest.remove_prefix(2);
  auto slash = rest.find('/');
  p.authority = rest.substr(0, slash);
  p.path = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  return p;
}

// Splits host[:port] of an authority without user information; false when malformed.
bool splitHostPort(std::string_view hp, BaseURL& out) {
  std::string_view portPart;
  if (hp.starts_with('[')) {
    auto close = hp.find(']');
    if (close == std::string_view::npos) return false;
    std::string_view literal = hp.substr(1, close - 1);
    if (!parseIPv6(literal)) return false;
    out.host = std::string(literal);
    std::string_view after = hp.substr(close + 1);
    if (!after.empty()) {
      if (after[0] != ':') return false;
      portPart = after.substr(1);
    }
  } else {
    auto colon = hp.find(':');
    std::string_view host = hp.substr(0, colon);
    if (colon != std::string_view::npos) portPart = hp.substr(colon + 1);
    if (!std::all_of(host.begin(), host.end(), isHostChar)) return false;
    out.host = std::string(host);
  }
  if (!portPart.empty()) {
    unsigned port = 0;
    auto [end, ec] = std::from_chars(portPart.data(), portPart.data() + portPart.size(), port);
    if (ec != std::errc() || end != portPart.data() + portPart.size() || port > 65535 ||
        !std::all_of(portPart.begin(), portPart.end(), isDigit)) {
      return false;
    }
    out.port = std::string(portPart);
  }
  return true;
}

}  // namespace

std::string BaseURL::HostPort() const {
  std::string out = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  if (!port.empty()) out += ":" + port;
  return out;
}

std::string BaseURL::String() const { return scheme + "://" + HostPort() + path; }

Result<BaseURL> ValidateBaseURL(std::string_view url) {
  auto p = split(url);
  if (!p || hasBadByte(url)) return errors::Fail(errNotValid);
  BaseURL out;
  out.scheme = lower(p->scheme);
  std::string_view authority = p->authority;
  const bool hasUser = authority.find('@') != std::string_view::npos;
  if (hasUser) authority = authority.substr(authority.rfind('@') + 1);
  if (!splitHostPort(authority, out) || out.host.empty()) return errors::Fail(errNotValid);
  if (hasUser || !p->query.empty() || !p->fragment.empty()) {
    return errors::Fail("server URL must not contain credentials, a query or a fragment");
  }
  if (out.scheme == "http") {
    if (!isLoopbackHost(out.host)) return errors::Fail("server URL must use https unless the host is loopback");
  } else if (out.scheme != "https") {
    return errors::Fail("server URL must use https");
  }
  std::string_view path = p->path;
  while (path.ends_with('/')) path.remove_suffix(1);
  out.path = std::string(path);
  return out;
}

bool isLoopbackHost(std::string_view host) {
  if (lower(host) == "localhost") return true;
  if (auto v4 = parseIPv4(host)) return (*v4)[0] == 127;
  if (auto v6 = parseIPv6(host)) {
    static constexpr std::array<unsigned char, 16> loop6{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    static constexpr std::array<unsigned char, 12> mapped{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    if (*v6 == loop6) return true;
    return std::equal(mapped.begin(), mapped.end(), v6->begin()) && (*v6)[12] == 127;
  }
  return false;
}

std::string Audience(const BaseURL& base) {
  std::string host = lower(base.host);
  if (host.ends_with('.')) host.pop_back();
  if (host.find(':') != std::string::npos) host = "[" + host + "]";
  std::string out = lower(base.scheme) + "://" + host;
  if (!base.port.empty()) {
    unsigned port = 0;
    std::from_chars(base.port.data(), base.port.data() + base.port.size(), port);
    const unsigned def = base.scheme == "https" ? 443 : base.scheme == "http" ? 80 : 0;
    if (port != def) out += ":" + std::to_string(port);
  }
  return out;
}

}  // namespace nuvrel::client
