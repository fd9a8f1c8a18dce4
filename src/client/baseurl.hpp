// The board's base address: checking it, and the audience a "v2" sign-in names.
#pragma once

#include <string>
#include <string_view>

#include "base/errors.hpp"
#include "base/url.hpp"

namespace nuvrel::client {

struct BaseURL {
  std::string scheme;  // lower case
  std::string host;    // as written, without the brackets of an IPv6 literal (a zone stays "%25" escaped)
  std::string port;    // as written; empty when the address names none
  std::string path;    // no trailing "/"; prefixes every API path

  // scheme://host[:port]path, the host bracketed when it is an IPv6 literal.
  std::string String() const;
  // host[:port] as it appears in the address.
  std::string HostPort() const;
};

// https, or http on a loopback host only; no credentials, query or fragment.
Result<BaseURL> ValidateBaseURL(std::string_view url);

// The program's one loopback rule, under the name the client's callers know.
inline bool isLoopbackHost(std::string_view host) { return url::IsLoopbackHost(host); }

// The server a "v2" proof is made for: scheme, host in lower case without one trailing ".", and
// the port when it is not the scheme's default. The base path plays no part.
std::string Audience(const BaseURL& base);

}  // namespace nuvrel::client
