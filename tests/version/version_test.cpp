/*
 * Exercises version stamps from parsing to the messages built on them, in a build whose own stamp
 * is empty. Tables feed ParseStamp and Compare, and Comparable and Older are checked against the
 * same rows so the four cannot drift apart. The remaining tests pin the exact wording of the
 * install command and the too-old notice, so a change of text must be made here too.
 */
#include "version/version.hpp"

#include <gtest/gtest.h>

namespace nuvrel::version {
namespace {

TEST(Version, DevelopmentBuildShowsDev) {
  EXPECT_EQ(Stamp, "");
  EXPECT_EQ(String(), "dev");
}

// The date is the eight digits after the last "+", optionally followed by a dot and one to nine
// sequence digits. Month and day are range-checked separately, not against the calendar.
TEST(Version, ParseStamp) {
  struct Case {
    const char* text;
    long long date;
    long long seq;
    bool ok;
  };
  const Case cases[] = {
      {"1a2b3c4+20261207", 20261207, 0, true},
      {"1a2b3c4+20261207.1", 20261207, 1, true},
      {"1a2b3c4+20261207.999999999", 20261207, 999999999, true},
      {"+20261207", 20261207, 0, true},              // no commit part
      {"a+b+20261207", 20261207, 0, true},           // read from the last "+"
      {"x+20260231", 20260231, 0, true},             // 31 February passes
      {"x+20261207+", 0, 0, false},
      {"", 0, 0, false},
      {"dev", 0, 0, false},
      {"1a2b3c4", 0, 0, false},
      {"x+19991231", 0, 0, false},                   // before 2000
      {"x+20261307", 0, 0, false},                   // month 13
      {"x+20261200", 0, 0, false},                   // day 0
      {"x+20261232", 0, 0, false},                   // day 32
      {"x+2026120", 0, 0, false},                    // seven digits
      {"x+202612070", 0, 0, false},                  // nine digits
      {"x+2026120a", 0, 0, false},
      {"x+20261207.", 0, 0, false},                  // empty sequence
      {"x+20261207.1234567890", 0, 0, false},        // ten digits
      {"x+20261207.1a", 0, 0, false},
      {"x+20261207.1.2", 0, 0, false},
      {"x+-2026120", 0, 0, false},
  };
  for (const auto& c : cases) {
    Parsed p = ParseStamp(c.text);
    EXPECT_EQ(p.ok, c.ok) << c.text;
    // A failed parse must leave both numbers at 0, even when the date itself was good, as in
    // "x+20261207.1a".
    EXPECT_EQ(p.date, c.date) << c.text;
    EXPECT_EQ(p.sequence, c.seq) << c.text;
    EXPECT_EQ(Comparable(c.text), c.ok) << c.text;
  }
}

// Order is by date, then by sequence as a number: .2 sorts before .10, which a text comparison
// would reverse. The commit part has no influence.
TEST(Version, Compare) {
  struct Case {
    const char* a;
    const char* b;
    int order;
    bool ok;
  };
  const Case cases[] = {
      {"aaa+20261207", "bbb+20261207.1", -1, true},
      {"aaa+20261207", "bbb+20261207.0", 0, true},   // no sequence equals sequence 0
      {"aaa+20261207.2", "aaa+20261207.10", -1, true},
      {"x+20261208", "x+20261207.999999999", 1, true},  // a later day beats any sequence
      {"x+20261207", "x+20261207", 0, true},
      {"dev", "x+20261207", 0, false},
      {"x+20261207", "", 0, false},
      {"", "", 0, false},
  };
  for (const auto& c : cases) {
    Order o = Compare(c.a, c.b);
    EXPECT_EQ(o.order, c.order) << c.a << " vs " << c.b;
    EXPECT_EQ(o.ok, c.ok) << c.a << " vs " << c.b;
    // An unparsable side gives order 0 with ok false, so Older is false in both directions and an
    // unknown version never counts as outdated.
    EXPECT_EQ(Older(c.a, c.b), c.ok && c.order == -1) << c.a << " vs " << c.b;
  }
  EXPECT_FALSE(Older("dev", "x+20261207"));
  EXPECT_FALSE(Older("x+20261207", "dev"));
}

TEST(Version, InstallCommand) {
  EXPECT_EQ(InstallCommand("https://dl.example///", "linux"), "curl -fsSL https://dl.example/install | sh");
  EXPECT_EQ(InstallCommand("https://dl.example", "darwin"), "curl -fsSL https://dl.example/install | sh");
  EXPECT_EQ(InstallCommand("https://dl.example/", "windows"), "irm https://dl.example/install.ps1 | iex");
  EXPECT_EQ(InstallCommand("", "linux"), "curl -fsSL " + std::string(DownloadSite()) + "/install | sh");
  // Trailing slashes are stripped before the empty check, so "///" also falls back to
  // DownloadSite().
  EXPECT_EQ(InstallCommand("///", "linux"), InstallCommand("", "linux"));
  EXPECT_FALSE(DownloadSite().empty());
  EXPECT_NE(DownloadSite().back(), '/');
}

TEST(Version, TooOldTexts) {
  // An empty own version reads as "dev", and an empty requirement drops the "or newer" wording.
  EXPECT_EQ(TooOldHead("", ""), "This version of NUVREL (dev) is too old for this board (needs a newer version).");
  EXPECT_EQ(TooOldHead("a+20261207", "b+20261209"),
            "This version of NUVREL (a+20261207) is too old for this board (needs b+20261209 or newer).");
  EXPECT_EQ(TooOldText("a+20261207", "", "https://dl.example/", "linux"),
            "This version of NUVREL (a+20261207) is too old for this board (needs a newer version). "
            "Run: nuvrel update  (or: curl -fsSL https://dl.example/install | sh)");
}

}  // namespace
}  // namespace nuvrel::version
