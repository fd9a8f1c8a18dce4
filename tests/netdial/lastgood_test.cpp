/*
 * Tests the store that remembers which addresses last worked for a host, both in memory and in its
 * JSON file. Most tests write a file by hand or call Put, then check what Get returns or what the
 * file holds afterwards. The Fixture replaces the clock, so age limits and rewrite intervals are
 * tested to the second without waiting. File contents are compared as whole strings to tell a
 * rewrite from no write at all.
 */
#include "netdial/lastgood.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "testutil/tempdir.hpp"

namespace nuvrel::netdial {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using GoodClock = LastGood::Clock;

using testutil::TempDir;

// The temporary stream is destroyed at the end of the statement, so the data is flushed and closed
// before the next call reads the file.
void spit(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }

// A whole second, so that its text form has no fraction.
const GoodClock::time_point t0 = sys_days(year{2026} / 12 / 14) + hours(12);

// addrs is pasted between the brackets as it is, so callers bring their own quotes and commas and
// can pass several addresses or nonsense.
std::string host(const std::string& key, const std::string& addrs, GoodClock::time_point at) {
  return fmt::format("\"{}\": {{\"addrs\": [{}], \"at\": \"{}\"}}", key, addrs, formatTime(at));
}
std::string file(const std::vector<std::string>& hosts, int version = 1) {
  return fmt::format("{{\"version\": {}, \"hosts\": {{{}}}}}", version, fmt::join(hosts, ", "));
}

// The store reads the time through a lambda that holds this, so a test moves the clock by
// assigning now. For the same reason a Fixture must stay where it was built and not be copied.
struct Fixture {
  TempDir dir{"lastgood"};
  fs::path path = dir.path / "netaddrs.json";
  GoodClock::time_point now = t0;
  LastGood lg;
  Fixture() {
    lg.Now = [this] { return now; };
    lg.SetPath(path.string());
  }
  std::vector<std::string> get(const std::string& key) {
    std::vector<std::string> out;
    for (const auto& a : lg.Get(key)) out.push_back(a.String());
    return out;
  }
};

// Dereferences the parse result unchecked, so pass only literals that parse.
IPAddr ip(const char* s) { return *ParseIP(s); }

TEST(LastGood, FileLimitsAndAges) {
  struct Case {
    const char* name;
    std::string text;
    GoodClock::time_point now;
    std::vector<std::string> want;
  };
  auto one = [](GoodClock::time_point at, const char* addrs = "\"192.0.2.7\"") {
    return file({host("b.example:443", addrs, at)});
  };
  // Trailing spaces keep the JSON valid while bringing the file to an exact size. size must not be
  // below the length of the entry, or the unsigned subtraction wraps.
  auto padded = [&](size_t size) {
    std::string s = one(t0);
    return s + std::string(size - s.size(), ' ');
  };
  // Limits are tested from both sides: 65,536 bytes and exactly 7 days still count, one more byte
  // or second does not. Times slightly in the future are accepted, 59 minutes but not 61. The
  // offset row works out as 13:00:00.5 minus one hour, so 12:00:00.5 UTC, half a second ahead of
  // t0 and within that allowance.
  std::vector<Case> cases = {
      {"65,536 bytes is read", padded(65536), t0, {"192.0.2.7"}},
      {"65,537 bytes is ignored", padded(65537), t0, {}},
      {"exactly 7 days old is used", one(t0 - days(7)), t0, {"192.0.2.7"}},
      {"7 days and a second is not", one(t0 - days(7) - seconds(1)), t0, {}},
      {"59 minutes ahead is used", one(t0 + minutes(59)), t0, {"192.0.2.7"}},
      {"61 minutes ahead is not", one(t0 + minutes(61)), t0, {}},
      {"version 2 is ignored", file({host("b.example:443", "\"192.0.2.7\"", t0)}, 2), t0, {}},
      {"invalid JSON is ignored", "{\"version\": 1, \"hosts\": {", t0, {}},
      {"unusable addresses are dropped",
       one(t0, "\"x\", \"0.0.0.0\", \"::\", \"224.0.0.1\", \"::ffff:192.0.2.9\""),
       t0,
       {"192.0.2.9"}},
      {"only unusable addresses: not loaded", one(t0, "\"nonsense\", \"0.0.0.0\", \"ff02::1\""), t0, {}},
      {"at most four",
       one(t0, "\"192.0.2.1\",\"192.0.2.2\",\"192.0.2.3\",\"192.0.2.4\",\"192.0.2.5\""),
       t0,
       {"192.0.2.1", "192.0.2.2", "192.0.2.3", "192.0.2.4"}},
      {"offset times",
       "{\"version\":1,\"hosts\":{\"b.example:443\":{\"addrs\":[\"2001:db8::1\"],\"at\":"
       "\"2026-12-14T13:00:00.5+01:00\"}}}",
       t0,
       {"2001:db8::1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    // SetPath already ran in the constructor, before this file existed, so these rows also need
    // the file to be read at lookup and not when the path is set.
    spit(f.path, c.text);
    f.now = c.now;
    EXPECT_EQ(f.get("b.example:443"), c.want);
  }
}

// Host i is i minutes old, so h0 is the newest and h39 the oldest. All are far below the age
// limit, which leaves the count as the only reason to drop eight of them.
TEST(LastGood, FortyHostsLoadAsThirtyTwo) {
  Fixture f;
  std::vector<std::string> hosts;
  for (int i = 0; i < 40; ++i)
    hosts.push_back(host(fmt::format("h{}.example:443", i), "\"192.0.2.1\"", t0 - minutes(i)));
  spit(f.path, file(hosts));
  int found = 0;
  for (int i = 0; i < 40; ++i) found += !f.get(fmt::format("h{}.example:443", i)).empty();
  EXPECT_EQ(found, 32);
  // The newest are kept.
  EXPECT_FALSE(f.get("h0.example:443").empty());
  EXPECT_TRUE(f.get("h39.example:443").empty());
}

// Follows one host through four Put calls. Each step depends on the file and clock left by the one
// before, so the steps cannot be reordered.
TEST(LastGood, PutWritesOwnerOnlyAndOnlyWhenSomethingChanged) {
  Fixture f;
  fs::remove_all(f.dir.path);  // the folder is made, owner-only
  std::vector<IPAddr> six = {ip("192.0.2.1"), ip("192.0.2.2"), ip("192.0.2.3"),
                             ip("192.0.2.4"), ip("192.0.2.5"), ip("192.0.2.6")};
  // The address that worked goes first, the others follow in their given order without repeating
  // it, and the list is cut to four: 3, then 1, 2, 4.
  f.lg.Put("b.example:443", ip("192.0.2.3"), six);
  EXPECT_EQ(f.get("b.example:443"), (std::vector<std::string>{"192.0.2.3", "192.0.2.1", "192.0.2.2", "192.0.2.4"}));
  struct stat st;
  ASSERT_EQ(::stat(f.path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(f.dir.path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  std::string first = testutil::ReadFile(f.path);
  EXPECT_TRUE(first.ends_with("}\n"));
  EXPECT_NE(first.find("\n  \"hosts\": {\n    \"b.example:443\": {"), std::string::npos) << first;
  auto parsed = LastGood::parseFile(first);
  ASSERT_EQ(parsed.size(), 1u);
  EXPECT_EQ(parsed.begin()->second.at, t0);

  // The same list within the hour: no rewrite.
  f.now += minutes(30);
  f.lg.Put("b.example:443", ip("192.0.2.3"), six);
  EXPECT_EQ(testutil::ReadFile(f.path), first);
  // Another order: written at once.
  f.lg.Put("b.example:443", ip("192.0.2.1"), six);
  EXPECT_NE(testutil::ReadFile(f.path), first);
  // The same list again after an hour: rewritten with the new time.
  std::string second = testutil::ReadFile(f.path);
  // Counts from the second write, made at 30 minutes, so the clock now stands 91 minutes after t0.
  f.now += minutes(61);
  f.lg.Put("b.example:443", ip("192.0.2.1"), six);
  EXPECT_NE(testutil::ReadFile(f.path), second);
  // A helper file left behind by a write would show up here.
  for (const auto& e : fs::directory_iterator(f.dir.path)) EXPECT_EQ(e.path().filename(), "netaddrs.json");
}

TEST(LastGood, BadFileIsReplacedAndOldEntriesAreDropped) {
  Fixture f;
  spit(f.path, file({host("old.example:443", "\"192.0.2.8\"", t0 - days(7) - seconds(1)),
                     host("kept.example:443", "\"192.0.2.9\"", t0 - days(1))}));
  // Put comes without a Get before it, so it must take in the existing file itself; otherwise
  // kept.example would be lost and the count would be 1.
  f.lg.Put("new.example:443", ip("192.0.2.1"), {ip("192.0.2.1")});
  auto parsed = LastGood::parseFile(testutil::ReadFile(f.path));
  EXPECT_EQ(parsed.size(), 2u);
  EXPECT_FALSE(parsed.contains("old.example:443"));

  Fixture g;
  spit(g.path, "not json at all");
  EXPECT_TRUE(g.get("x:1").empty());
  // The list is empty, yet the working address is stored on its own.
  g.lg.Put("x:1", ip("2001:db8::1"), {});
  EXPECT_EQ(LastGood::parseFile(testutil::ReadFile(g.path)).size(), 1u);
}

TEST(LastGood, MemoryOnlyWithoutPathAndSetPathReloads) {
  LastGood lg;
  lg.Put("b.example:443", ip("192.0.2.1"), {});
  ASSERT_EQ(lg.Get("b.example:443").size(), 1u);

  TempDir dir{"lastgood"};
  auto path = dir.path / "netaddrs.json";
  // This store runs on the real clock, so the entry needs the current time; a fixed date would
  // pass or fail by the day of the run.
  spit(path, file({host("c.example:443", "\"192.0.2.2\"", LastGood::Clock::now())}));
  lg.SetPath(path.string());
  EXPECT_EQ(lg.Get("c.example:443").size(), 1u);
  EXPECT_EQ(lg.Get("b.example:443").size(), 1u);  // memory entries stay
}

TEST(LastGood, TimeText) {
  EXPECT_EQ(formatTime(t0), "2026-12-14T12:00:00Z");
  EXPECT_EQ(formatTime(t0 + milliseconds(250)), "2026-12-14T12:00:00.25Z");
  // Each text has one defect: empty, no time, month 13, no zone, a point without digits, 30
  // February, and a one-digit offset hour.
  for (const char* bad : {"", "2026-12-14", "2026-13-01T00:00:00Z", "2026-12-14T12:00:00", "2026-12-14T12:00:00.Z",
                          "2026-02-30T00:00:00Z", "2026-12-14T12:00:00+1:00"}) {
    EXPECT_FALSE(parseTime(bad)) << bad;
  }
  EXPECT_EQ(parseTime("2026-12-14T12:00:00.25Z"), t0 + milliseconds(250));
  // A negative offset is added back: 07:00 plus five hours is 12:00 UTC.
  EXPECT_EQ(parseTime("2026-12-14T07:00:00-05:00"), t0);
}

}  // namespace
}  // namespace nuvrel::netdial
