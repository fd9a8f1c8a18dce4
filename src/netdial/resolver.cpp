// The system resolver on c-ares: one channel per lookup (a channel belongs to one thread), driven by
// poll() with an eventfd that a cancellation writes to, so a cancelled or timed-out lookup returns at
// once instead of waiting for the DNS server.
#include <ares.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "netdial/dialer.hpp"
#include "netdial/error.hpp"

namespace nuvrel::netdial {

namespace {

using namespace std::chrono;

struct freeAddrinfo {
  void operator()(ares_addrinfo* res) const { ares_freeaddrinfo(res); }
};

// The answer as c-ares gave it; the callback only keeps it, and the rows are made once the lookup is over.
struct Answer {
  bool done = false;
  int status = ARES_SUCCESS;
  std::unique_ptr<ares_addrinfo, freeAddrinfo> res;
};

// Takes ownership of `res`, which is null on failure. c-ares calls this once per lookup, possibly
// before `ares_getaddrinfo` returns, so `arg` must stay alive until then.
void onAnswer(void* arg, int status, int /*timeouts*/, ares_addrinfo* res) {
  auto* a = static_cast<Answer*>(arg);
  a->done = true;
  a->status = status;
  a->res.reset(res);
}

// Keeps the order c-ares gave and skips a row whose socket address gives no `IPAddr`. A null
// result gives an empty list, not an error.
std::vector<IPAddr> addressesOf(const Answer& answer) {
  std::vector<IPAddr> out;
  for (auto* n = answer.res ? answer.res->nodes : nullptr; n != nullptr; n = n->ai_next) {
    if (auto ip = IPAddr::FromSockaddr(n->ai_addr)) out.push_back(std::move(*ip));
  }
  return out;
}

// A name that exists but has no record of the asked family (`ARES_ENODATA`) also reads as "no such
// host".
errors::Error statusError(const std::string& name, int status) {
  switch (status) {
    case ARES_ENOTFOUND:
    case ARES_ENODATA:
    case ARES_EBADNAME:
      return errors::Make<DNSError>(name, "no such host", true, false);
    case ARES_ETIMEOUT:
      return errors::Make<DNSError>(name, "i/o timeout", false, true);
    case ARES_ECONNREFUSED:
      return errors::Make<DNSError>(name, "could not contact DNS servers (refused or unreachable)", false, false);
    case ARES_ESERVFAIL:
    case ARES_EREFUSED:
    case ARES_EFORMERR:
    case ARES_ENOTIMP:
    case ARES_EBADRESP:
      return errors::Make<DNSError>(name, "server misbehaving", false, false);
    default:
      return errors::Make<DNSError>(name, ares_strerror(status), false, false);
  }
}

class aresResolver final : public Resolver {
 public:
  explicit aresResolver(std::string servers) : servers_(std::move(servers)) {
    // `ares_library_init` is not thread-safe, and resolvers may be made on several threads.
    static std::once_flag once;
    std::call_once(once, [] { ares_library_init(ARES_LIB_INIT_ALL); });
  }

  Result<std::vector<IPAddr>> Lookup(const Context& ctx, Family family, const std::string& name) override {
    if (auto e = ctx.Err()) return errors::Fail(e);
    ares_options opts{};
    char lookups[] = "fb";  // the hosts file, then DNS
    opts.lookups = lookups;
    ares_channel ch = nullptr;
    if (int st = ares_init_options(&ch, &opts, ARES_OPT_LOOKUPS); st != ARES_SUCCESS) {
      return errors::Fail(statusError(name, st));
    }
    // Declared before `answer`, so the channel is destroyed after it. No query may still be
    // pending on any return once the lookup has started.
    struct channelGuard {
      ares_channel ch;
      ~channelGuard() { ares_destroy(ch); }
    } guard{ch};
    // An empty list leaves the channel with the servers c-ares found in the system's
    // configuration.
    if (!servers_.empty()) {
      if (int st = ares_set_servers_ports_csv(ch, servers_.c_str()); st != ARES_SUCCESS) {
        return errors::Fail(statusError(name, st));
      }
    }
    int wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake < 0) return errors::Fail(errors::Make<DNSError>(name, "no eventfd", false, false));
    Socket wakeOwner(wake);
    // The eventfd is never read, so once written it stays readable and no later poll can block.
    // `reg` is declared after `wakeOwner` and therefore goes first.
    Registration reg = ctx.OnCancel([wake] {
      uint64_t one = 1;
      [[maybe_unused]] auto n = ::write(wake, &one, sizeof one);
    });

    Answer answer;
    ares_addrinfo_hints hints{};
    // Without this flag c-ares would sort the addresses itself.
    hints.ai_flags = ARES_AI_NOSORT;
    hints.ai_family = family == Family::V4 ? AF_INET : AF_INET6;
    hints.ai_socktype = SOCK_STREAM;
    ares_getaddrinfo(ch, name.c_str(), nullptr, &hints, onAnswer, &answer);
    // A name from the hosts file can be answered inside the call above, and then the loop never
    // runs. An answer that is already in wins over a context that ended meanwhile.
    while (!answer.done) {
      if (ctx.Err()) {
        // Runs the callback of the pending query now, while `answer` still exists. Left to
        // `ares_destroy`, it would write into a destroyed object.
        ares_cancel(ch);
        return errors::Fail(ctx.Err());
      }
      drive(ctx, ch, wake);
    }
    if (answer.status != ARES_SUCCESS) return errors::Fail(statusError(name, answer.status));
    return addressesOf(answer);
  }

 private:
  // Waits for the channel's sockets, its own timer, the context's deadline or a wake-up, then lets
  // c-ares process what happened.
  static void drive(const Context& ctx, ares_channel ch, int wake) {
    ares_socket_t socks[ARES_GETSOCK_MAXNUM];
    int bits = ares_getsock(ch, socks, ARES_GETSOCK_MAXNUM);
    std::vector<pollfd> fds;
    // Slots c-ares did not fill have no bits set, so their uninitialised `socks` entries are never
    // read.
    for (int i = 0; i < ARES_GETSOCK_MAXNUM; ++i) {
      short ev = 0;
      if (ARES_GETSOCK_READABLE(bits, i)) ev |= POLLIN;
      if (ARES_GETSOCK_WRITABLE(bits, i)) ev |= POLLOUT;
      if (ev) fds.push_back({socks[i], ev, 0});
    }
    // Must stay last: the loop after the poll leaves out the final entry.
    fds.push_back({wake, POLLIN, 0});
    timeval maxTv{1, 0}, tv{};
    ares_timeout(ch, &maxTv, &tv);
    auto wait = duration_cast<milliseconds>(seconds(tv.tv_sec) + microseconds(tv.tv_usec));
    // The extra millisecond makes up for truncation, so the poll does not end just short of the
    // deadline. With a wait of 400 ms and 250 ms left on the context it polls for 251 ms. The
    // floor of 0 matters because a negative timeout would make `poll` block without limit.
    wait = std::clamp(duration_cast<milliseconds>(ctx.Remaining(wait)) + milliseconds(1), milliseconds(0), wait);
    int n = ::poll(fds.data(), fds.size(), static_cast<int>(wait.count()));
    if (n <= 0) {
      ares_process_fd(ch, ARES_SOCKET_BAD, ARES_SOCKET_BAD);  // timers only
      return;
    }
    for (size_t i = 0; i + 1 < fds.size(); ++i) {
      // `poll` reports errors and hang-ups unasked; passing them as readable lets c-ares meet the
      // failure when it reads.
      bool r = fds[i].revents & (POLLIN | POLLERR | POLLHUP);
      bool w = fds[i].revents & POLLOUT;
      if (r || w) ares_process_fd(ch, r ? fds[i].fd : ARES_SOCKET_BAD, w ? fds[i].fd : ARES_SOCKET_BAD);
    }
  }

  // Only read after construction, and each lookup has its own channel, so concurrent lookups need
  // no lock.
  std::string servers_;
};

}  // namespace

std::shared_ptr<Resolver> NewSystemResolver(std::string servers) {
  return std::make_shared<aresResolver>(std::move(servers));
}

}  // namespace nuvrel::netdial
