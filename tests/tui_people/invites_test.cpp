// The invite state, the one write that makes an invite, and INVITES, headless.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tui/core/keys.hpp"
#include "tui/core/stack.hpp"
#include "tui/people/invites.hpp"
#include "tui/people/profile.hpp"
#include "tui_kit/fake_api.hpp"
#include "tui_kit/runner.hpp"
#include "tui_people/fixture.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// A redeemer's name implies a redeemed invite; passing true with an empty name makes one whose
// redeemer the board does not tell. The redemption is dated 86,400,000 ms after creation, which is
// one day.
client::InviteInfo invite(int64_t id, int64_t created, std::string by = "", bool redeemed = false) {
  client::InviteInfo i;
  i.ID = id;
  i.CreatedAt = tuikit::TimeAt(created);
  i.Redeemed = redeemed || !by.empty();
  if (i.Redeemed) i.RedeemedAt = tuikit::TimeAt(created + 86'400'000);
  // Moved last, because Redeemed above still has to read the name.
  i.RedeemedBy = std::move(by);
  return i;
}

// Opens the screen by its go-to key and runs the resulting commands, so the list is loaded on
// return. Script the service before calling this. The cast to a reference throws if another screen
// is on top, which ends the test there.
invitesScreen& openInvites(peopleRig& r) {
  r.run->run(runGoto(r.m(), "v"));
  return dynamic_cast<invitesScreen&>(top(r.m()));
}

TEST(InviteState, RowsNewestFirstAndEqualTimesByTheHigherID) {
  auto rows =
      rowInvites({invite(1, tuikit::Day0), invite(3, tuikit::Day0), invite(2, tuikit::Day0 + 5, "Teo\x1b[31m")});
  // Invites 1 and 3 share a creation time and 2 is 5 ms later, so 2 leads and the tie puts 3
  // before 1.
  std::vector<int64_t> ids;
  for (const auto& r : rows) ids.push_back(r.ID);
  EXPECT_THAT(ids, ElementsAre(2, 3, 1));
  EXPECT_EQ(rows[0].ByKey, "Teo\x1b[31m") << "the key as sent";
  // The name meant for display must not carry the escape byte to the terminal, while the key has
  // to stay exact.
  EXPECT_EQ(rows[0].By.find('\x1b'), std::string::npos) << "the name cleaned";
}

TEST(InviteState, NegativeCountsShowZeroAndAFailedReloadKeepsWhatWasShown) {
  peopleRig r;
  r.api->list = {.Invites = {invite(1, tuikit::Day0)}, .Limit = -3, .Used = -1, .Remaining = -2};
  r.run->run(cmdInvites(r.m()));
  // A reference into the model, so the checks after the second load see the new state without
  // asking again.
  const inviteState& s = invites(r.m());
  EXPECT_TRUE(s.loaded);
  EXPECT_EQ(s.limit, 0);
  EXPECT_EQ(s.used, 0);
  EXPECT_EQ(s.left, 0);
  r.api->down = true;
  r.run->run(cmdInvites(r.m()));
  // A failed reload sets failed and offline beside loaded instead of clearing it, and the one row
  // stays on show.
  EXPECT_TRUE(s.loaded);
  EXPECT_TRUE(s.failed);
  EXPECT_TRUE(s.offline);
  EXPECT_EQ(s.rows.size(), 1u);
}

TEST(InviteState, TextsWithAndWithoutALimit) {
  struct tc {
    int64_t limit, left;
    std::string leftText, limitText, allowance;
  };
  // A limit of 0 stands for one that is not known: the texts then say "a few invites" and leave
  // out the "of 5" part.
  const tc cases[] = {
      {5, 2, "Invites \u00b7 2 left", "5 invites", "2 left of 5"},
      {0, 3, "Invites \u00b7 3 left", "a few invites", "3 left"},
  };
  for (const auto& c : cases) {
    peopleRig r;
    // Needs a new rig for each case, since the count is added to the label once a load has
    // succeeded.
    EXPECT_EQ(inviteLeftText(r.m()), "Invites") << "before the load";
    r.api->list = {.Invites = {}, .Limit = c.limit, .Remaining = c.left};
    invitesScreen& s = openInvites(r);
    EXPECT_EQ(inviteLeftText(r.m()), c.leftText);
    EXPECT_EQ(inviteLimitText(r.m()), c.limitText);
    const std::string view = tuikit::PlainText(s.view(drawCtx(r.m()), 60, 8));
    EXPECT_THAT(view, HasSubstr(c.allowance));
    EXPECT_THAT(view, HasSubstr("[ New invite ]"));
    EXPECT_THAT(tuikit::PlainText(s.detail(drawCtx(r.m()), 80, 4)), HasSubstr("may give out " + c.limitText + "."));
  }
}

TEST(InviteCode, OddBytesBecomeQuestionMarksAndTheCodeIsCutAt40Bytes) {
  // The replacement goes byte by byte: the underscore, the space and the escape each give one
  // mark, and the two-byte letter at the end gives two.
  EXPECT_EQ(inviteCodeText("ab-C9_x y\x1b\xc3\xa9"), "ab-C9?x?y???");
  EXPECT_EQ(inviteCodeText(std::string(41, 'k')), std::string(40, 'k'));
}

TEST(InviteMake, RefusedBeforeAskingWithoutTheScreenOrWhenUsedUp) {
  peopleRig r;
  EXPECT_FALSE(newInviteCmd(r.m())) << "no screen";
  // With a known limit the status names the number, without one it stays general. The screen
  // itself uses the general sentence in both cases.
  for (int64_t limit : {4, 0}) {
    peopleRig u;
    u.api->list = {.Invites = {}, .Limit = limit, .Used = 4, .Remaining = 0};
    invitesScreen& s = openInvites(u);
    // An empty command means that no request goes out; the reason is left in the status line.
    EXPECT_FALSE(newInviteCmd(u.m()));
    EXPECT_EQ(u.status(), limit > 0 ? "You have used all 4 of your invites." : "You have used all of your invites.");
    EXPECT_THAT(tuikit::PlainText(s.view(drawCtx(u.m()), 60, 6)), HasSubstr("You have used all of your invites."));
    EXPECT_FALSE(s.button(u.m(), 60));
  }
  peopleRig b;
  b.api->list = {.Invites = {}, .Limit = 4, .Remaining = 4};
  // Four invites are left, so the busy flag is the only thing that can refuse here.
  openInvites(b).busy = true;
  EXPECT_FALSE(newInviteCmd(b.m())) << "one at a time";
}

TEST(InviteMake, TheBoardsInviteLimitRefusal) {
  // The screen believes two invites are left when the board refuses, so its counts are out of
  // date. The refusal sets left to 0 and raises used to the limit, from 1 to 3; with no known
  // limit used stays at 1.
  for (int64_t limit : {3, 0}) {
    peopleRig r;
    r.api->list = {.Invites = {}, .Limit = limit, .Used = 1, .Remaining = 2};
    openInvites(r);
    r.api->down = true;  // the reload fails: the counts stay as the refusal set them
    r.api->makeErr = tuikit::Refusal(403, "invite_limit", "refused");
    // Taken after opening, which loads the list itself, so the check below sees just the one
    // reload caused by the refusal.
    const int loads = r.api->count("Invites");
    r.key("n");
    const inviteState& s = invites(r.m());
    EXPECT_EQ(s.left, 0);
    EXPECT_EQ(s.used, limit > 0 ? limit : 1);
    EXPECT_EQ(r.status(), limit > 0 ? "You have used all 3 of your invites." : "You have used all of your invites.");
    EXPECT_EQ(r.api->count("Invites"), loads + 1) << "reloaded";
  }
}

TEST(InviteMake, ANewCodeShowsOnceAndCopies) {
  Deps d;
  d.TermProgram = "iTerm.app";  // honours OSC 52
  peopleRig r(d);
  r.api->list = {.Invites = {invite(1, tuikit::Day0)}, .Used = 1, .Remaining = 2};
  invitesScreen& s = openInvites(r);
  // No code has been made yet, so the key explains that instead of copying.
  r.key("c");
  EXPECT_EQ(r.status(), "There is no new code to copy. A code is shown once, when you make it.");
  r.api->made = {.ID = 9, .Code = "JOIN-abc-123", .CreatedAt = tuikit::TimeAt(tuikit::Day0 + 10), .Remaining = 1};
  // The reload after making the invite reads this list, so it has to contain the new one as well.
  // Its later creation time puts it in front.
  r.api->list.Invites.push_back(invite(9, tuikit::Day0 + 10));
  r.key("n");
  EXPECT_EQ(s.code, "JOIN-abc-123");
  const inviteState& st = invites(r.m());
  EXPECT_EQ(st.rows.front().ID, 9);
  // Making the invite counts used up from 1 to 2, and the reload then sets it back to the 1 that
  // the service still reports.
  EXPECT_EQ(st.used, 1) << "the reload corrects the counts";
  const std::string view = tuikit::PlainText(s.view(drawCtx(r.m()), 60, 14));
  // The code has 12 characters and a space on each side, so the inside is 14 cells wide, exactly
  // the room that the title with its two dashes needs.
  EXPECT_THAT(view, HasSubstr("\u256d\u2500 New invite \u2500\u256e")) << "12 cells: the titled top";
  EXPECT_THAT(view, HasSubstr("\u2502 JOIN-abc-123 \u2502"));
  EXPECT_THAT(view, HasSubstr("This code will not be shown again."));
  EXPECT_THAT(s.hints(drawCtx(r.m())), ::testing::Contains("c copy code"));
  r.key("c");
  EXPECT_EQ(r.status(), "Copied the code. It is shown above too.");

  // Going to the screen again drops the code, and the copy hint goes with it.
  r.run->run(runGoto(r.m(), "v"));
  EXPECT_TRUE(s.code.empty()) << "opened again";
  EXPECT_THAT(s.hints(drawCtx(r.m())), Not(::testing::Contains("c copy code")));
}

TEST(InviteMake, AnUnknownLimitBecomesUsedPlusLeft) {
  peopleRig r;
  r.api->list = {.Invites = {}, .Remaining = 1};
  invitesScreen& s = openInvites(r);
  r.api->down = true;  // the reload fails: the counts stay as the answer set them
  r.api->made = {.ID = 4, .Code = "abc", .CreatedAt = tuikit::TimeAt(tuikit::Day0), .Remaining = 2};
  r.run->run(newInviteCmd(r.m()));
  const inviteState& st = invites(r.m());
  EXPECT_TRUE(st.loaded);
  EXPECT_EQ(st.used, 1);
  EXPECT_EQ(st.left, 2);
  // The limit was not known, so it is worked out from the answer: used rises from 0 to 1, the
  // answer says 2 are left, and together they make 3.
  EXPECT_EQ(st.limit, 3);
  EXPECT_FALSE(s.busy);
}

TEST(InviteCopy, TheAnswerFollowsTheTerminal) {
  peopleRig r;
  openInvites(r).code = "abc";
  r.m().w = 200;
  // Fed rather than sent, so the resulting command stays in the pending list, where the check
  // below can find it.
  r.run->feed(term::KeyPressMsg{keyFor("c")});
  EXPECT_EQ(r.status(), "Copied if your terminal allows it; otherwise select it (hold Shift (Option in iTerm2, Fn in "
                        "Terminal.app) while you drag).");
  EXPECT_FALSE(r.run->pending().empty()) << "the clipboard sequence is sent anyway";
}

TEST(InviteBox, PlainTopUnder12CellsAndOneRowWhenNarrow) {
  peopleRig r;
  invitesScreen& s = openInvites(r);
  // One character less than the title needs: 11 plus two spaces give 13 dashes, and the top is
  // drawn plain.
  s.code = std::string(11, 'a');
  auto box = s.codeBox(r.m(), 40);
  ASSERT_EQ(box.size(), 3u);
  EXPECT_THAT(stripEscapes(box[0]), HasSubstr("\u256d" + std::string() + [] {
                std::string s;
                for (int i = 0; i < 13; ++i) s += "\u2500";
                return s;
              }() + "\u256e"));
  s.code = "abcdef";
  // A box round six characters takes 10 cells with its spaces and borders. At 9 the code is drawn
  // alone on one row, with a space in front and padding up to the full width.
  box = s.codeBox(r.m(), 9);
  ASSERT_EQ(box.size(), 1u);
  EXPECT_EQ(stripEscapes(box[0]), " abcdef  ");
  box = s.codeBox(r.m(), 4);
  // Four cells hold the leading space and the first three characters; the rest of the code is cut.
  EXPECT_EQ(stripEscapes(box[0]), " abc");
}

TEST(InviteRows, EnterAndTheProfileTargetPerRow) {
  peopleRig r;
  r.api->list = {
      .Invites = {invite(1, tuikit::Day0 + 2), invite(2, tuikit::Day0 + 1, "teo"), invite(3, tuikit::Day0, "", true)},
      .Limit = 5,
      .Remaining = 2};
  invitesScreen& s = openInvites(r);
  struct tc {
    std::string target;
    // Empty where enter opens the redeemer's profile; otherwise the status that explains why there
    // is none to open.
    std::string says;
    std::string detail;
  };
  // The invites were created in falling order of time, so row i on the screen belongs to case i.
  // Redemption dates are one day after Day0, hence the 15th.
  const tc cases[] = {
      {"", "This invite has not been used yet.", "Made on 2023-11-14 and not used yet."},
      {"teo", "", "Redeemed by teo on 2023-11-15. Press enter to see their profile."},
      {"", "This invite was used, but the board does not say by whom.", "Redeemed by someone on 2023-11-15."},
  };
  for (int i = 0; i < 3; ++i) {
    const tc& c = cases[i];
    s.cursor = i;
    // Cleared so that the message of the row before cannot satisfy the check for this one.
    r.m().status = {};
    EXPECT_EQ(profileTarget(r.m()).first, c.target) << i;
    EXPECT_THAT(tuikit::PlainText(s.detail(drawCtx(r.m()), 200, 6)), HasSubstr(c.detail)) << i;
    const std::string enter = tuikit::PlainText(s.detail(drawCtx(r.m()), 200, 6));
    // The detail may offer enter only on a row where it leads to a profile.
    if (c.target.empty()) {
      EXPECT_THAT(enter, Not(HasSubstr("Press enter"))) << i;
    }
    r.key("enter");
    if (c.says.empty()) {
      ASSERT_TRUE(std::dynamic_pointer_cast<profileOverlay>(r.m().overlay.share())) << i;
      EXPECT_EQ(std::dynamic_pointer_cast<profileOverlay>(r.m().overlay.share())->key, "teo");
      // The profile has to be closed before the next row, which expects its key to reach the list
      // and no overlay to be open.
      r.m().overlay.reset();
    } else {
      EXPECT_EQ(r.status(), c.says) << i;
      EXPECT_FALSE(r.m().overlay) << i;
    }
  }
  // The loop left the cursor on the third row, which is why the narrow view below expects the ">"
  // in front of that one.
  const std::string view = tuikit::PlainText(s.view(drawCtx(r.m()), 60, 10));
  EXPECT_THAT(view, ::testing::ContainsRegex("Not redeemed +created 2023-11-14"));
  EXPECT_THAT(view, ::testing::ContainsRegex("Redeemed by teo +on 2023-11-15"));
  // Too narrow for the words: the date alone.
  EXPECT_THAT(tuikit::PlainText(s.view(drawCtx(r.m()), 33, 10)),
              ::testing::ContainsRegex("> Redeemed by someone +2023-11-15"));
}

}  // namespace
}  // namespace nuvrel::tui::testing

namespace nuvrel::tui::testing {
namespace {

// The rows keep the list's columns: the dates start at one cell, the words before them right-aligned;
// where a row's text lacks room the words give way whole, then the dates, and only then is a name cut.
TEST(InviteRows, TheRowsKeepTheListsColumns) {
  peopleRig r;
  r.api->list = {.Invites = {invite(1, tuikit::Day0 + 2), invite(2, tuikit::Day0 + 1, "a-long-redeemer")},
                 .Limit = 5,
                 .Remaining = 3};
  invitesScreen& s = openInvites(r);
  struct Case {
    int w;
    std::string first, second;
  };
  // Dates end at the right edge, so they start at cell 40 for width 50 and at 34 for width 44.
  // There "created " would begin at cell 26, but the longer row's text runs to 29, so both rows
  // lose their words. At 30 a date would begin at 20 and is dropped as well. At 24 the name itself
  // is cut to nine characters and an ellipsis.
  for (const Case& c : std::vector<Case>{
           {50, "> Not redeemed                  created 2023-11-14", "  Redeemed by a-long-redeemer        on 2023-11-15"},
           {44, "> Not redeemed                    2023-11-14", "  Redeemed by a-long-redeemer     2023-11-15"},
           {30, "> Not redeemed", "  Redeemed by a-long-redeemer"},
           {24, "> Not redeemed", "  Redeemed by a-long-re\u2026"}}) {
    SCOPED_TRACE(c.w);
    // The screen is told the new size before each drawing, as the same screen is used for all
    // widths.
    s.sync(r.m(), c.w, 10);
    std::vector<std::string> got;
    for (std::string l : tuikit::PlainLines(s.view(drawCtx(r.m()), c.w, 10))) {
      // Strips the padding on the right so the expected rows can be written without it. On a blank
      // line find_last_not_of gives npos, and adding 1 wraps to 0, which empties the line.
      l.erase(l.find_last_not_of(' ') + 1);
      // Leaving off the first letter matches both "Not redeemed" and "Redeemed by", and the other
      // lines of the screen are skipped.
      if (l.find("edeemed") != std::string::npos) got.push_back(l);
    }
    EXPECT_THAT(got, ElementsAre(c.first, c.second));
  }
}

}  // namespace
}  // namespace nuvrel::tui::testing
