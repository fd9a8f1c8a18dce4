// The dialer: looks a name up in bounded, retried attempts that ask for IPv4 and IPv6 side by side,
// orders the addresses by whether this machine can reach the IPv6 internet, races the two families
// with a head start for the preferred one, and falls back to the addresses that last worked when the
// lookup fails. Every failure is a worded netdial::Error (see error.hpp).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/context.hpp"
#include "base/errors.hpp"
#include "netdial/addr.hpp"

namespace nuvrel::netdial {

class LastGood;

using Duration = std::chrono::steady_clock::duration;

enum class Family { V4, V6 };

// Looks up the addresses of a name for one family. Must return when ctx ends (with ctx.Err() or a
// DNSError); an empty list with no error means "no addresses".
class Resolver {
 public:
  virtual ~Resolver() = default;
  virtual Result<std::vector<IPAddr>> Lookup(const Context& ctx, Family family, const std::string& name) = 0;
};

// The system's resolver: c-ares over /etc/hosts and the DNS servers of /etc/resolv.conf, or the
// servers given ("127.0.0.1:5353,[::1]:53").
std::shared_ptr<Resolver> NewSystemResolver(std::string servers = {});

// A connected address.
struct Endpoint {
  IPAddr addr;
  uint16_t port = 0;
  std::string String() const;  // "1.2.3.4:443", "[::1]:443"
};

struct Dialer {
  // Every duration of zero or less means the default.
  std::shared_ptr<Resolver> resolver;  // absent: the system's
  Duration AttemptTimeout{};           // one lookup attempt, both families: 1.5 s
  Duration LookupBudget{};             // all attempts of one dial: 4.5 s
  Duration OtherFamilyGrace{};         // wait for the other family once one answered: 150 ms
  Duration FallbackDelay{};            // head start of the preferred family: 300 ms
  Duration ConnectTimeout{};           // the whole connect stage: 10 s
  Duration KeepAlive{};                // TCP keep-alive period: 30 s
  // Called before each connect with "tcp4"/"tcp6", "addr:port" and the raw socket; an error fails
  // that connect.
  std::function<Status(std::string_view network, std::string_view address, int fd)> Control;
  std::shared_ptr<netdial::LastGood> LastGood;  // absent: nothing remembered
  std::function<bool()> HasIPv6Route;           // absent: HasGlobalIPv6Route

  // Test seams. Connect one address within `limit` (absent: a real TCP connect with KeepAlive and
  // Control); the clock the connect stage measures its budget with (absent: steady_clock).
  std::function<Result<Socket>(const Context& ctx, const Endpoint& to, Duration limit)> ConnectOne;
  std::function<std::chrono::steady_clock::time_point()> Now;

  // Connects to "host:port" ("[v6]:port") over "tcp", "tcp4" or "tcp6". A malformed address gives a
  // plain error; every other failure a netdial::Error of stage lookup or connect, which is also
  // recorded in the context's Progress tracker when it carries one.
  Result<Socket> DialContext(const Context& ctx, std::string_view network, std::string_view address) const;

  // Internal steps, public for tests.
  Result<std::vector<IPAddr>> lookup(const Context& ctx, const std::string& name) const;
  Result<std::vector<IPAddr>> lookupOnce(const Context& ctx, const std::string& name) const;
  std::vector<IPAddr> order(std::vector<IPAddr> addrs) const;
  Result<std::pair<Socket, IPAddr>> connect(const Context& ctx, std::string_view network,
                                            const std::vector<IPAddr>& addrs, uint16_t port) const;
  Result<std::pair<Socket, IPAddr>> serial(const Context& ctx, std::chrono::steady_clock::time_point deadline,
                                           const std::vector<IPAddr>& addrs, uint16_t port) const;
};

// The process's default dialer (every setting at its default, remembering in DefaultLastGood()).
std::shared_ptr<const Dialer> DefaultDialer();
std::shared_ptr<netdial::LastGood> DefaultLastGood();
// Points the default dialer's last-good record at a file (the configuration folder's netaddrs.json).
void SetStatePath(const std::string& path);

// Connects through the default dialer; the live stream's connection step.
Result<Socket> DialContext(const Context& ctx, std::string_view network, std::string_view address);

// Whether this machine has a route to the global IPv6 internet (no packet is sent).
bool HasGlobalIPv6Route();

// May a dial to this host name be remembered (not localhost or *.localhost)?
bool rememberable(std::string_view host);
// The last-good record key of a host and port: lower case, no trailing dot, "[v6]:port".
std::string recordKey(std::string_view host, std::string_view port);

}  // namespace nuvrel::netdial
