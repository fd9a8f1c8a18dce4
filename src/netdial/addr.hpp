// IP addresses as the dialer handles them, and an owned socket.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct sockaddr;
struct sockaddr_storage;

namespace nuvrel::netdial {

class IPAddr {
 public:
  static IPAddr V4(std::array<uint8_t, 4> b);
  static IPAddr V6(std::array<uint8_t, 16> b, uint32_t scope = 0, std::string zone = {});

  bool Is4() const { return v4_; }
  bool Is6() const { return !v4_; }
  // An IPv4 address written in IPv6 form (::ffff:a.b.c.d) as plain IPv4; others unchanged.
  IPAddr Unmap() const;
  bool IsUnspecified() const;
  bool IsMulticast() const;
  bool IsLoopback() const;
  bool IsGlobalUnicast() const;
  bool Is4In6() const;
  // Dotted IPv4, compressed IPv6 with "%zone" when scoped.
  std::string String() const;

  std::span<const uint8_t> Bytes() const { return {bytes_.data(), v4_ ? 4u : 16u}; }
  uint32_t Scope() const { return scope_; }

  // Fills a sockaddr_in or sockaddr_in6; returns its length.
  unsigned ToSockaddr(uint16_t port, sockaddr_storage* out) const;
  static std::optional<IPAddr> FromSockaddr(const sockaddr* sa, uint16_t* port = nullptr);

  bool operator==(const IPAddr& o) const = default;

 private:
  std::array<uint8_t, 16> bytes_{};
  bool v4_ = true;
  uint32_t scope_ = 0;
  std::string zone_;
};

// Parses an IPv4 or IPv6 literal (an IPv6 one possibly with "%zone"); no brackets, no port.
std::optional<IPAddr> ParseIP(std::string_view text);

// Whether an address from an answer or a record may be dialled: valid, not unspecified, not
// multicast. Callers unmap first.
bool Usable(const IPAddr& a);

// Splits "host:port" ("[v6]:port" for IPv6 literals); the error text is the reason.
struct HostPort {
  std::string host;
  std::string port;
};
std::optional<HostPort> SplitHostPort(std::string_view address, std::string* why = nullptr);
// "host:port", bracketing a host that contains ':'.
std::string JoinHostPort(std::string_view host, std::string_view port);

// An owned, connected socket; closes on destruction.
class Socket {
 public:
  Socket() = default;
  explicit Socket(int fd) : fd_(fd) {}
  Socket(Socket&& o) noexcept : fd_(o.Release()) {}
  Socket& operator=(Socket&& o) noexcept;
  ~Socket();

  int Fd() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  // Gives up ownership; the caller closes the descriptor.
  int Release();

 private:
  int fd_ = -1;
};

}  // namespace nuvrel::netdial
