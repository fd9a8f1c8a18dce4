// fuzz-deps: nuvrel_netdial
// fuzz-max-len: 20000
// The head of every HTTP answer (the board's, the radio status address's, the download site's) and
// the proxy's answer to CONNECT come from outside. The first byte picks which:
// - the answer's head, one line at a time as curl hands it over: the status and headers kept are
//   those after the last status line, each header trimmed and without CR, LF or NUL, and its value
//   found by its name;
// - the bytes a proxy sends after CONNECT, on a socket: the head read is the input up to its first
//   blank line, nothing after it is taken from the tunnel, and without a blank line in 16 KiB the
//   read fails.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "base/strutil.hpp"
#include "check.hpp"
#include "netdial/proxy.hpp"
#include "netdial/transport.hpp"

using namespace nuvrel::netdial;

namespace {

constexpr size_t maxProxyHead = 16 * 1024;

bool trimmed(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  return s.empty() || (!blank(s.front()) && !blank(s.back()));
}

void answerHead(std::string_view in) {
  HTTPResponse resp;
  size_t headers = 0;
  while (!in.empty()) {
    const size_t nl = in.find('\n');
    const std::string_view line = in.substr(0, nl == std::string_view::npos ? in.size() : nl + 1);
    in.remove_prefix(line.size());
    ReadHeaderLine(line, resp);
    std::string_view bare = line;
    while (!bare.empty() && (bare.back() == '\n' || bare.back() == '\r')) bare.remove_suffix(1);
    if (bare.starts_with("HTTP/")) {
      headers = 0;
    } else if (bare.find(':') != std::string_view::npos) {
      ++headers;
    }
    check(resp.headers.size() == headers, "headers of an earlier answer kept, or a line lost");
  }
  check(resp.status >= 0 && resp.status <= 999, "a status of more than three digits");
  check(resp.reason.empty() || resp.reason.front() != ' ', "a reason with its leading blank");
  check(!resp.reason.ends_with('\n') && !resp.reason.ends_with('\r'), "a reason with its line break");
  for (const auto& h : resp.headers) {
    check(h.name.find(':') == std::string::npos, "a header name with a colon");
    check(trimmed(h.value), "a header value with blanks about it");
    check(h.value.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos,
          "a header value with CR, LF or NUL");
    bool first = true;
    for (const auto& other : resp.headers) {
      if (&other == &h) break;
      if (nuvrel::strutil::EqualFold(other.name, h.name)) first = false;
    }
    if (first) check(resp.Header(h.name) == h.value, "a header not found by its own name");
  }
}

void proxyAnswer(std::string_view in) {
  int fds[2];
  check(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) == 0, "no socket pair");
  check(::send(fds[1], in.data(), in.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(in.size()), "a short write");
  ::shutdown(fds[1], SHUT_WR);
  auto head = ReadProxyHead(nuvrel::Context::Background(), fds[0]);
  const size_t blank = in.find("\r\n\r\n");
  const size_t end = blank == std::string_view::npos ? std::string_view::npos : blank + 4;
  if (end != std::string_view::npos && end <= maxProxyHead) {
    check(head.has_value() && *head == in.substr(0, end), "not the head up to its first blank line");
    // What follows the head is the tunnel's: every byte of it is still on the socket.
    std::string rest(in.size() - end + 1, '\0');
    ssize_t got = 0, n = 0;
    while ((n = ::recv(fds[0], rest.data() + got, rest.size() - static_cast<size_t>(got), 0)) > 0) got += n;
    check(std::string_view(rest.data(), static_cast<size_t>(got)) == in.substr(end), "the tunnel's bytes taken");
    const int status = ProxyReplyStatus(*head);
    check(status == 0 || head->starts_with("HTTP/"), "a status from a head that has no status line");
  } else {
    check(!head.has_value(), "a head without its blank line");
    const bool tooLong = in.size() >= maxProxyHead;
    check((head.error().text() == "proxy answer too long") == tooLong, "a long answer not refused as too long");
  }
  ::close(fds[0]);
  ::close(fds[1]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0) {
    answerHead(rest);
  } else {
    proxyAnswer(rest);
  }
  return 0;
}
