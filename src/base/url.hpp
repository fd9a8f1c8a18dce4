// The program's one URL parser and its one loopback rule.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nuvrel::url {

// An absolute URL with an authority: scheme "://" [userinfo "@"] host [":" port] path ["?" query] ["#" fragment].
struct URL {
  std::string scheme;  // lower case
  bool hasUserinfo = false;
  std::string userinfo;  // as written
  std::string host;      // as written, never empty; an IP literal without its brackets ("fe80::1%25eth0")
  bool literal6 = false;  // the host was written in brackets
  std::string port;      // digits as written; empty when none is given
  std::string path;      // as written, escapes kept; "/" at least
  bool hasQuery = false;
  std::string query;
  std::string fragment;  // empty when there is none

  // host[:port] as it appears in a URL, the brackets put back around an IP literal.
  std::string HostPort() const;
};

// Parses text strictly after RFC 3986: no blanks or controls, every "%" followed by two hexadecimal
// digits, a host that is a plain name (no escapes) or a bracketed IPv6 address (with an optional
// "%25" zone), a port of at most 65535. Nothing when the text is not such a URL.
std::optional<URL> Parse(std::string_view text);

// Whether a path holds a "." or ".." segment, escaped or not.
bool HasDotSegment(std::string_view path);

// "localhost" in any case, or an IP address in a loopback range: 127.0.0.0/8, ::1 and IPv4 loopback
// written in IPv6 form. Brackets around the host are ignored; shorthand such as "127.1" is no address.
bool IsLoopbackHost(std::string_view host);

// A query: each key with its values.
using Query = std::map<std::string, std::vector<std::string>>;

// key=value, only when the value is not empty.
void SetText(Query& q, std::string_view key, std::string_view value);
// key=n in decimal, only when n is above 0.
void SetPositive(Query& q, std::string_view key, int64_t n);

// The standard form: keys sorted, keys and values escaped as query components (a blank as "+");
// "" when empty.
std::string EncodeQuery(const Query& q);

// Appends the byte as "%XX" (capital hexadecimal digits).
void AppendEscaped(std::string& out, unsigned char c);

}  // namespace nuvrel::url
