/*
 * Checks the dialer that looks up a name, orders the addresses, races the two IP families and
 * keeps the last good addresses for when a lookup fails. Scripted resolvers and a replaced
 * ConnectOne stand in for the network in many tests, while others use real loopback sockets. A
 * dial passes through a lookup stage and a connect stage, and the tests read the stage from the
 * progress object or from the returned error. Several tests measure real time, so their upper
 * bounds are loose and their lower bounds carry the meaning.
 */
#include "netdial/dialer.hpp"

#include <gtest/gtest.h>
#include <poll.h>

#include <filesystem>

#include "netdial/lastgood.hpp"
#include "testutil.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::netdial {
namespace {

using namespace testing;
using std::chrono::milliseconds;

// The two errors drive opposite behaviour: "no such host" is final after one round, while "server
// misbehaving" is retried until the lookup budget ends.
errors::Error notFound(const std::string& name) { return errors::Make<DNSError>(name, "no such host", true, false); }
errors::Error misbehaving(const std::string& name) {
  return errors::Make<DNSError>(name, "server misbehaving", false, false);
}

Dialer dialerWith(std::shared_ptr<Resolver> r) {
  Dialer d;
  d.resolver = std::move(r);
  // Fixing the route answer keeps the address order independent of the machine that runs the test.
  // Tests that dial literal addresses pass a null resolver.
  d.HasIPv6Route = [] { return false; };
  return d;
}

// One address of each family, and a route for IPv6, so IPv6 goes first.
Dialer bothFamiliesRoutedV6() {
  Dialer d = dialerWith(std::make_shared<ScriptedResolver>(
      [](const Context&, Family f, const std::string&) -> Result<std::vector<IPAddr>> {
        if (f == Family::V4) return std::vector<IPAddr>{ip("192.0.2.1")};
        return std::vector<IPAddr>{ip("2001:db8::1")};
      }));
  d.HasIPv6Route = [] { return true; };
  return d;
}

// A connector that "connects" instantly to the addresses in `up` and refuses the others.
auto connectOnly(std::vector<std::string> up) {
  // The list is captured by value because the returned function outlives the parameter. It is only
  // read, so calls from several threads need no lock.
  return [up](const Context&, const Endpoint& to, Duration) -> Result<Socket> {
    if (std::find(up.begin(), up.end(), to.addr.String()) != up.end()) {
      // An open socket that was never connected is enough here, since the dialer only has to
      // receive a Socket as its sign of success.
      return Socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    }
    return errors::Fail(errors::Make<OpError>("dial", to.String(), "connect: connection refused", false));
  };
}

TEST(Dialer, NameThatDoesNotExistIsTriedOnce) {
  auto r = std::make_shared<ScriptedResolver>(
      [](const Context&, Family, const std::string& n) -> Result<std::vector<IPAddr>> {
        return errors::Fail(notFound(n));
      });
  Dialer d = dialerWith(r);
  auto [ctx, progress] = Track(Context::Background());
  auto got = d.DialContext(ctx, "tcp", "Nope.Example:443");
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().text(), "could not look up Nope.Example (no such host)");
  EXPECT_EQ(r->calls(Family::V4), 1);
  EXPECT_EQ(r->calls(Family::V6), 1);
  EXPECT_EQ(r->names.front(), "Nope.Example.");  // complete name: no search domains
  EXPECT_EQ(progress->Read().stage, Stage::Lookup);
  // Comparing nodes and not texts shows that the progress object holds the very error that was
  // returned.
  EXPECT_EQ(progress->Read().dialErr.node(), got.error().node());
}

TEST(Dialer, FastFailuresAreRetriedOnTheBackoffScheduleUntilTheBudget) {
  std::mutex mu;
  std::vector<Clock::time_point> attempts;
  auto r = std::make_shared<ScriptedResolver>(
      [&](const Context&, Family f, const std::string& n) -> Result<std::vector<IPAddr>> {
        // Both families are queried in each round, so recording one of them gives one entry per
        // round.
        if (f == Family::V4) {
          std::lock_guard lock(mu);
          attempts.push_back(Clock::now());
        }
        return errors::Fail(misbehaving(n));
      });
  Dialer d = dialerWith(r);
  auto start = Clock::now();
  auto got = d.DialContext(Context::Background(), "tcp", "board.example:443");
  auto took = Clock::now() - start;
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().text(), "could not look up board.example (the DNS server failed)");
  // Attempts at about 0, 0.25, 0.75, 1.75, 2.75 and 3.75 s (later under load, never earlier); the
  // budget ends the wait at 4.5 s.
  ASSERT_GE(attempts.size(), 5u);
  // The smallest gaps add up to 3.75 s for the sixth attempt, and a seventh could not start before
  // 4.75 s, past the budget.
  ASSERT_LE(attempts.size(), 6u);
  // Load can only stretch these gaps, so each is checked as a minimum.
  const int minGapMs[] = {250, 500, 1000, 1000, 1000};
  for (size_t i = 1; i < attempts.size(); ++i) {
    EXPECT_GE(std::chrono::duration_cast<milliseconds>(attempts[i] - attempts[i - 1]).count(), minGapMs[i - 1]) << i;
  }
  // A quick last failure must not end the dial early: the remaining budget is waited out.
  EXPECT_GE(took, milliseconds(4500));
}

TEST(Dialer, OnceATimeOutAlwaysATimeOut) {
  std::atomic<int> round{0};
  auto r = std::make_shared<ScriptedResolver>(
      [&](const Context& ctx, Family f, const std::string& n) -> Result<std::vector<IPAddr>> {
        // The family test comes first, so round counts IPv4 lookups only. The first one hangs
        // until the attempt times out, and later ones fail at once with another error.
        if (f == Family::V4 && round++ == 0) return errors::Fail(hang(ctx));
        return errors::Fail(misbehaving(n));
      });
  Dialer d = dialerWith(r);
  d.AttemptTimeout = milliseconds(100);
  d.LookupBudget = milliseconds(600);
  auto got = d.DialContext(Context::Background(), "tcp", "board.example:443");
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().text(), "could not look up board.example (DNS did not answer)");
  // Without a second round the later, different failure would never have happened, and the message
  // above would prove nothing.
  EXPECT_GE(round.load(), 2);
}

// A UDP "DNS server" on loopback that reads every query and never answers.
struct SilentDNS {
  Socket sock{::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)};
  uint16_t port = 0;
  std::atomic<int> queries{0};
  std::atomic<bool> stop{false};
  // Declared last, so the socket and the flags already exist when the thread starts to use them.
  std::jthread reader;
  SilentDNS() {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(sock.Fd(), reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    // The port was left at 0 in the bind, so the system chose one, and getsockname reads it back
    // for the test to use.
    socklen_t len = sizeof sa;
    ::getsockname(sock.Fd(), reinterpret_cast<sockaddr*>(&sa), &len);
    port = ntohs(sa.sin_port);
    reader = std::jthread([this] {
      char buf[1500];
      while (!stop) {
        pollfd p{sock.Fd(), POLLIN, 0};
        // The 50 ms limit on poll lets the loop notice stop even when no query arrives. Waiting in
        // recv alone could block the destructor for good.
        if (::poll(&p, 1, 50) > 0 && ::recv(sock.Fd(), buf, sizeof buf, 0) > 0) ++queries;
      }
    });
  }
  ~SilentDNS() {
    // The loop watches this flag and not the stop token of the jthread, so it must be set before
    // the join.
    stop = true;
    reader.join();
  }
};

TEST(Dialer, SilentDNSServerIsRetriedUntilTheBudgetAndSaysDNSDidNotAnswer) {
  SilentDNS dns;
  Dialer d = dialerWith(NewSystemResolver(fmt::format("127.0.0.1:{}", dns.port)));
  d.AttemptTimeout = milliseconds(200);
  d.LookupBudget = milliseconds(700);
  auto start = Clock::now();
  auto got = d.DialContext(Context::Background(), "tcp", "board.example:443");
  auto took = Clock::now() - start;
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().text(), "could not look up board.example (DNS did not answer)");
  EXPECT_TRUE(errors::as<Error>(got.error())->Timeout());
  // Three attempts of two queries each (A and AAAA), then the budget ends it.
  EXPECT_GE(dns.queries.load(), 6);
  EXPECT_GE(took, milliseconds(600));
  EXPECT_LT(took, milliseconds(3000));
}

TEST(Dialer, OtherFamilyGetsItsGraceThenIsGivenUp) {
  std::atomic<bool> v6Cancelled{false};
  auto r = std::make_shared<ScriptedResolver>(
      [&](const Context& ctx, Family f, const std::string&) -> Result<std::vector<IPAddr>> {
        if (f == Family::V4) return std::vector<IPAddr>{ip("192.0.2.10"), ip("::ffff:192.0.2.11"), ip("0.0.0.0")};
        auto e = hang(ctx);
        v6Cancelled = true;
        return errors::Fail(e);
      });
  Dialer d = dialerWith(r);
  auto start = Clock::now();
  // The context allows 5 s, so finishing within 1.5 s shows that the grace period ended the IPv6
  // lookup and not the deadline.
  auto got = d.lookupOnce(Context::Background().WithTimeout(std::chrono::seconds(5)), "board.example.");
  auto took = Clock::now() - start;
  ASSERT_TRUE(got);
  ASSERT_EQ(got->size(), 2u);
  EXPECT_EQ((*got)[0].String(), "192.0.2.10");
  EXPECT_EQ((*got)[1].String(), "192.0.2.11");  // unmapped
  EXPECT_TRUE(v6Cancelled.load());              // the attempt waited for it to stop
  EXPECT_GE(took, milliseconds(150));
  EXPECT_LT(took, milliseconds(1500));
}

TEST(Dialer, AnswersOfOnlyUnusableAddressesCountAsNone) {
  auto r = std::make_shared<ScriptedResolver>(
      [](const Context&, Family f, const std::string&) -> Result<std::vector<IPAddr>> {
        // Unspecified and multicast addresses cannot be dialled over TCP, so after filtering
        // neither family has anything left.
        if (f == Family::V4) return std::vector<IPAddr>{ip("0.0.0.0"), ip("224.0.0.1")};
        return std::vector<IPAddr>{ip("::"), ip("ff02::1")};
      });
  Dialer d = dialerWith(r);
  auto got = d.DialContext(Context::Background(), "tcp", "board.example:443");
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().text(), "could not look up board.example (no such host)");
  EXPECT_EQ(r->calls(Family::V4), 1);  // "no addresses" is "not found": no retry
}

TEST(Dialer, IPv4WinsOverADeadIPv6PathAfterTheHeadStart) {
  Dialer d = bothFamiliesRoutedV6();
  std::atomic<bool> v6Cancelled{false};
  std::mutex mu;
  std::vector<std::pair<std::string, Clock::time_point>> starts;
  d.ConnectOne = [&](const Context& ctx, const Endpoint& to, Duration) -> Result<Socket> {
    {
      // The lock covers only the recording. Held during the hang below, it would block the IPv4
      // attempt that is meant to overtake this one.
      std::lock_guard lock(mu);
      starts.emplace_back(to.addr.String(), Clock::now());
    }
    if (to.addr.Is6()) {  // packets dropped: no answer until cancelled
      auto e = hang(ctx);
      // The error kind tells a cancelled loser from an attempt that ran into its own time limit.
      v6Cancelled = errors::is(e, Canceled);
      return errors::Fail(e);
    }
    return Socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  };
  auto start = Clock::now();
  auto got = d.DialContext(Context::Background(), "tcp", "board.example:443");
  ASSERT_TRUE(got) << got.error().text();
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[0].first, "2001:db8::1");
  EXPECT_EQ(starts[1].first, "192.0.2.1");
  // Measured from before the dial, so the lookup is included. That can only lengthen the figure,
  // and the lower bound still holds.
  auto headStart = std::chrono::duration_cast<milliseconds>(starts[1].second - start).count();
  EXPECT_GE(headStart, 300);
  EXPECT_LT(headStart, 2000);
  EXPECT_TRUE(v6Cancelled.load());
}

TEST(Dialer, FallbackFamilyStartsAtOnceWhenThePrimaryFails) {
  Dialer d = bothFamiliesRoutedV6();
  // With a 30 s delay, finishing in under 5 s is possible only if the IPv6 failure itself starts
  // IPv4.
  d.FallbackDelay = std::chrono::seconds(30);
  d.ConnectOne = connectOnly({"192.0.2.1"});
  auto start = Clock::now();
  ASSERT_TRUE(d.DialContext(Context::Background(), "tcp", "board.example:443"));
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));

  // Both families refuse: the preferred family's first error is the cause.
  d.ConnectOne = connectOnly({});
  auto got = d.DialContext(Context::Background(), "tcp", "board.example:443");
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().text(), "could not connect to board.example (connection refused)");
  // The short message leaves out the address, but the cause keeps it, here the IPv6 one because
  // that family was preferred.
  EXPECT_NE(got.error().cause().text().find("[2001:db8::1]:443"), std::string::npos);
}

// Each unanswering address is given its share of the connect limit, but never less than 2 s.
TEST(Dialer, PerAddressLimits) {
  struct Case {
    int addrs;
    std::vector<int> wantMs;
  } cases[] = {
      {10, {2000, 2000, 2000, 2000, 2000}},  // the 10 s limit ends during the fifth
      {3, {3333, 3333, 3333}},               // about 3.3 s each
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.addrs);
    Dialer d = dialerWith(nullptr);
    // Time moves only when the connector below adds its limit, so the test does not wait and the
    // sums come out exact.
    Clock::time_point fake = Clock::now();
    d.Now = [&] { return fake; };
    std::vector<int> limits;
    d.ConnectOne = [&](const Context&, const Endpoint& to, Duration limit) -> Result<Socket> {
      // With three addresses, 10 s / 3 gives 3333 ms, and the rest divided by those remaining
      // gives the same again. With ten, a share of 1 s is raised to 2 s, so five attempts use up
      // the 10 s and the other five addresses are not tried.
      limits.push_back(static_cast<int>(std::chrono::duration_cast<milliseconds>(limit).count()));
      fake += limit;  // no answer until the limit
      return errors::Fail(errors::Make<OpError>("dial", to.String(), "i/o timeout", true));
    };
    std::vector<IPAddr> addrs;
    for (int i = 0; i < c.addrs; ++i) addrs.push_back(ip(fmt::format("192.0.2.{}", i + 1).c_str()));
    // Calling connect directly skips the lookup, so the fake time is spent on connecting alone.
    auto got = d.connect(Context::Background(), "tcp", addrs, 443);
    ASSERT_FALSE(got);
    EXPECT_EQ(limits, c.wantMs);
    EXPECT_EQ(connectReason(got.error()), "no answer");
  }
}

TEST(Dialer, LastGoodFallbackWhenTheLookupFails) {
  Listener up;
  uint16_t down = closedPort();
  auto r = std::make_shared<ScriptedResolver>(
      [](const Context&, Family, const std::string& n) -> Result<std::vector<IPAddr>> {
        return errors::Fail(notFound(n));
      });
  Dialer d = dialerWith(r);
  d.LastGood = std::make_shared<LastGood>();
  // The port is part of the key, so the same name can have one record that works and another that
  // is refused. ConnectOne is not replaced, so both dials really go to loopback.
  d.LastGood->Put(recordKey("board.example", std::to_string(up.port())), ip("127.0.0.1"), {});
  d.LastGood->Put(recordKey("board.example", std::to_string(down)), ip("127.0.0.1"), {});

  // Written in another case with a trailing dot: the same record.
  auto got = d.DialContext(Context::Background(), "tcp", fmt::format("BOARD.example.:{}", up.port()));
  ASSERT_TRUE(got) << got.error().text();

  auto failed = d.DialContext(Context::Background(), "tcp", fmt::format("board.example:{}", down));
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().text(),
            "could not look up board.example (no such host), and its last known address did not work either "
            "(connection refused)");
  const auto* e = errors::as<Error>(failed.error());
  // The stage names the last thing that failed, and LookupReason keeps the earlier failure that
  // made the fallback necessary.
  EXPECT_EQ(e->stage, Stage::Connect);
  EXPECT_EQ(e->LookupReason, "no such host");
}

TEST(Dialer, SuccessfulDialsByNameAreRemembered) {
  Listener up;
  auto r = std::make_shared<ScriptedResolver>(
      [](const Context&, Family f, const std::string&) -> Result<std::vector<IPAddr>> {
        if (f == Family::V4) return std::vector<IPAddr>{ip("127.0.0.1"), ip("127.0.0.2")};
        return std::vector<IPAddr>{};
      });
  Dialer d = dialerWith(r);
  d.LastGood = std::make_shared<LastGood>();
  std::string port = std::to_string(up.port());
  // One real name, three names for this machine and one literal address all connect, but only the
  // first may leave a record.
  for (const char* host : {"Board.Example.", "localhost", "LOCALHOST.", "x.localhost", "127.0.0.1"}) {
    ASSERT_TRUE(d.DialContext(Context::Background(), "tcp", JoinHostPort(host, port))) << host;
  }
  auto kept = d.LastGood->Get("board.example:" + port);
  // The whole answer is kept and not just the address that connected, which gives a later fallback
  // more than one to try.
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].String(), "127.0.0.1");
  for (const char* key : {"localhost:", "x.localhost:", "127.0.0.1:"}) {
    EXPECT_TRUE(d.LastGood->Get(key + port).empty()) << key;
  }
}

// Names under localhost are this machine's loopback addresses, with no hosts file or DNS server asked:
// IPv4 and IPv6 race as for any answer, and nothing of them is written down.
TEST(Dialer, NamesUnderLocalhostAreTheLoopbackWithoutALookup) {
  // This resolver fails every lookup, so a successful dial already shows that it was not needed.
  // The call count further down confirms it.
  auto r = std::make_shared<ScriptedResolver>(
      [](const Context&, Family, const std::string& n) -> Result<std::vector<IPAddr>> {
        return errors::Fail(notFound(n));
      });
  testutil::TempDir dir{"dialer-localhost"};
  const auto file = dir.path / "netaddrs.json";
  struct Case {
    const char* host;
    bool v6Route;
    std::vector<std::string> tried;
  };
  for (const Case& c : std::vector<Case>{
           {"localhost", false, {"127.0.0.1:443"}},
           {"LocalHost.", true, {"[::1]:443", "127.0.0.1:443"}},
           {"board.localhost", false, {"127.0.0.1:443"}},
           {"A.B.LOCALHOST.", true, {"[::1]:443", "127.0.0.1:443"}},
       }) {
    SCOPED_TRACE(c.host);
    Dialer d = dialerWith(r);
    d.HasIPv6Route = [&] { return c.v6Route; };
    d.LastGood = std::make_shared<LastGood>();
    // With a path set, a remembered address could reach the disk, which gives the check for a
    // missing file its meaning.
    d.LastGood->SetPath(file.string());
    std::mutex mu;
    std::vector<std::string> tried;
    // Refusing ::1 forces the dialer on to IPv4, so tried shows both the order and the move
    // between families.
    auto only4 = connectOnly({"127.0.0.1"});
    d.ConnectOne = [&](const Context& ctx, const Endpoint& to, Duration limit) {
      {
        std::lock_guard lock(mu);
        tried.push_back(to.String());
      }
      return only4(ctx, to, limit);
    };
    auto [ctx, progress] = Track(Context::Background());
    ASSERT_TRUE(d.DialContext(ctx, "tcp", JoinHostPort(c.host, "443")));
    EXPECT_EQ(tried, c.tried);
    EXPECT_EQ(progress->Read().stage, Stage::Connect);

    // Nothing listens: the connect stage fails, naming the host as given and no lookup.
    d.ConnectOne = connectOnly({});
    auto refused = d.DialContext(ctx, "tcp", JoinHostPort(c.host, "443"));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().text(), fmt::format("could not connect to {} (connection refused)", c.host));
    EXPECT_EQ(errors::as<Error>(refused.error())->LookupReason, "");
  }
  // This must come before the names below, which use the same resolver and do add to its counts.
  EXPECT_EQ(r->calls(Family::V4) + r->calls(Family::V6), 0);
  EXPECT_FALSE(std::filesystem::exists(file));

  // Names that only look like it are looked up.
  Dialer d = dialerWith(r);
  // Only a final label of localhost, with at most one trailing dot, gets the special treatment.
  // "localhost.." has one dot too many.
  for (const char* host : {"localhost.example", "mylocalhost", "localhost.."}) {
    auto got = d.DialContext(Context::Background(), "tcp", JoinHostPort(host, "443"));
    ASSERT_FALSE(got) << host;
    EXPECT_EQ(errors::as<Error>(got.error())->stage, Stage::Lookup) << host;
  }
  // One IPv4 lookup for each of the three names, since "no such host" is not retried.
  EXPECT_EQ(r->calls(Family::V4), 3);
}

TEST(Dialer, AddressFormsAndFamilies) {
  Listener up;
  Dialer d = dialerWith(nullptr);
  auto [ctx, progress] = Track(Context::Background());
  ASSERT_TRUE(d.DialContext(ctx, "tcp", fmt::format("127.0.0.1:{}", up.port())));
  EXPECT_EQ(progress->Read().stage, Stage::Connect);

  auto malformed = d.DialContext(ctx, "tcp", "board.example");
  ASSERT_FALSE(malformed);
  // An address without a port is refused before any stage begins, so the error does not carry the
  // dialer's own Error type.
  EXPECT_EQ(errors::as<Error>(malformed.error()), nullptr);

  // tcp4 rules out the only address given, so the dial fails before a connection is tried.
  auto wrongKind = d.DialContext(ctx, "tcp4", "[2001:db8::1]:443");
  ASSERT_FALSE(wrongKind);
  EXPECT_EQ(wrongKind.error().cause().text(), "no address of the right kind");

  uint16_t down = closedPort();
  auto refused = d.DialContext(ctx, "tcp", fmt::format("127.0.0.1:{}", down));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().text(), "could not connect to 127.0.0.1 (connection refused)");
}

TEST(Dialer, ControlHookRefusalFailsTheConnect) {
  Listener up;
  Dialer d = dialerWith(nullptr);
  std::string seen;
  // The hook is given tcp4 although the caller asked for tcp, along with the address and an open
  // descriptor. The listener is up, so the failure can come only from the hook.
  d.Control = [&](std::string_view network, std::string_view address, int fd) -> Status {
    seen = fmt::format("{} {} {}", network, address, fd >= 0);
    return errors::Fail(fmt::format("dial to non-public address {} is not allowed", address));
  };
  auto got = d.DialContext(Context::Background(), "tcp", fmt::format("127.0.0.1:{}", up.port()));
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().text(), "could not connect to 127.0.0.1 (address not allowed)");
  EXPECT_EQ(seen, fmt::format("tcp4 127.0.0.1:{} true", up.port()));
}

TEST(Dialer, CancelDuringLookupIsALookupFailureCausedByTheCancellation) {
  auto r = std::make_shared<ScriptedResolver>(
      [](const Context& ctx, Family, const std::string&) -> Result<std::vector<IPAddr>> {
        return errors::Fail(hang(ctx));
      });
  Dialer d = dialerWith(r);
  Context ctx = Context::Background().WithCancel();
  std::jthread canceller([&] {
    // Waiting for the first lookup makes sure that the cancellation lands inside the lookup stage
    // and not before the dial begins.
    eventually([&] { return r->calls(Family::V4) > 0; });
    ctx.Cancel();
  });
  auto got = d.DialContext(ctx, "tcp", "board.example:443");
  ASSERT_FALSE(got);
  EXPECT_EQ(errors::as<Error>(got.error())->stage, Stage::Lookup);
  EXPECT_TRUE(errors::is(got.error(), Canceled));
}

TEST(Dialer, OrderPutsTheRoutedFamilyFirst) {
  Dialer d = dialerWith(nullptr);
  std::vector<IPAddr> mixed = {ip("192.0.2.1"), ip("2001:db8::1"), ip("192.0.2.2"), ip("2001:db8::2")};
  auto text = [](const std::vector<IPAddr>& v) {
    std::string s;
    for (const auto& a : v) s += a.String() + " ";
    return s;
  };
  // The order within a family is kept, so the preference of the DNS answer survives the grouping.
  EXPECT_EQ(text(d.order(mixed)), "192.0.2.1 192.0.2.2 2001:db8::1 2001:db8::2 ");
  d.HasIPv6Route = [] { return true; };
  EXPECT_EQ(text(d.order(mixed)), "2001:db8::1 2001:db8::2 192.0.2.1 192.0.2.2 ");
}

TEST(Dialer, RecordKeysAndAddressTexts) {
  // Case and a trailing dot do not matter to DNS, so both are removed and every spelling shares
  // one record. IPv6 hosts get brackets to keep their colons apart from the one before the port.
  EXPECT_EQ(recordKey("Board.Example.", "443"), "board.example:443");
  EXPECT_EQ(recordKey("FE80::1%eth0", "443"), "[fe80::1%eth0]:443");
  EXPECT_FALSE(rememberable("LocalHost."));
  EXPECT_FALSE(rememberable("a.b.localhost"));
  EXPECT_TRUE(rememberable("localhost.example"));
  EXPECT_EQ(ip("::ffff:192.0.2.1").Unmap().String(), "192.0.2.1");
  EXPECT_EQ(ip("2001:0db8:0:0:0:0:0:1").String(), "2001:db8::1");
  // Brackets belong to the host and port notation and not to the address itself. Shorthand such as
  // 1.2.3 is refused as well.
  EXPECT_FALSE(ParseIP("[::1]"));
  EXPECT_FALSE(ParseIP("1.2.3"));
}

}  // namespace
}  // namespace nuvrel::netdial
