/*
 * Checks how a client build learns that it is outdated and what it then shows. A board document,
 * fresh or from a saved copy, or a refused request feeds an updateState, which holds the refusal,
 * the newer version to announce and the download site. The order of these calls matters, because a
 * later answer may lift some refusals and not others. From that state come the banner, the outcome
 * of a self-update and the full-screen message, which is tested both as plain lines and as a model
 * of its own.
 */
#include "tui/versions/update.hpp"

#include <gtest/gtest.h>

#include "base/build_settings.hpp"
#include "cache/store.hpp"
#include "client/errors.hpp"
#include "client/records_board.hpp"
#include "term/key.hpp"
#include "term/messages.hpp"
#include "term/width.hpp"
#include "testutil/tempdir.hpp"

namespace nuvrel::tui {
namespace {

using namespace std::chrono;

// The default layout, 2, is one this build accepts, so a test that passes 3 gets a refusal from
// the layout alone, whatever the versions say.
client::BoardInfo board(std::string latest, std::string minimum = "", std::string site = "", int64_t taxonomy = 2) {
  client::BoardInfo b;
  b.Taxonomy = taxonomy;
  b.Client = client::BoardClient{.Latest = std::move(latest), .Minimum = std::move(minimum), .DownloadBase = std::move(site)};
  return b;
}

// The service's refusal of a request from a build older than minimum.
Error refusedAsTooOld(std::string minimum) {
  client::APIError api;
  api.Status = 426;
  api.Code = "client_too_old";
  api.Minimum = std::move(minimum);
  return errors::Make<client::APIError>(api);
}

// A version is an id, a plus sign and a date. The minimums used below carry a later date than this
// one, which makes this build too old for them.
const std::string running = "abc1234+20261201";
// 23:00 UTC on the 14th; two hours later it is 01:00 on the 15th. The short gap shows that the
// calendar day counts, not 24 hours passed.
const system_clock::time_point day1 = sys_days{year{2026} / 12 / 14} + hours(23);
const system_clock::time_point day2 = day1 + hours(2);  // after midnight UTC

TEST(VersionCheck, TooOldByMinimumOrLayout) {
  updateState upd;
  // An empty version stands for a development build, which the texts call "dev".
  checkClientVersion(upd, "", true, board("", "x+20270101"), day1, nullptr);
  EXPECT_FALSE(upd.tooOld) << "a development build is never too old by version";
  checkClientVersion(upd, "", true, board("", "", "", 3), day1, nullptr);
  ASSERT_TRUE(upd.tooOld) << "a newer layout is too old even for a development build";
  // A refusal by layout names no version, so the text falls back to "a newer version".
  EXPECT_EQ(upd.tooOld->needed, "");
  EXPECT_EQ(tooOldText(upd),
            "This version of NUVREL (dev) is too old for this board (needs a newer version). Run: nuvrel update  (or: "
            "curl -fsSL " + std::string(settings::DownloadSite) + "/install | sh)");

  updateState cached;
  // The false marks a saved copy. It may refuse the build, but it yields neither a notice nor a
  // site, though this one carries both.
  checkClientVersion(cached, running, false, board("x+20270101", "x+20270101", "https://elsewhere"), day1, nullptr);
  ASSERT_TRUE(cached.tooOld);
  EXPECT_EQ(cached.tooOld->needed, "x+20270101");
  EXPECT_EQ(cached.notice, "");
  EXPECT_EQ(cached.site, "");
}

TEST(VersionCheck, NoticeOnceADayPerVersionAndCacheFolder) {
  testutil::TempDir dir("updnotice");
  auto store = cache::Cache::Open(dir.path.string(), "https://b.example", "mira", 10).value();
  // Every call starts from a new updateState, so only the store can remember what was announced,
  // as it would between two runs of the program.
  auto check = [&](std::string latest, system_clock::time_point at) {
    updateState upd;
    checkClientVersion(upd, running, true, board(std::move(latest), "", "https://get.example/"), at, store.get());
    EXPECT_EQ(upd.site, "https://get.example/");
    return upd.notice;
  };
  EXPECT_EQ(check("abc1234+20261201", day1), "") << "the board's newest is this build";
  EXPECT_EQ(check("new+20261210", day1), "new+20261210");
  EXPECT_EQ(check("new+20261210", day1), "");
  // Another version is announced on the same day, since the memory is per version. The same
  // version comes again once the UTC day has changed.
  EXPECT_EQ(check("newer+20261211", day1), "newer+20261211");
  EXPECT_EQ(check("newer+20261211", day2), "newer+20261211");

  // Without a store the state itself holds the first notice, and a still newer version does not
  // replace it.
  updateState upd;
  checkClientVersion(upd, running, true, board("new+20261210"), day1, nullptr);
  checkClientVersion(upd, running, true, board("newest+20261231"), day1, nullptr);
  EXPECT_EQ(upd.notice, "new+20261210") << "a notice once set stays";
  checkClientVersion(upd, running, false, board("newest+20261231", "", "https://x"), day1, nullptr);
  EXPECT_EQ(upd.site, "") << "only a fresh board document sets the site";
}

TEST(VersionCheck, TooOldFromARefusal) {
  updateState upd;
  EXPECT_FALSE(tooOldFromErr(upd, running, errors::New("other")));
  // The minimum in the refusal becomes the version needed. Any other error returns false and
  // leaves the state alone.
  EXPECT_TRUE(tooOldFromErr(upd, running, refusedAsTooOld("m+20270101")));
  ASSERT_TRUE(upd.tooOld);
  EXPECT_EQ(upd.tooOld->current, running);
  EXPECT_EQ(upd.tooOld->needed, "m+20270101");
}

// A fresh answer that accepts this build takes back only a refusal its saved copy made: a copy read
// after it says nothing, and a refused request or a fresh answer's own refusal stay.
TEST(VersionCheck, OnlyASavedCopysRefusalIsLifted) {
  updateState late;
  checkClientVersion(late, running, true, board(""), day1, nullptr);
  // This layout would refuse the build on its own; it is ignored only because the fresh answer
  // came first.
  checkClientVersion(late, running, false, board("", "", "", 3), day1, nullptr);
  EXPECT_FALSE(late.tooOld) << "a saved copy read after the fresh answer";

  updateState refused;
  ASSERT_TRUE(tooOldFromErr(refused, running, refusedAsTooOld("m+20270101")));
  // The saved copy refuses too, after the request did. It must not take over the earlier refusal
  // as its own, or the accepting answer on the next line would lift it.
  checkClientVersion(refused, running, false, board("", "", "", 3), day1, nullptr);
  checkClientVersion(refused, running, true, board(""), day1, nullptr);
  EXPECT_TRUE(refused.tooOld) << "a request refused as too old";

  updateState changed;
  checkClientVersion(changed, running, false, board("", "x+20270101"), day1, nullptr);
  // Here the refusal passes from the saved copy to the fresh answer, so from now on it is no
  // longer one that can be lifted.
  checkClientVersion(changed, running, true, board("", "", "", 3), day1, nullptr);
  checkClientVersion(changed, running, true, board(""), day1, nullptr);
  EXPECT_TRUE(changed.tooOld) << "the fresh answer's own refusal";
}

TEST(VersionCheck, BannerWidths) {
  // Each wording is used down to the width it just fills: 49, 43 and 27 cells. One cell less
  // brings the next shorter one. The last is 16 cells long and has nothing below it, so it is
  // given even for 3.
  for (auto [w, want] : std::vector<std::pair<int, std::string>>{
           {80, "A newer NUVREL is available — run `nuvrel update`"},
           {49, "A newer NUVREL is available — run `nuvrel update`"},
           {48, "Newer NUVREL available: run `nuvrel update`"},
           {43, "Newer NUVREL available: run `nuvrel update`"},
           {42, "Update: run `nuvrel update`"},
           {27, "Update: run `nuvrel update`"},
           {26, "Update available"},
           {3, "Update available"},
       }) {
    EXPECT_EQ(updateBannerFor(w), want) << w;
  }
  // Slashes at the end do not count when sites are compared.
  EXPECT_TRUE(isOfficialSite(std::string(settings::DownloadSite) + "///"));
  EXPECT_FALSE(isOfficialSite("https://mirror.example"));
}

TEST(VersionCheck, SelfUpdateOutcomes) {
  updateState upd;
  upd.running = true;
  // The line break in the error becomes a space, so the message stays on one line. A failure ends
  // the running state but does not dismiss the offer, so the member can try again.
  auto failed = applyUpdateDone(upd, {.ver = "", .err = errors::New("a\nb")});
  EXPECT_EQ(failed.text, "Could not update: a b");
  EXPECT_TRUE(failed.error);
  EXPECT_FALSE(upd.running);
  EXPECT_FALSE(upd.dismissed);
  // Success without a version leaves the version out of the sentence, and dismisses the offer.
  EXPECT_EQ(applyUpdateDone(upd, {.ver = "", .err = {}}).text, "Updated. Quit and start nuvrel again to use it.");
  EXPECT_TRUE(upd.dismissed);
  EXPECT_EQ(applyUpdateDone(upd, {.ver = "n+20270101", .err = {}}).text,
            "Updated to n+20270101. Quit and start nuvrel again to use it.");
  // A file of the running version was still swapped in: an update all the same, never "nothing was changed".
  EXPECT_EQ(applyUpdateDone(upd, {.ver = "dev", .err = {}}).text,
            "Updated to dev. Quit and start nuvrel again to use it.");
}

// The text as a reader sees it: escape sequences are skipped whole and trailing spaces cut, so a
// line of padding alone comes out empty. Other bytes are copied one by one, which keeps characters
// of several bytes intact.
std::string plain(std::string s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    if (size_t e = term::EscapeLength(std::string_view(s).substr(i)); e > 0) {
      i += e;
    } else {
      out += s[i++];
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

TEST(TooOldScreen, Layout) {
  Theme theme = houseTheme();
  auto lines = tooOldLines("dev", "x+20270101", 30, 20, theme);
  ASSERT_EQ(lines.size(), 20u);
  std::vector<std::string> text;
  for (auto& l : lines) {
    EXPECT_LE(term::Width(l.bytes()), 30);
    // Blank lines are left out, so the first and last entries are the title and the key hint
    // wherever centring puts them.
    if (std::string p = plain(l.bytes()); !p.empty()) text.push_back(p);
  }
  ASSERT_GE(text.size(), 6u);
  EXPECT_EQ(text.front(), "  NUVREL NEEDS AN UPDATE");
  EXPECT_NE(std::find(text.begin(), text.end(), "  Or:"), text.end()) << "26 cells are too few for the alternative";
  EXPECT_EQ(text.back(), "  q quit");
  EXPECT_EQ(plain(lines[0].bytes()), "") << "centred: blank lines in front";

  // With too few rows the text is cut at the bottom and the title survives. A width or height of
  // zero gives no lines at all, while a width of 4 still fills the full height.
  auto cut = tooOldLines("dev", "", 80, 2, theme);
  ASSERT_EQ(cut.size(), 2u);
  EXPECT_EQ(plain(cut[0].bytes()), "  NUVREL NEEDS AN UPDATE");
  EXPECT_TRUE(tooOldLines("dev", "", 0, 10, theme).empty());
  EXPECT_TRUE(tooOldLines("dev", "", 10, 0, theme).empty());
  EXPECT_EQ(tooOldLines("dev", "", 4, 30, theme).size(), 30u);
}

TEST(TooOldScreen, StandAloneModel) {
  // The needed version ends in a line break, which must not show up in the line expected below.
  // Until a window size arrives there is nothing to lay out, so the frame is empty.
  TooOldModel m({.Theme = {}, .Current = "dev", .Needed = "x+20270101\n"});
  EXPECT_EQ(m.Frame(), "");
  m.Update(term::WindowSizeMsg{.width = 60, .height = 12});
  EXPECT_NE(plain(m.Frame()).find("This version of NUVREL (dev) is too old"), std::string::npos);
  m.Update(term::WindowSizeMsg{.width = 80, .height = 24});
  // The first character that is not a line break starts the title's line, and the title follows
  // its indent of two spaces.
  EXPECT_EQ(m.Frame().find("NUVREL NEEDS"), m.Frame().find_first_not_of('\n') + 2) << m.Frame();
  EXPECT_GT(m.Frame().find_first_not_of('\n'), 0u) << "centred: blank lines above";
  EXPECT_EQ(m.Line(),
            "This version of NUVREL (dev) is too old for this board (needs x+20270101 or newer). Run: nuvrel update  "
            "(or: curl -fsSL " + std::string(settings::DownloadSite) + "/install | sh)");
  // A key without a meaning here gives back no command; each of the four that leave the screen
  // gives one.
  EXPECT_EQ(m.Update(term::KeyPressMsg{*term::ParseKeystroke("x")}), nullptr);
  for (const char* k : {"q", "esc", "enter", "ctrl+c"}) {
    EXPECT_NE(m.Update(term::KeyPressMsg{*term::ParseKeystroke(k)}), nullptr) << k;
  }
  term::View v = m.View();
  EXPECT_TRUE(v.altScreen);
  EXPECT_EQ(v.mouseMode, term::MouseMode::None);
  EXPECT_EQ(v.windowTitle, "");
}

}  // namespace
}  // namespace nuvrel::tui
