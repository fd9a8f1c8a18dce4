// The proxy the environment names, as the shared transport uses it, and a TCP tunnel through it for
// connections the transport does not make itself (the live WebSocket).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/context.hpp"
#include "base/errors.hpp"
#include "netdial/addr.hpp"

namespace nuvrel::netdial {

// The proxy URL for requests of `scheme` ("https": https_proxy, HTTPS_PROXY, all_proxy, ALL_PROXY;
// "http": http_proxy, all_proxy, ALL_PROXY), with "http://" added when it names no scheme and SOCKS
// made to resolve names at the proxy; "" when none is set.
std::string ProxyURLFromEnv(std::string_view scheme);

// A proxy variable's value as a URL: "http://" added when it names no scheme, SOCKS made to resolve
// names at the proxy.
std::string ProxyURLOf(std::string value);

// no_proxy (or NO_PROXY) as set; "" when neither is.
std::string NoProxyFromEnv();

// Whether a no_proxy list exempts `host`: "*" exempts every host; an entry exempts that host and,
// for a name, every name below it (a leading "." is ignored). Case does not count.
bool ProxyExempts(std::string_view noProxy, std::string_view host);

// A proxy's address from its URL; none when the URL does not parse or names no host.
struct ProxyAddress {
  std::string scheme, host, port, user, password;
};
std::optional<ProxyAddress> ParseProxy(const std::string& url);

// The proxy's answer head on the socket, up to and with its blank line, read a byte at a time so
// that nothing after it is taken from the tunnel; fails past 16 KiB or when the socket ends first.
Result<std::string> ReadProxyHead(const Context& ctx, int fd);

// The status of a proxy's answer head ("HTTP/1.x 200 ..." gives 200); 0 when it is no status line.
int ProxyReplyStatus(std::string_view head);

// Connects to `address` (host:port) for a request of `scheme`, the way the shared transport would:
// through the environment's HTTP proxy with a CONNECT tunnel unless no_proxy exempts the host,
// otherwise directly with the default dialer. A proxy of another kind (SOCKS, https) is refused.
Result<Socket> DialThroughProxy(const Context& ctx, std::string_view scheme, std::string_view address);

}  // namespace nuvrel::netdial
