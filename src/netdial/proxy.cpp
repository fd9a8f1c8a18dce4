/*
 * Connects a socket to a host and port, either directly or through an HTTP CONNECT proxy named by
 * environment variables. DialThroughProxy picks the proxy for the scheme, applies the exemption
 * list, parses the proxy address and hands it to tunnel. That dials the proxy, sends the request,
 * checks the answer and returns the same socket, now joined to the target. Sending and reading
 * wait through waitReady, which polls in short slices so that an ended context is noticed.
 */
#include "netdial/proxy.hpp"

#include <curl/curl.h>
#include <openssl/evp.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <vector>

#include <fmt/format.h>

#include "base/strutil.hpp"
#include "netdial/dialer.hpp"
#include "netdial/error.hpp"

namespace nuvrel::netdial {
namespace {

using namespace std::chrono;

constexpr size_t maxProxyAnswer = 16 * 1024;

// A variable set to the empty string counts as unset, so the next name is tried.
std::string envFirst(std::initializer_list<const char*> names) {
  for (const char* n : names) {
    if (const char* v = std::getenv(n); v && *v) return v;
  }
  return {};
}

std::string_view trimDots(std::string_view s) {
  while (!s.empty() && s.front() == '.') s.remove_prefix(1);
  while (!s.empty() && s.back() == '.') s.remove_suffix(1);
  return s;
}

std::string basicAuth(const ProxyAddress& p) {
  const std::string plain = p.user + ":" + p.password;
  // Base64 turns each started group of 3 bytes into 4 characters, and EVP_EncodeBlock adds a NUL:
  // 4 bytes need 8 + 1. The resize drops the NUL.
  std::string out(4 * ((plain.size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size()));
  out.resize(static_cast<size_t>(std::max(n, 0)));
  return out;
}

// Waits until the socket is ready for `events`, the context ends, or its deadline passes.
Status waitReady(const Context& ctx, int fd, short events) {
  for (;;) {
    if (auto e = ctx.Err()) return errors::Fail(e);
    pollfd p{fd, events, 0};
    const auto slice = duration_cast<milliseconds>(ctx.Remaining(milliseconds(100))).count();
    // The clamp keeps each wait between 1 and 100 ms: 0 would spin, a negative value would block
    // without limit, and ctx is looked at again after each slice.
    int n = ::poll(&p, 1, static_cast<int>(std::clamp<int64_t>(slice, 1, 100)));
    if (n > 0) return {};
    if (n < 0 && errno != EINTR) return errors::Fail(errors::Make<OpError>("read", "", "poll failed", false, errno));
  }
}

Status sendAll(const Context& ctx, int fd, std::string_view data) {
  while (!data.empty()) {
    if (auto st = waitReady(ctx, fd, POLLOUT); !st) return st;
    // MSG_NOSIGNAL turns a write to a closed connection into EPIPE instead of SIGPIPE;
    // MSG_DONTWAIT leaves the waiting to waitReady. A partial send leaves the rest for the next
    // round.
    ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n < 0) return errors::Fail(errors::Make<OpError>("write", "", std::strerror(errno), false, errno));
    data.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

Result<Socket> tunnel(const Context& ctx, const ProxyAddress& proxy, std::string_view address) {
  auto sock = DialContext(ctx, "tcp", JoinHostPort(proxy.host, proxy.port));
  if (!sock) return sock;
  std::string request = fmt::format("CONNECT {0} HTTP/1.1\r\nHost: {0}\r\n", address);
  if (!proxy.user.empty()) request += fmt::format("Proxy-Authorization: Basic {}\r\n", basicAuth(proxy));
  request += "\r\n";
  if (auto st = sendAll(ctx, sock->Fd(), request); !st) return errors::Fail(st.error());
  auto head = ReadProxyHead(ctx, sock->Fd());
  if (!head) return errors::Fail(head.error());
  // An unreadable status line counts as 0 and is refused with the rest outside 200 to 299.
  if (int status = ProxyReplyStatus(*head); status < 200 || status > 299) {
    return errors::Fail(fmt::format("the proxy refused the tunnel to {} (HTTP {})", address, status));
  }
  return sock;
}

}  // namespace

std::string ProxyURLFromEnv(std::string_view scheme) {
  // Upper-case HTTP_PROXY is not consulted, the same rule curl follows, because under CGI that
  // name carries a request's Proxy header.
  return ProxyURLOf(scheme == "https" ? envFirst({"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
                                      : envFirst({"http_proxy", "all_proxy", "ALL_PROXY"}));
}

std::string ProxyURLOf(std::string url) {
  if (url.empty()) return url;
  if (url.find("://") == std::string::npos) url = "http://" + url;
  // In curl's naming the h and a forms leave resolving the host name to the proxy.
  if (url.starts_with("socks5://")) url = "socks5h://" + url.substr(9);
  if (url.starts_with("socks4://")) url = "socks4a://" + url.substr(9);
  return url;
}

std::optional<ProxyAddress> ParseProxy(const std::string& url) {
  CURLU* u = curl_url();
  struct guard {
    CURLU* u;
    ~guard() { curl_url_cleanup(u); }
  } g{u};
  // Accepts schemes curl has no handler for, such as socks5h, so that DialThroughProxy can name
  // them in its error.
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) return std::nullopt;
  auto get = [&](CURLUPart part, unsigned flags = 0) -> std::string {
    char* out = nullptr;
    if (curl_url_get(u, part, &out, flags) != CURLUE_OK || out == nullptr) return {};
    std::string s = out;
    curl_free(out);
    return s;
  };
  ProxyAddress p{get(CURLUPART_SCHEME), get(CURLUPART_HOST), get(CURLUPART_PORT), get(CURLUPART_USER, CURLU_URLDECODE),
                 get(CURLUPART_PASSWORD, CURLU_URLDECODE)};
  if (p.port.empty()) p.port = "1080";  // curl's default for a proxy without a port
  if (p.host.size() >= 2 && p.host.front() == '[') p.host = p.host.substr(1, p.host.size() - 2);
  if (p.host.empty()) return std::nullopt;
  return p;
}

// Reads byte by byte because whatever follows the blank line belongs to the tunnelled connection
// and must stay in the socket.
Result<std::string> ReadProxyHead(const Context& ctx, int fd) {
  std::string head;
  while (!head.ends_with("\r\n\r\n")) {
    if (head.size() >= maxProxyAnswer) return errors::Fail("proxy answer too long");
    if (auto st = waitReady(ctx, fd, POLLIN); !st) return errors::Fail(st.error());
    char c = 0;
    ssize_t n = ::recv(fd, &c, 1, MSG_DONTWAIT);
    if (n == 0) return errors::Fail(ErrEOF);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n < 0) return errors::Fail(errors::Make<OpError>("read", "", std::strerror(errno), false, errno));
    head.push_back(c);
  }
  return head;
}

int ProxyReplyStatus(std::string_view head) {
  if (!head.starts_with("HTTP/")) return 0;
  auto sp = head.find(' ');
  if (sp == std::string_view::npos || head.size() < sp + 4) return 0;
  int status = 0;
  // For HTTP/1.1 200 the space is at 8, so the length must be at least 12 and the digits are 200.
  // A cut number such as 20x parses as 20, which tunnel refuses.
  auto digits = head.substr(sp + 1, 3);
  if (std::from_chars(digits.data(), digits.data() + 3, status).ec != std::errc()) return 0;
  return status;
}

std::string NoProxyFromEnv() { return envFirst({"no_proxy", "NO_PROXY"}); }

bool ProxyExempts(std::string_view noProxy, std::string_view host) {
  if (host.size() >= 2 && host.front() == '[') host = host.substr(1, host.size() - 2);
  const std::string name = strutil::AsciiLower(trimDots(host));
  size_t start = 0;
  while (start <= noProxy.size()) {
    size_t end = noProxy.find_first_of(", \t", start);
    if (end == std::string_view::npos) end = noProxy.size();
    std::string_view entry = noProxy.substr(start, end - start);
    start = end + 1;
    if (entry == "*") return true;
    if (entry.size() >= 2 && entry.front() == '[') entry = entry.substr(1, entry.size() - 2);
    const std::string e = strutil::AsciiLower(trimDots(entry));
    if (e.empty()) continue;
    // A suffix has to start at a label boundary: the entry lan covers nas.lan, but not wlan, where
    // the character before the suffix is w, not a dot.
    if (name == e || (name.size() > e.size() && name.ends_with(e) && name[name.size() - e.size() - 1] == '.')) {
      return true;
    }
  }
  return false;
}

Result<Socket> DialThroughProxy(const Context& ctx, std::string_view scheme, std::string_view address) {
  const std::string url = ProxyURLFromEnv(scheme);
  auto target = SplitHostPort(address);
  if (url.empty() || !target || ProxyExempts(NoProxyFromEnv(), target->host)) {
    return DialContext(ctx, "tcp", address);
  }
  auto proxy = ParseProxy(url);
  if (!proxy) return errors::Fail(fmt::format("the proxy address {:?} is not valid", url));
  // tunnel writes the CONNECT request in plain text, so a proxy that expects TLS or SOCKS first
  // cannot be used.
  if (proxy->scheme != "http") {
    return errors::Fail(fmt::format("a {} proxy cannot carry this connection; only an http proxy can", proxy->scheme));
  }
  return tunnel(ctx, *proxy, address);
}

}  // namespace nuvrel::netdial
