/*
 * Turns a host and port into one connected socket. DialContext splits the address, lookup repeats
 * lookupOnce until usable addresses arrive, order puts the preferred family first, and connect
 * races the families, with serial walking each list. When the lookup gives nothing, addresses kept
 * in LastGood stand in, and a connection made after a fresh lookup updates that record. Threads
 * started by lookupOnce and connect are joined before those methods return.
 */
#include "netdial/dialer.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "base/strutil.hpp"
#include "netdial/error.hpp"
#include "netdial/lastgood.hpp"
#include "netdial/tcpconnect.hpp"

namespace nuvrel::netdial {

namespace {

using namespace std::chrono;
using Clock = steady_clock;

constexpr Duration firstRetryWait = milliseconds(250);
constexpr Duration maxRetryWait = seconds(1);
constexpr Duration minPerAddress = seconds(2);

Duration pick(Duration d, Duration def) { return d > Duration::zero() ? d : def; }

std::string lowerNoDot(std::string_view host) {
  // Strips one trailing dot, so "Board.Example." and "board.example" share a record key and get
  // the same localhost answer.
  if (host.ends_with('.')) host.remove_suffix(1);
  return strutil::AsciiLower(host);
}

// The addresses of an answer the dialer may use: unmapped, not unspecified or multicast.
void takeUsable(const std::vector<IPAddr>& in, std::vector<IPAddr>& v4, std::vector<IPAddr>& v6) {
  for (const auto& a : in) {
    IPAddr u = a.Unmap();
    if (!Usable(u)) continue;
    (u.Is4() ? v4 : v6).push_back(std::move(u));
  }
}

// Names under "localhost" are this machine's own (RFC 6761 section 6.3).
bool underLocalhost(std::string_view host) {
  std::string h = lowerNoDot(host);
  return h == "localhost" || h.ends_with(".localhost");
}

}  // namespace

bool rememberable(std::string_view host) { return !underLocalhost(host); }

std::string recordKey(std::string_view host, std::string_view port) { return JoinHostPort(lowerNoDot(host), port); }

// ---- lookup

Result<std::vector<IPAddr>> Dialer::lookupOnce(const Context& ctx, const std::string& name) const {
  struct Report {
    Family family;
    Result<std::vector<IPAddr>> result;
  };
  struct Shared {
    std::mutex mu;
    std::condition_variable cv;
    std::vector<Report> reports;
  };
  auto shared = std::make_shared<Shared>();
  Context lctx = ctx.WithCancel();
  auto res = resolver ? resolver : NewSystemResolver();
  auto start = [&](Family f) {
    return std::jthread([shared, lctx, res, f, name] {
      auto r = res->Lookup(lctx, f, name);
      std::lock_guard lock(shared->mu);
      shared->reports.push_back({f, std::move(r)});
      shared->cv.notify_all();
    });
  };
  std::jthread t4 = start(Family::V4), t6 = start(Family::V6);
  Registration wake = ctx.OnCancel([shared] {
    // Taking the mutex first means the wake-up cannot fall between the loop's ctx.Err() check and
    // its wait, where it would be lost.
    std::lock_guard lock(shared->mu);
    shared->cv.notify_all();
  });

  std::vector<IPAddr> v4, v6;
  errors::Error err4, err6;
  std::optional<Clock::time_point> graceEnd;
  size_t seen = 0;
  {
    std::unique_lock lock(shared->mu);
    for (;;) {
      while (seen < shared->reports.size()) {
        const Report& r = shared->reports[seen++];
        if (r.result) {
          takeUsable(*r.result, v4, v6);
        } else {
          (r.family == Family::V4 ? err4 : err6) = r.result.error();
        }
        // The grace starts only if the first report brought a usable address. If it failed or was
        // empty, the other family has until ctx ends, since there is nothing to return yet.
        if (seen == 1 && !(v4.empty() && v6.empty())) graceEnd = Clock::now() + pick(OtherFamilyGrace, 150ms);
      }
      if (seen == 2) break;
      if (auto e = ctx.Err()) {
        if (!err4) err4 = e;
        break;
      }
      if (graceEnd && Clock::now() >= *graceEnd) break;
      auto until = graceEnd.value_or(Clock::time_point::max());
      if (auto d = ctx.Deadline(); d && *d < until) until = *d;
      if (until == Clock::time_point::max()) {
        shared->cv.wait(lock);
      } else {
        shared->cv.wait_until(lock, until);
      }
    }
  }
  // No lookup outlives its attempt: cancel them and let the jthreads join.
  lctx.Cancel();
  t4.join();
  t6.join();

  if (!v4.empty() || !v6.empty()) {
    v4.insert(v4.end(), v6.begin(), v6.end());
    return v4;
  }
  errors::Error err = err4;
  // IPv4's error is reported by default, but a not-found gives way to a different IPv6 failure.
  // With IPv4 not found and IPv6 timed out, the result is the time-out, which lookup may retry,
  // not a final not-found.
  if (!err4 || (isNotFound(err4) && err6 && !isNotFound(err6))) err = err6;
  if (err) return errors::Fail(err);
  return std::vector<IPAddr>{};
}

Result<std::vector<IPAddr>> Dialer::lookup(const Context& ctx, const std::string& host) const {
  // The loopback addresses, in the form a lookup gives them (IPv4 first), without asking the hosts file
  // or DNS: a machine with neither still reaches itself by name.
  if (underLocalhost(host)) {
    return std::vector<IPAddr>{IPAddr::V4({127, 0, 0, 1}),
                               IPAddr::V6({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1})};
  }
  // A dotted name is complete: no search domains.
  std::string name = host;
  if (name.find('.') != std::string::npos && !name.ends_with('.')) name += '.';
  const Duration attemptTimeout = pick(AttemptTimeout, milliseconds(1500));
  Context budget = ctx.WithTimeout(pick(LookupBudget, milliseconds(4500)));
  Duration wait = firstRetryWait;
  errors::Error report;
  for (;;) {
    auto began = Clock::now();
    auto got = lookupOnce(budget.WithTimeout(attemptTimeout), name);
    if (got && !got->empty()) return got;
    // An empty answer becomes a DNSError with NotFound set, so the check below ends the loop
    // without retrying.
    errors::Error err = got ? errors::Make<DNSError>(host, "no addresses", true, false) : got.error();
    // Once an attempt has timed out, the failure to report stays a time-out.
    if (!(isTimeout(report) && !isTimeout(err))) report = err;
    if (auto e = ctx.Err()) return errors::Fail(e);
    if (isNotFound(err)) return errors::Fail(err);
    if (budget.Err()) return errors::Fail(report);
    // Only a quick failure earns a pause: at the default 1.5 s, an attempt that failed in 20 ms
    // waits, while one that took 750 ms is retried at once.
    if (Clock::now() - began < attemptTimeout / 2) {
      if (!budget.WaitFor(wait)) return errors::Fail(ctx.Err() ? ctx.Err() : report);
      wait = std::min(wait * 2, maxRetryWait);
    }
  }
}

// ---- ordering and connecting

std::vector<IPAddr> Dialer::order(std::vector<IPAddr> addrs) const {
  // Without an IPv6 route the IPv4 addresses move to the front. The partition is stable, so the
  // order within a family is kept, and connect takes its preferred family from the first element.
  bool v6First = HasIPv6Route ? HasIPv6Route() : HasGlobalIPv6Route();
  std::stable_partition(addrs.begin(), addrs.end(), [&](const IPAddr& a) { return a.Is6() == v6First; });
  return addrs;
}

Result<std::pair<Socket, IPAddr>> Dialer::serial(const Context& ctx, Clock::time_point deadline,
                                                 const std::vector<IPAddr>& addrs, uint16_t port) const {
  auto now = [&] { return Now ? Now() : Clock::now(); };
  errors::Error first;
  for (size_t i = 0; i < addrs.size(); ++i) {
    if (auto e = ctx.Err(); e || now() >= deadline) {
      if (first) return errors::Fail(first);
      return errors::Fail(e ? e : DeadlineExceeded);
    }
    // An even share of the time left, recomputed per address: with 10 s and four addresses the
    // first gets 2.5 s, and if it fails at once the next gets about 3.3 s. Ten addresses would
    // give 1 s, raised to 2 s, so the last ones may go untried.
    Duration limit = std::max<Duration>((deadline - now()) / static_cast<int64_t>(addrs.size() - i), minPerAddress);
    Endpoint to{addrs[i], port};
    auto got =
        ConnectOne ? ConnectOne(ctx, to, limit) : tcpConnect(ctx, to, limit, pick(KeepAlive, seconds(30)), Control);
    if (got) return std::pair{std::move(*got), addrs[i]};
    if (!first) first = got.error();
  }
  return errors::Fail(first);
}

Result<std::pair<Socket, IPAddr>> Dialer::connect(const Context& ctx, std::string_view network,
                                                  const std::vector<IPAddr>& all, uint16_t port) const {
  std::vector<IPAddr> addrs;
  for (const auto& a : all) {
    if ((network == "tcp4" && !a.Is4()) || (network == "tcp6" && a.Is4())) continue;
    addrs.push_back(a);
  }
  if (addrs.empty()) return errors::Fail("no address of the right kind");
  const Duration timeout = pick(ConnectTimeout, seconds(10));
  Context cctx = ctx.WithTimeout(timeout);
  auto deadline = (Now ? Now() : Clock::now()) + timeout;
  // A substituted clock cannot be compared with the context's deadline, so that deadline shortens
  // the budget only on the real clock.
  if (auto d = ctx.Deadline(); d && !Now && *d < deadline) deadline = *d;

  std::vector<IPAddr> primary, fallback;
  // The first address's family is the preferred one: two IPv6 addresses followed by one IPv4 give
  // a primary list of two and a fallback of one.
  for (const auto& a : addrs) (a.Is4() == addrs.front().Is4() ? primary : fallback).push_back(a);
  if (fallback.empty()) return serial(cctx, deadline, primary, port);

  struct Race {
    std::mutex mu;
    std::condition_variable cv;
    std::optional<Result<std::pair<Socket, IPAddr>>> primary, fallback;
  };
  Race race;
  Context rctx = cctx.WithCancel();
  // Each racer stores its result in the slot named by the member pointer. It borrows race, rctx
  // and its list by reference, so it must be joined before connect returns.
  auto run = [&](const std::vector<IPAddr>& list, std::optional<Result<std::pair<Socket, IPAddr>>> Race::*slot) {
    return std::jthread([&, slot] {
      auto r = serial(rctx, deadline, list, port);
      std::lock_guard lock(race.mu);
      race.*slot = std::move(r);
      race.cv.notify_all();
    });
  };
  auto won = [](const auto& slot) { return slot && slot->has_value(); };
  auto lost = [](const auto& slot) { return slot && !slot->has_value(); };

  std::jthread primaryRacer = run(primary, &Race::primary);
  std::jthread fallbackRacer;
  Registration wake = ctx.OnCancel([&race] {
    std::lock_guard lock(race.mu);
    race.cv.notify_all();
  });
  {
    std::unique_lock lock(race.mu);
    // The head start ends early once the primary finishes, either way: a refusal after 20 ms
    // starts the fallback then, not at 300 ms.
    race.cv.wait_until(lock, Clock::now() + pick(FallbackDelay, milliseconds(300)),
                       [&] { return race.primary.has_value() || ctx.Done(); });
    if (!won(race.primary)) {
      lock.unlock();
      fallbackRacer = run(fallback, &Race::fallback);
      lock.lock();
    }
    // One loss does not settle the race; it takes a win or two losses. This wait has no time limit
    // and relies on serial returning when the context ends.
    race.cv.wait(lock, [&] {
      return won(race.primary) || won(race.fallback) || (lost(race.primary) && lost(race.fallback)) ||
             (!fallbackRacer.joinable() && race.primary.has_value());
    });
  }
  // The loser is cancelled; joining closes any connection it made anyway (its Socket is dropped).
  std::optional<Result<std::pair<Socket, IPAddr>>> winner;
  {
    std::lock_guard lock(race.mu);
    if (won(race.primary))
      winner = std::move(race.primary);
    else if (won(race.fallback))
      winner = std::move(race.fallback);
  }
  // Cancelling comes before joining, or the caller would wait for the slower racer. Assigning an
  // empty jthread joins the old one, after which race needs no lock.
  rctx.Cancel();
  primaryRacer = {};
  fallbackRacer = {};
  if (winner) return std::move(*winner);
  if (race.primary && !race.primary->has_value()) return errors::Fail(race.primary->error());
  return errors::Fail(race.fallback->error());
}

// ---- dialling

Result<Socket> Dialer::DialContext(const Context& ctx, std::string_view network, std::string_view address) const {
  std::string why;
  auto hp = SplitHostPort(address, &why);
  if (!hp) return errors::Fail(why);
  uint16_t port = 0;
  // A number above 65535 is reported through ec, and the end pointer catches trailing text: "80x"
  // stops at "x".
  auto [p, ec] = std::from_chars(hp->port.data(), hp->port.data() + hp->port.size(), port);
  if (ec != std::errc() || p != hp->port.data() + hp->port.size()) {
    return errors::Fail(fmt::format("address {}: invalid port", address));
  }
  auto progress = ProgressFrom(ctx);
  auto at = [&](Stage s) {
    if (progress) progress->At(s);
  };
  auto fail = [&](Stage s, std::string reason, errors::Error cause, std::string lookupWhy = {}) {
    auto err = errors::Make<Error>(s, hp->host, std::move(reason), std::move(cause), std::move(lookupWhy));
    if (progress) progress->Failed(err);
    return errors::Fail(err);
  };

  if (auto ip = ParseIP(hp->host)) {
    at(Stage::Connect);
    auto got = connect(ctx, network, {*ip}, port);
    if (!got) return fail(Stage::Connect, connectReason(got.error()), got.error());
    return std::move(got->first);
  }

  const std::string key = recordKey(hp->host, hp->port);
  const bool mayRecord = LastGood && rememberable(hp->host);
  at(Stage::Lookup);
  auto looked = lookup(ctx, hp->host);
  std::vector<IPAddr> addrs;
  errors::Error lookupErr;
  bool fromRecord = false;
  if (looked && !looked->empty()) {
    addrs = *looked;
  } else {
    if (!looked) lookupErr = looked.error();
    // A caller that gave up or ran out of time must not go on to dial recorded addresses.
    if (auto e = ctx.Err()) return fail(Stage::Lookup, lookupReason(e), e);
    if (mayRecord) addrs = LastGood->Get(key);
    if (addrs.empty()) return fail(Stage::Lookup, lookupReason(lookupErr), lookupErr);
    fromRecord = true;
  }

  at(Stage::Connect);
  auto got = connect(ctx, network, order(addrs), port);
  if (!got) {
    // The lookup's reason goes along only when recorded addresses were tried; Error::text() then
    // words both failures.
    return fail(Stage::Connect, connectReason(got.error()), got.error(),
                fromRecord ? lookupReason(lookupErr) : std::string());
  }
  // Only a fresh lookup that led to a connection is stored; success from the record does not
  // rewrite it.
  if (mayRecord && !fromRecord) LastGood->Put(key, got->second, addrs);
  return std::move(got->first);
}

// ---- the process's defaults

std::shared_ptr<LastGood> DefaultLastGood() {
  static const auto lg = std::make_shared<LastGood>();
  return lg;
}

std::shared_ptr<const Dialer> DefaultDialer() {
  // Built once, on first use, and const from then on. Setting the resolver here lets all lookups
  // share one; lookupOnce would otherwise create one per attempt.
  static const auto d = [] {
    auto dd = std::make_shared<Dialer>();
    dd->resolver = NewSystemResolver();
    dd->LastGood = DefaultLastGood();
    return std::shared_ptr<const Dialer>(std::move(dd));
  }();
  return d;
}

void SetStatePath(const std::string& path) { DefaultLastGood()->SetPath(path); }

Result<Socket> DialContext(const Context& ctx, std::string_view network, std::string_view address) {
  return DefaultDialer()->DialContext(ctx, network, address);
}

}  // namespace nuvrel::netdial
