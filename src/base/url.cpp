// curl's URL API does the parsing; around it go the checks it leaves out (blanks and controls inside
// a path, malformed escapes, "https:/h" and "https:///h", escaped host names), and the host is
// kept as written, since curl rewrites numeric shorthand such as "127.1" into a full address.
#include "base/url.hpp"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <array>
#include <charconv>
#include <memory>

#include "base/strutil.hpp"

namespace nuvrel::url {
namespace {

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isHex(char c) { return strutil::IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isUnreserved(char c) {
  return isAlpha(c) || strutil::IsDigit(c) || std::string_view("-._~").find(c) != std::string_view::npos;
}
bool isSubDelim(char c) { return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos; }

// True for an empty string as well, so a caller that needs at least one character tests for that
// itself.
bool allOf(std::string_view s, bool (*ok)(char)) {
  for (char c : s) {
    if (!ok(c)) return false;
  }
  return true;
}

// No blank, control or DEL, and every "%" begins a two-digit escape.
bool cleanBytes(std::string_view s) {
  for (size_t i = 0; i < s.size(); ++i) {
    // Unsigned, because a plain char may be negative for bytes of UTF-8 text, which would then
    // pass for controls.
    auto c = static_cast<unsigned char>(s[i]);
    if (c <= ' ' || c == 0x7f) return false;
    // The length test comes first and keeps both look-ahead reads inside the text: for "%4", i is
    // 0 and 0 + 2 >= 2 refuses it, while "%41" has 3 bytes and goes on to the digit tests.
    if (c == '%' && (i + 2 >= s.size() || !isHex(s[i + 1]) || !isHex(s[i + 2]))) return false;
  }
  return true;
}

bool validScheme(std::string_view s) {
  return !s.empty() && isAlpha(s[0]) &&
         allOf(s, [](char c) { return isAlpha(c) || strutil::IsDigit(c) || c == '+' || c == '-' || c == '.'; });
}

// A "%" is accepted without a look at what follows, which holds only because Parse has run
// cleanBytes over the whole text first.
bool validUserinfo(std::string_view s) {
  return allOf(s, [](char c) { return isUnreserved(c) || isSubDelim(c) || c == ':' || c == '%'; });
}

// A host name as written: unreserved and sub-delimiter characters, and UTF-8 of international names.
bool validName(std::string_view s) {
  return !s.empty() && allOf(s, [](char c) { return isUnreserved(c) || isSubDelim(c) || (c & 0x80) != 0; });
}

// An IPv6 address with an optional "%25" zone (RFC 6874).
bool validLiteral6(std::string_view s) {
  std::string_view addr = s, zone;
  // "fe80::1%25eth0" splits at 7 into the address "fe80::1" and the zone "eth0"; a bare "%eth0" is
  // refused, and so is "%25" with nothing after it.
  if (auto pct = s.find('%'); pct != std::string_view::npos) {
    if (s.substr(pct, 3) != "%25") return false;
    addr = s.substr(0, pct);
    zone = s.substr(pct + 3);
    if (zone.empty() || !allOf(zone, [](char c) { return isUnreserved(c) || c == '%'; })) return false;
  }
  std::array<unsigned char, 16> out{};
  return inet_pton(AF_INET6, std::string(addr).c_str(), out.data()) == 1;
}

// An empty port is valid, so "host:" gives the same result as "host". from_chars reports a number
// too large for unsigned through ec; 65536 fits there and fails the last test.
bool validPort(std::string_view s) {
  if (s.empty()) return true;
  unsigned port = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), port);
  return allOf(s, strutil::IsDigit) && ec == std::errc() && end == s.data() + s.size() && port <= 65535;
}

// Splits host[:port] into out; false when either part is malformed.
bool splitHostPort(std::string_view hp, URL& out) {
  std::string_view host, port;
  if (hp.starts_with('[')) {
    auto close = hp.find(']');
    if (close == std::string_view::npos) return false;
    // For "[::1]:80" close is 4, so host is the 3 characters "::1", after is ":80" and port is
    // "80".
    host = hp.substr(1, close - 1);
    std::string_view after = hp.substr(close + 1);
    if (!after.empty() && after[0] != ':') return false;
    port = after.empty() ? after : after.substr(1);
    if (!validLiteral6(host)) return false;
    out.literal6 = true;
  } else {
    // The last colon divides host from port. An IPv6 address without brackets leaves colons in the
    // host, and validName refuses those.
    auto colon = hp.rfind(':');
    host = hp.substr(0, colon);
    if (colon != std::string_view::npos) port = hp.substr(colon + 1);
    if (!validName(host)) return false;
  }
  if (!validPort(port)) return false;
  out.host = std::string(host);
  out.port = std::string(port);
  return true;
}

struct curlURL {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

// One part of a URL curl has parsed; nothing when curl has none.
std::optional<std::string> part(CURLU* u, CURLUPart which) {
  // curl allocates the string and the caller must release it with curl_free, so it is copied out
  // first.
  char* got = nullptr;
  if (curl_url_get(u, which, &got, 0) != CURLUE_OK || got == nullptr) return std::nullopt;
  std::string out = got;
  curl_free(got);
  return out;
}

}  // namespace

std::string URL::HostPort() const {
  // Without the brackets the colon before the port could not be told from those of the address.
  std::string out = literal6 ? "[" + host + "]" : host;
  if (!port.empty()) out += ":" + port;
  return out;
}

std::optional<URL> Parse(std::string_view text) {
  if (!cleanBytes(text)) return std::nullopt;
  auto colon = text.find(':');
  if (colon == std::string_view::npos || !validScheme(text.substr(0, colon))) return std::nullopt;
  std::string_view rest = text.substr(colon + 1);
  if (!rest.starts_with("//")) return std::nullopt;
  rest.remove_prefix(2);
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));

  URL out;
  // Splitting at the last "@" leaves any earlier one in the userinfo, where validUserinfo refuses
  // it.
  if (auto at = authority.rfind('@'); at != std::string_view::npos) {
    out.hasUserinfo = true;
    out.userinfo = std::string(authority.substr(0, at));
    if (!validUserinfo(out.userinfo)) return std::nullopt;
    authority.remove_prefix(at + 1);
  }
  if (!splitHostPort(authority, out)) return std::nullopt;

  std::unique_ptr<CURLU, curlURL> u(curl_url());
  // Schemes curl has no support for still parse, and dot segments stay in the path; without
  // CURLU_PATH_AS_IS curl would resolve them and HasDotSegment would find none in the result.
  if (!u || curl_url_set(u.get(), CURLUPART_URL, std::string(text).c_str(),
                         CURLU_NON_SUPPORT_SCHEME | CURLU_PATH_AS_IS) != CURLUE_OK) {
    return std::nullopt;
  }
  auto scheme = part(u.get(), CURLUPART_SCHEME);
  auto path = part(u.get(), CURLUPART_PATH);
  if (!scheme || !path) return std::nullopt;
  out.scheme = strutil::AsciiLower(*scheme);
  out.path = std::move(*path);
  if (auto q = part(u.get(), CURLUPART_QUERY)) {
    out.hasQuery = true;
    out.query = std::move(*q);
  }
  out.fragment = part(u.get(), CURLUPART_FRAGMENT).value_or("");
  return out;
}

bool HasDotSegment(std::string_view path) {
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string seg = strutil::AsciiLower(path.substr(0, slash));
    // Each pass shortens the segment by two characters, so the loop ends. "/a/%2E%2e/b" yields "",
    // "a" and then "..", which is reported; "..." is an ordinary name.
    for (auto pos = seg.find("%2e"); pos != std::string::npos; pos = seg.find("%2e")) seg.replace(pos, 3, ".");
    if (seg == "." || seg == "..") return true;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return false;
}

bool IsLoopbackHost(std::string_view host) {
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  if (strutil::EqualFold(host, "localhost")) return true;
  const std::string h(host);
  std::array<unsigned char, 16> a{};
  // Text that reads as IPv4 is decided here by its first byte and never tried as IPv6.
  if (inet_pton(AF_INET, h.c_str(), a.data()) == 1) return a[0] == 127;
  if (inet_pton(AF_INET6, h.c_str(), a.data()) != 1) return false;
  static constexpr std::array<unsigned char, 16> loop6{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  static constexpr std::array<unsigned char, 12> mapped{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
  if (a == loop6) return true;
  return std::equal(mapped.begin(), mapped.end(), a.begin()) && a[12] == 127;
}

void SetText(Query& q, std::string_view key, std::string_view value) {
  // Replaces whatever values the key had; an empty value leaves them untouched rather than
  // clearing them.
  if (!value.empty()) q[std::string(key)] = {std::string(value)};
}

void SetPositive(Query& q, std::string_view key, int64_t n) {
  if (n > 0) q[std::string(key)] = {std::to_string(n)};
}

void AppendEscaped(std::string& out, unsigned char c) {
  static constexpr char hexDigits[] = "0123456789ABCDEF";
  out += '%';
  out += hexDigits[c >> 4];
  out += hexDigits[c & 15];
}

std::string EncodeQuery(const Query& q) {
  auto append = [](std::string& out, std::string_view s) {
    for (char c : s) {
      if (isUnreserved(c)) {
        out += c;
      } else if (c == ' ') {
        out += '+';
      } else {
        AppendEscaped(out, static_cast<unsigned char>(c));
      }
    }
  };
  std::string out;
  // The map's order sorts the keys, and the values of one key keep theirs: a with "1" and "b c"
  // becomes "a=1&a=b+c". A literal "+" is escaped as "%2B", so it is not mistaken for a blank. A
  // key without values writes nothing.
  for (const auto& [key, values] : q) {
    for (const auto& value : values) {
      if (!out.empty()) out += '&';
      append(out, key);
      out += '=';
      append(out, value);
    }
  }
  return out;
}

}  // namespace nuvrel::url
