// The follow store, its answers and writes, and the FOLLOWING and WHO screens, headless.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "tui/core/bindings.hpp"
#include "tui/core/keys.hpp"
#include "tui/core/msgs.hpp"
#include "tui/core/rail.hpp"
#include "tui/core/refresh.hpp"
#include "tui/people/follow.hpp"
#include "tui/people/people_lists.hpp"
#include "tui_core/fixture.hpp"
#include "tui_kit/fake_api.hpp"
#include "tui_kit/runner.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// The time is in milliseconds, and a since of 0 stands for a date that is not known. The default,
// Day0, is drawn as 2023-11-14 in the screen tests below.
client::Followed followed(std::string handle, bool agent = false, int64_t since = tuikit::Day0) {
  client::Followed f;
  f.Handle = std::move(handle);
  f.IsAgent = agent;
  f.Since = client::Time(std::chrono::milliseconds(since));
  return f;
}

// Follows, unfollows and lists them; `refuse` turns writes down, `down` makes the board unreachable.
struct followBoard : tuikit::FakeAPI {
  // What Following answers with. Follow and Unfollow do not touch it, so a test that wants a
  // reload to show a change has to set it.
  std::vector<client::Followed> list;
  bool down = false;
  bool refuse = false;
  Result<client::BoardInfo> Board(const Context&) override {
    note("Board");
    if (down) return std::unexpected(tuikit::Unreachable("Board"));
    return client::BoardInfo{};
  }
  Result<std::vector<client::Followed>> Following(const Context&) override {
    note("Following");
    if (down) return std::unexpected(tuikit::Unreachable("Following"));
    return list;
  }
  Status Follow(const Context&, std::string_view h) override { return write("Follow " + std::string(h)); }
  Status Unfollow(const Context&, std::string_view h) override { return write("Unfollow " + std::string(h)); }
  // The call is noted before the flags are looked at, so a write that fails still shows in
  // writes(). With both flags set, the board counts as unreachable.
  Status write(const std::string& op) {
    note(op);
    if (down) return std::unexpected(tuikit::Unreachable(op));
    if (refuse) return std::unexpected(tuikit::NotServed(op));
    return {};
  }
  std::vector<std::string> writes() const {
    auto c = calls();
    // The blank after each word matters: without it the prefix "Follow" would also match the
    // "Following" reads.
    std::erase_if(c, [](const std::string& s) { return !s.starts_with("Follow ") && !s.starts_with("Unfollow "); });
    return c;
  }
};

// Holds the board beside the rig that uses it, so a test can change the answers and read the calls
// while the model runs on the same object.
struct followRig {
  explicit followRig(std::string handle = "mira") : board(std::make_shared<followBoard>()) {
    Deps d;
    d.Handle = std::move(handle);
    r = std::make_unique<rig>(std::move(d), board);
  }
  Model& m() { return r->m(); }
  void run(term::Cmd c) { r->run->run(std::move(c)); }
  // Goes through the real refresh, not straight into the store. Loading an empty list is therefore
  // not the same as loading nothing: it ends the "Still loading" state in which toggleFollow
  // refuses to act.
  void load(std::vector<client::Followed> list) {
    board->list = std::move(list);
    run(refreshFollowing(m()));
  }
  std::vector<std::string> keys() {
    std::vector<std::string> out;
    for (const auto& row : follows(m()).rows) out.push_back(row.Key);
    return out;
  }
  std::shared_ptr<followBoard> board;
  std::unique_ptr<rig> r;
};

// ---- the store ----

TEST(FollowStore, KeysThatDifferInCaseOrBlanksAreOneEntry) {
  followState f;
  // The key is installed with its blanks and capital, as a service might send it, while set is
  // expected to hold the plain form "alice".
  f.install({{.Handle = "alice", .Key = " Alice "}});
  f.setFollow("alice", "alice", false, true, 5);
  EXPECT_EQ(f.rows.size(), 1u) << "already followed under another form";
  EXPECT_THAT(f.set, ElementsAre("alice"));
  // The false in fourth place removes the entry. "ALICE" has to find the row that was installed as
  // " Alice ", and both rows and set must lose it, or they would disagree about who is followed.
  f.setFollow("ALICE", "alice", false, false, 0);
  EXPECT_TRUE(f.rows.empty());
  EXPECT_TRUE(f.set.empty());
}

TEST(FollowStore, EitherFormOfAFollowedKeySendsAnUnfollow) {
  for (const char* key : {" Alice ", "alice"}) {
    followRig r;
    // The store gets the form that the key is not in, so the match depends on both being
    // normalised. The std::string makes this a comparison of text instead of pointers.
    r.load({followed(key == std::string("alice") ? " Alice " : "alice")});
    r.run(toggleFollow(r.m(), key));
    // The write carries the key just as the caller passed it, blanks included, and not the form
    // held in the store.
    EXPECT_THAT(r.board->writes(), ElementsAre("Unfollow " + std::string(key))) << key;
    EXPECT_THAT(r.m().status.text, ::testing::StartsWith("No longer following ")) << key;
  }
}

TEST(FollowStore, TwoQuickPressesFollowThenUnfollowEachChangingTheStoreAtOnce) {
  followRig r;
  r.load({});
  // The command is kept and not yet run, so the store can only have changed inside toggleFollow
  // itself. That is what lets the second press see "bo" as followed and turn into an unfollow
  // before any answer arrives.
  term::Cmd first = toggleFollow(r.m(), "bo");
  EXPECT_TRUE(isFollowing(r.m(), "bo"));
  term::Cmd second = toggleFollow(r.m(), "bo");
  EXPECT_FALSE(isFollowing(r.m(), "bo"));
  r.run(std::move(first));
  r.run(std::move(second));
  EXPECT_THAT(r.board->writes(), ElementsAre("Follow bo", "Unfollow bo"));
}

TEST(FollowStore, AFailedUnfollowPutsTheRowBackBareAndReloads) {
  followRig r;
  r.load({followed("bo", true), followed("cy")});
  r.board->refuse = true;
  // This command is never run; the failure is handed to onFollowDone by hand below, which keeps
  // the repair of the store apart from the reload that follows it.
  term::Cmd write = toggleFollow(r.m(), "bo");
  EXPECT_THAT(r.keys(), ElementsAre("cy"));
  followDoneMsg done{.key = "bo", .shown = "bo", .want = false, .err = tuikit::NotServed("Unfollow")};
  term::Cmd reload = onFollowDone(r.m(), done);
  // The row returns at the end, not in its old place before "cy". The done message carries no
  // badge or date, so neither can be restored until the reload.
  ASSERT_THAT(r.keys(), ElementsAre("cy", "bo"));
  EXPECT_FALSE(follows(r.m()).rows.back().Bot);
  EXPECT_EQ(follows(r.m()).rows.back().Since, 0);
  EXPECT_THAT(r.m().status.text, HasSubstr("unfollow bo"));
  r.run(std::move(reload));
  // The board's own list never changed, so the reload brings back its order as well, with "bo" in
  // front.
  EXPECT_TRUE(follows(r.m()).rows.front().Bot) << "the reload brings the badge back";
}

TEST(FollowStore, ASavedCopyAfterTheFreshListIsIgnoredAndAFreshOneAlwaysReplaces) {
  followRig r;
  // fresh is left at its default here, which marks the answer as a saved copy.
  r.run(onFollowing(r.m(), {.e = {.Value = {followed("saved")}}}));
  EXPECT_THAT(r.keys(), ElementsAre("saved")) << "a saved copy shows until the fresh list";
  r.run(onFollowing(r.m(), {.e = {.Value = {followed("fresh")}}, .fresh = true}));
  r.run(onFollowing(r.m(), {.e = {.Value = {followed("late")}}}));
  EXPECT_THAT(r.keys(), ElementsAre("fresh"));
  // A failure counts against the store only when there is nothing to show; here the rows stay and
  // failed remains false.
  r.run(onFollowing(r.m(), {.err = tuikit::Unreachable("Following"), .fresh = true}));
  EXPECT_THAT(r.keys(), ElementsAre("fresh")) << "a failed reload leaves the list";
  EXPECT_FALSE(follows(r.m()).failed);
}

TEST(FollowStore, TheStartUpLoadAndAResyncBothFetchTheList) {
  followRig r;
  r.board->list = {followed("bo")};
  r.run(cmdFollowing(r.m()));
  // The list holds "bo", so asking for "BO" also checks that the lookup ignores case.
  EXPECT_TRUE(isFollowing(r.m(), "BO"));
  r.board->list = {followed("cy")};
  // The board's list is swapped first. Losing "bo" and gaining "cy" shows that the resync fetched
  // again and replaced the list instead of adding to it.
  r.run(refreshVisible(r.m(), true));
  EXPECT_FALSE(isFollowing(r.m(), "bo"));
  EXPECT_TRUE(isFollowing(r.m(), "cy"));
}

TEST(FollowStore, WhatIsRefusedSendsNothingAndChangesNothing) {
  struct tc {
    const char* name;
    bool loaded;
    bool offlineAndDown;
    std::string key;
    std::string status;
  };
  const tc cases[] = {
      {"nobody selected", true, false, "", "There is nobody selected to follow."},
      {"before the store loads", false, false, "bo", "Still loading who you follow. Try again in a moment."},
      {"offline with the board down", true, true, "bo", "You are offline; following is not available."},
  };
  for (const auto& c : cases) {
    followRig r;
    // Skipping the load is what puts the store in its "still loading" state; load({}) would
    // already end it.
    if (c.loaded) r.load({});
    // Has to come after the load, which needs a board that answers. Otherwise the store would
    // never be loaded and the press would be refused for the wrong reason.
    if (c.offlineAndDown) {
      r.m().offline = true;
      r.board->down = true;
    }
    r.run(toggleFollow(r.m(), c.key));
    EXPECT_EQ(r.m().status.text, c.status) << c.name;
    EXPECT_TRUE(r.board->writes().empty()) << c.name;
    // Refusals must also leave the store alone, because toggleFollow otherwise changes it before
    // the write is sent.
    EXPECT_TRUE(follows(r.m()).rows.empty()) << c.name;
    if (!c.loaded) { EXPECT_THAT(r.board->calls(), ::testing::Contains("Following")) << "reloads: " << c.name; }
  }
}

TEST(FollowStore, IsMeTrimsTheHandleButNotTheText) {
  // The blanks around the member's own handle are ignored, but blanks in the text compared with it
  // are not; case is ignored on both sides.
  followRig r(" Bob ");
  EXPECT_TRUE(isMe(r.m(), "BOB"));
  EXPECT_TRUE(isMe(r.m(), "bob"));
  EXPECT_FALSE(isMe(r.m(), " bob "));
  EXPECT_FALSE(isMe(r.m(), "bobby"));
  // A handle of blanks trims to nothing, and it must not then match an empty name, or a row
  // without a handle would count as the member.
  followRig blank("  ");
  EXPECT_FALSE(isMe(blank.m(), ""));
}

// ---- the screens ----

TEST(FollowingView, DatesOnlyFromWidth40AndTheEmptyList) {
  followRig r;
  followingScreen s;
  // Nothing has been loaded yet, so the view has to say that it is loading and not that the list
  // is empty.
  s.sync(r.m(), 40, 6);
  EXPECT_THAT(tuikit::StrippedLines(s.view(drawCtx(r.m()), 40, 3)),
              ElementsAre(HasSubstr("Following"), HasSubstr("Loading"), ""));
  r.load({});
  auto empty = tuikit::StrippedLines(s.view(drawCtx(r.m()), 40, 4));
  // Trailing blanks are cut so that the title can be compared exactly; a substring match would
  // also accept a longer number after the 0.
  EXPECT_EQ(empty[0].substr(0, empty[0].find_last_not_of(' ') + 1), "Following \u00b7 0");
  EXPECT_THAT(empty[1], HasSubstr("You are not following anyone."));
  EXPECT_THAT(empty[2], HasSubstr("Follow people with f on a post or a"));
  EXPECT_THAT(empty[3], HasSubstr("profile.")) << "word-wrapped";

  r.load({followed("bo", true), followed("cy", false, 0)});
  // One width on each side of the limit. The comparison below sets two booleans against each
  // other, so the date must be present at 40 and absent at 39.
  for (int w : {39, 40}) {
    s.sync(r.m(), w, 6);
    auto ls = tuikit::StrippedLines(s.view(drawCtx(r.m()), w, 6));
    ASSERT_EQ(ls.size(), 6u);
    EXPECT_THAT(ls[0], HasSubstr("Following \u00b7 2"));
    EXPECT_THAT(ls[1], HasSubstr(">bo [AGENT]"));
    EXPECT_EQ(ls[1].find("since 2023-11-14") != std::string::npos, w >= 40) << w;
    EXPECT_THAT(ls[2], ::testing::Not(HasSubstr("since"))) << "no date known";
  }
}

TEST(WhoView, CountsOnlyFromWidth36AndTheMarks) {
  followRig r("mira");
  r.load({followed("bo")});
  whoScreen s;
  EXPECT_THAT(tuikit::StrippedLines(s.view(drawCtx(r.m()), 40, 2)),
              ElementsAre(HasSubstr("Who is on"), HasSubstr("Loading")));
  client::PresenceList on;
  // Set higher than the two users listed, so the title can only be right if it shows Count and not
  // the number of rows.
  on.Count = 7;
  on.Users = {{.Handle = "mira", .FollowerCount = 1}, {.Handle = "bo", .FollowerCount = 3}};
  r.r->run->send(presenceMsg{.list = on});
  // Room is not what decides here: " bo following" and "3 followers" take 13 and 11 columns and
  // would fit in 35. The counts go because of the fixed limit at 36.
  for (int w : {35, 36}) {
    s.sync(r.m(), w, 5);
    auto ls = tuikit::StrippedLines(s.view(drawCtx(r.m()), w, 5));
    EXPECT_THAT(ls[0], HasSubstr("Who is on \u00b7 7")) << "the service's count";
    EXPECT_THAT(ls[1], HasSubstr(">mira (you)"));
    EXPECT_THAT(ls[2], HasSubstr(" bo following"));
    EXPECT_EQ(ls[1].find("1 follower") != std::string::npos, w >= 36) << w;
    EXPECT_EQ(ls[2].find("3 followers") != std::string::npos, w >= 36) << w;
  }
  r.r->run->send(presenceMsg{.err = tuikit::Unreachable("Presence")});
  EXPECT_EQ(r.m().presence->rows.size(), 2u) << "a failed refresh keeps the list";
  r.r->run->send(presenceMsg{.list = {.Count = 0}});
  EXPECT_THAT(tuikit::StrippedLines(s.view(drawCtx(r.m()), 40, 2)),
              ElementsAre(HasSubstr("Who is on \u00b7 0"), HasSubstr("Nobody else is on.")));
}

// The rows of WHO or FOLLOWING at width w, the title line first, blank lines left out.
template <class Screen>
std::vector<std::string> personRows(Screen& s, Model& m, int w) {
  // The screen takes its rows from the model in sync, at the size it is drawn in, so this comes
  // before view. Of the 8 lines the title takes one.
  s.sync(m, w, 8);
  std::vector<std::string> out;
  for (std::string l : tuikit::StrippedLines(s.view(drawCtx(m), w, 8))) {
    // On a line of blanks find_last_not_of gives npos, and npos + 1 wraps round to 0, so the whole
    // line is erased and then left out as empty.
    l.erase(l.find_last_not_of(' ') + 1);
    if (!l.empty()) out.push_back(l);
  }
  return out;
}

// A mark is whole or gone, and the follower counts stand right-aligned in one column while every name
// has room for its badge and marks beside them: an agent followed, at the width of the list beside the
// reader at 100 columns, keeps " following" whole and the counts give way.
TEST(WhoView, MarksAreWholeOrGoneAndTheCountsKeepOneColumn) {
  followRig r("mira");
  r.load({followed("teo"), followed("helper-bot", true)});
  client::PresenceList on;
  on.Count = 3;
  on.Users = {{.Handle = "mira"},
              {.Handle = "teo", .FollowerCount = 1},
              {.Handle = "helper-bot", .IsBot = true, .FollowerCount = 12}};
  r.r->run->send(presenceMsg{.list = on});
  whoScreen s;
  struct Case {
    int w;
    std::vector<std::string> want;
  };
  // The widest row sets the limits. " helper-bot [AGENT] following" takes 29 columns, and a blank
  // and "12 followers" bring it to 42; at 41 the counts go from all rows, even those with room.
  // Marks go row by row: at 24 only the agent loses " following". At 14 the name is cut to "help…"
  // so that the badge stays whole: 1 + 5 + 1 + 7 = 14.
  for (const Case& c : std::vector<Case>{
           {42,
            {"Who is on \u00b7 3", ">mira (you)                    0 followers", " teo following                  1 follower",
             " helper-bot [AGENT] following 12 followers"}},
           {41, {"Who is on \u00b7 3", ">mira (you)", " teo following", " helper-bot [AGENT] following"}},
           {24, {"Who is on \u00b7 3", ">mira (you)", " teo following", " helper-bot [AGENT]"}},
           {14, {"Who is on \u00b7 3", ">mira (you)", " teo following", " help\u2026 [AGENT]"}}}) {
    SCOPED_TRACE(c.w);
    EXPECT_THAT(personRows(s, r.m(), c.w), ElementsAreArray(c.want));
  }
}

// A date is whole or gone, in one column, while every name has room for its badges beside it.
TEST(FollowingView, TheDatesKeepOneColumnBesideTheWidestName) {
  followRig r;
  r.load({followed("bo", true), followed("a-rather-long-name", false), followed("cy", false, 0)});
  followingScreen s;
  struct Case {
    int w;
    std::vector<std::string> want;
  };
  // At 40 the 16 columns of "since 2023-11-14" start after column 24 in both dated rows, and "cy"
  // has no date to show. At 35 the longest name (19 with its marker), a blank and the date would
  // need 36. At 13 that name is cut to 11 letters and an ellipsis, while "bo" and its badge still
  // fit in 11.
  for (const Case& c : std::vector<Case>{
           {40,
            {"Following \u00b7 3", ">bo [AGENT]             since 2023-11-14", " a-rather-long-name     since 2023-11-14",
             " cy"}},
           {35, {"Following \u00b7 3", ">bo [AGENT]", " a-rather-long-name", " cy"}},
           {13, {"Following \u00b7 3", ">bo [AGENT]", " a-rather-lo\u2026", " cy"}}}) {
    SCOPED_TRACE(c.w);
    EXPECT_THAT(personRows(s, r.m(), c.w), ElementsAreArray(c.want));
  }
}

TEST(WhoKeys, EnterAndFOnTheMemberSaySoAndFTogglesTheSelectedPerson) {
  followRig r("mira");
  r.load({});
  client::PresenceList on;
  // "Mira" differs in case from the rig's handle, so the refusals below depend on a match that
  // ignores case. "bo" is marked as an agent by Class and not by IsBot, and must still get the
  // badge.
  on.Users = {{.Handle = "Mira"}, {.Handle = "bo", .Class = "AGENT"}};
  r.r->run->send(presenceMsg{.list = on});
  r.run(runGoto(r.m(), "w"));
  // Takes the very screen that the goto opened. at and the cast to a reference both throw if it is
  // missing or of another type, which ends the test there.
  auto& s = dynamic_cast<whoScreen&>(*r.m().gotoScr.at("w"));
  // The first row, the member, is selected. An empty command together with no overlay shows that
  // nothing was started.
  EXPECT_FALSE(s.key(r.m(), keyOpen, {}));
  EXPECT_EQ(r.m().status.text, "You cannot write to yourself.");
  EXPECT_FALSE(r.m().overlay);
  r.run(s.key(r.m(), keyFollow, {}));
  EXPECT_EQ(r.m().status.text, "You cannot follow yourself.");
  EXPECT_FALSE(isFollowing(r.m(), "mira"));
  EXPECT_THAT(r.board->writes(), ::testing::IsEmpty()) << "refused on the spot";
  // Moves the selection from the member to "bo"; the same two keys are now expected to act.
  s.key(r.m(), keyDown, {});
  term::Cmd write = s.key(r.m(), keyFollow, {});
  // Checked before the command runs: the store changes on the key press, while the write and the
  // status line come only with r.run.
  ASSERT_TRUE(isFollowing(r.m(), "bo"));
  EXPECT_TRUE(follows(r.m()).rows.back().Bot) << "the agent flag comes from the Who list";
  r.run(std::move(write));
  EXPECT_THAT(r.board->writes(), ElementsAre("Follow bo"));
  EXPECT_EQ(r.m().status.text, "Following bo.");
  r.run(s.key(r.m(), keyOpen, {}));
  EXPECT_TRUE(r.m().overlay) << "enter writes to anyone else";
}

}  // namespace
}  // namespace nuvrel::tui::testing
