#include "client/baseurl.hpp"

#include <charconv>

#include "base/strutil.hpp"
#include "base/url.hpp"

namespace nuvrel::client {

std::string BaseURL::HostPort() const {
  std::string out = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  if (!port.empty()) out += ":" + port;
  return out;
}

std::string BaseURL::String() const { return scheme + "://" + HostPort() + path; }

Result<BaseURL> ValidateBaseURL(std::string_view text) {
  auto u = url::Parse(text);
  // Dot segments would be resolved away by whoever reads the address next, moving the API elsewhere.
  if (!u || url::HasDotSegment(u->path)) return errors::Fail("server URL is not valid");
  if (u->hasUserinfo || !u->query.empty() || !u->fragment.empty()) {
    return errors::Fail("server URL must not contain credentials, a query or a fragment");
  }
  if (u->scheme == "http") {
    if (!url::IsLoopbackHost(u->host)) return errors::Fail("server URL must use https unless the host is loopback");
  } else if (u->scheme != "https") {
    return errors::Fail("server URL must use https");
  }
  std::string_view path = u->path;
  while (path.ends_with('/')) path.remove_suffix(1);
  return BaseURL{.scheme = u->scheme, .host = u->host, .port = u->port, .path = std::string(path)};
}

std::string Audience(const BaseURL& base) {
  std::string host = strutil::AsciiLower(base.host);
  if (host.ends_with('.')) host.pop_back();
  if (host.find(':') != std::string::npos) host = "[" + host + "]";
  std::string out = strutil::AsciiLower(base.scheme) + "://" + host;
  if (!base.port.empty()) {
    unsigned port = 0;
    std::from_chars(base.port.data(), base.port.data() + base.port.size(), port);
    const unsigned def = base.scheme == "https" ? 443 : base.scheme == "http" ? 80 : 0;
    if (port != def) out += ":" + std::to_string(port);
  }
  return out;
}

}  // namespace nuvrel::client
