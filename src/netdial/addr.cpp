/*
 * Keeps IP addresses as bytes in network order, converts them to and from text and socket
 * addresses, and owns socket descriptors. v4_ decides whether four or all sixteen bytes count.
 * Text enters through ParseIP and system addresses through FromSockaddr; String and ToSockaddr
 * lead back out. An IPv4 address in IPv6 form is treated as IPv6 until Unmap is called, so its
 * class should be tested after that. Splitting and joining host and port works on text alone and
 * validates neither part.
 */
#include "netdial/addr.hpp"

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace nuvrel::netdial {

// The twelve bytes left over stay zero. The defaulted operator== compares all sixteen, so two
// equal IPv4 addresses match only because of this.
IPAddr IPAddr::V4(std::array<uint8_t, 4> b) {
  IPAddr a;
  std::copy(b.begin(), b.end(), a.bytes_.begin());
  a.v4_ = true;
  return a;
}

IPAddr IPAddr::V6(std::array<uint8_t, 16> b, uint32_t scope, std::string zone) {
  IPAddr a;
  a.bytes_ = b;
  a.v4_ = false;
  a.scope_ = scope;
  a.zone_ = std::move(zone);
  return a;
}

bool IPAddr::Is4In6() const {
  if (v4_) return false;
  static constexpr uint8_t prefix[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
  return std::memcmp(bytes_.data(), prefix, 12) == 0;
}

// Scope and zone are dropped along with the IPv6 form, since V4 sets neither.
IPAddr IPAddr::Unmap() const {
  if (!Is4In6()) return *this;
  return V4({bytes_[12], bytes_[13], bytes_[14], bytes_[15]});
}

bool IPAddr::IsUnspecified() const {
  auto b = Bytes();
  return std::all_of(b.begin(), b.end(), [](uint8_t x) { return x == 0; });
}

// The mask keeps the top four bits, so first bytes 224 to 239 match: 239 is 0xef and gives 0xe0,
// while 240 gives 0xf0.
bool IPAddr::IsMulticast() const { return v4_ ? (bytes_[0] & 0xf0) == 0xe0 : bytes_[0] == 0xff; }

bool IPAddr::IsLoopback() const {
  if (v4_) return bytes_[0] == 127;
  static constexpr uint8_t one[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  return std::memcmp(bytes_.data(), one, 16) == 0;
}

// Private ranges count as global unicast here; only the classes listed are left out.
bool IPAddr::IsGlobalUnicast() const {
  if (IsUnspecified() || IsMulticast() || IsLoopback()) return false;
  if (v4_) {
    if (bytes_[0] == 169 && bytes_[1] == 254) return false;  // link-local
    return !(bytes_[0] == 255 && bytes_[1] == 255 && bytes_[2] == 255 && bytes_[3] == 255);
  }
  // 0xc0 keeps the top two bits of the second byte, so 0x80 to 0xbf match, which makes up the /10.
  return !(bytes_[0] == 0xfe && (bytes_[1] & 0xc0) == 0x80);  // fe80::/10 link-local
}

std::string IPAddr::String() const {
  char buf[INET6_ADDRSTRLEN] = {};
  inet_ntop(v4_ ? AF_INET : AF_INET6, bytes_.data(), buf, sizeof buf);
  std::string out = buf;
  if (!v4_ && !zone_.empty()) out.append("%").append(zone_);
  return out;
}

unsigned IPAddr::ToSockaddr(uint16_t port, sockaddr_storage* out) const {
  // Fields not set below, such as the IPv6 flow information, go out as zero.
  std::memset(out, 0, sizeof *out);
  if (v4_) {
    auto* sin = reinterpret_cast<sockaddr_in*>(out);
    sin->sin_family = AF_INET;
    sin->sin_port = htons(port);
    std::memcpy(&sin->sin_addr, bytes_.data(), 4);
    return sizeof(sockaddr_in);
  }
  auto* sin6 = reinterpret_cast<sockaddr_in6*>(out);
  sin6->sin6_family = AF_INET6;
  sin6->sin6_port = htons(port);
  sin6->sin6_scope_id = scope_;
  std::memcpy(&sin6->sin6_addr, bytes_.data(), 16);
  return sizeof(sockaddr_in6);
}

std::optional<IPAddr> IPAddr::FromSockaddr(const sockaddr* sa, uint16_t* port) {
  if (sa->sa_family == AF_INET) {
    sockaddr_in sin;
    // Copying instead of casting means sa need not be aligned for the larger type, but it must
    // point to a full structure of its family.
    std::memcpy(&sin, sa, sizeof sin);
    std::array<uint8_t, 4> b;
    std::memcpy(b.data(), &sin.sin_addr, 4);
    if (port) *port = ntohs(sin.sin_port);
    return V4(b);
  }
  if (sa->sa_family == AF_INET6) {
    sockaddr_in6 sin6;
    std::memcpy(&sin6, sa, sizeof sin6);
    std::array<uint8_t, 16> b;
    std::memcpy(b.data(), &sin6.sin6_addr, 16);
    if (port) *port = ntohs(sin6.sin6_port);
    std::string zone;
    if (sin6.sin6_scope_id != 0) {
      char name[IF_NAMESIZE] = {};
      // An interface that no longer has a name leaves its number as the zone, which ParseIP reads
      // back as the same scope.
      zone = if_indextoname(sin6.sin6_scope_id, name) ? name : std::to_string(sin6.sin6_scope_id);
    }
    return V6(b, sin6.sin6_scope_id, std::move(zone));
  }
  return std::nullopt;
}

std::optional<IPAddr> ParseIP(std::string_view text) {
  if (text.empty() || text.size() > 100) return std::nullopt;
  std::string zone;
  if (auto pct = text.find('%'); pct != std::string_view::npos) {
    zone = std::string(text.substr(pct + 1));
    text = text.substr(0, pct);
    if (zone.empty()) return std::nullopt;
  }
  std::string s(text);
  // IPv4 has no zones, so text with a "%" is tried as IPv6 only.
  if (zone.empty()) {
    std::array<uint8_t, 4> b4;
    if (inet_pton(AF_INET, s.c_str(), b4.data()) == 1) return IPAddr::V4(b4);
  }
  std::array<uint8_t, 16> b6;
  if (inet_pton(AF_INET6, s.c_str(), b6.data()) != 1) return std::nullopt;
  uint32_t scope = 0;
  if (!zone.empty()) {
    // A zone that is a number throughout is the scope itself; another is looked up as an interface
    // name. from_chars stops at the first non-digit, so the test of p keeps "3x" from counting as
    // 3. An unknown name gives scope 0 and the address is still accepted.
    auto [p, ec] = std::from_chars(zone.data(), zone.data() + zone.size(), scope);
    if (ec != std::errc() || p != zone.data() + zone.size()) scope = if_nametoindex(zone.c_str());
  }
  return IPAddr::V6(b6, scope, std::move(zone));
}

bool Usable(const IPAddr& a) { return !a.IsUnspecified() && !a.IsMulticast(); }

std::optional<HostPort> SplitHostPort(std::string_view address, std::string* why) {
  auto fail = [&](const char* reason) -> std::optional<HostPort> {
    if (why) *why = "address " + std::string(address) + ": " + reason;
    return std::nullopt;
  };
  // The last colon splits, so an IPv6 host without brackets is refused: "::1:80" leaves "::1",
  // which holds colons. ":80" and "host:" pass with an empty part.
  auto colon = address.rfind(':');
  if (colon == std::string_view::npos) return fail("missing port in address");
  std::string_view host = address.substr(0, colon);
  std::string_view port = address.substr(colon + 1);
  if (!host.empty() && host.front() == '[') {
    // A lone "[" fails here too, so the host has at least two bytes when 2 is subtracted from its
    // size.
    if (host.back() != ']') return fail("missing ']' in address");
    host = host.substr(1, host.size() - 2);
  } else if (host.find_first_of(":[]") != std::string_view::npos) {
    return fail("too many colons in address");
  }
  return HostPort{std::string(host), std::string(port)};
}

// Expects a bare host, as SplitHostPort returns it; an IPv6 host already in brackets would get a
// second pair.
std::string JoinHostPort(std::string_view host, std::string_view port) {
  bool bracket = host.find(':') != std::string_view::npos;
  std::string out;
  out.reserve(host.size() + port.size() + 3);
  if (bracket) out += '[';
  out += host;
  if (bracket) out += ']';
  out += ':';
  out += port;
  return out;
}

Socket& Socket::operator=(Socket&& o) noexcept {
  // Without this test, self-assignment would close the descriptor and then keep its number.
  if (this != &o) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = o.Release();
  }
  return *this;
}

Socket::~Socket() {
  if (fd_ >= 0) ::close(fd_);
}

int Socket::Release() {
  int fd = fd_;
  // The -1 is what stops the destructor from closing a descriptor that has been handed on; both
  // moves rely on it.
  fd_ = -1;
  return fd;
}

}  // namespace nuvrel::netdial
