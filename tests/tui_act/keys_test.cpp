// The reader's acting keys: the hide question on the footer, the refusals, the edit window, boosts
// shown at once and undone on a refusal, and the footer hints in their order.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tui/core/view.hpp"
#include "tui/moderation/state.hpp"
#include "tui_act/fixture.hpp"

namespace nuvrel::tui::testing {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// Presses the reader's acting keys on a fresh actRig and reads back what they left: the footer
// question, the status line, the calls the API recorded and the flags on the posts or the head.
// Except for the conversation test, a rig opens a thread built from postBy rows before its keys
// are pressed. The author mira stands for the member, so other authors give the refusals. The
// boost test feeds its key and settles later, to see the state between the press and the answer.
Error refused(int status, std::string code, std::string message) {
  auto e = std::make_shared<client::APIError>();
  e->Status = status;
  e->Code = std::move(code);
  e->Message = std::move(message);
  return Error(e);
}

TEST(HideQuestion, AsksOnTheFooterAndOnlyALowerCaseYHides) {
  // Anything but a lower-case y closes the question without a call, so neither enter nor space can
  // hide a post by accident.
  for (auto [answer, hides] : std::vector<std::pair<std::string, bool>>{
           {"Y", false}, {"enter", false}, {"space", false}, {"n", false}, {"y", true}}) {
    actRig r;
    // The author is spelled Mira here and mira elsewhere, and both count as the member's own:
    // ownership ignores case.
    r.open(threadOf({postBy(1, "teo"), postBy(3, "Mira")}));
    r.key("j");
    r.key("D");
    auto line = footerLine(r.m());
    ASSERT_TRUE(line) << answer;
    EXPECT_EQ(line->text, "Hide your post #3 (kept by NUVREL; may be licensed)? y/n");
    EXPECT_EQ(line->style, modelTheme(r.m()).Warning);
    EXPECT_THAT(r.run->text(), HasSubstr("Hide your post #3"));

    r.key(answer);
    EXPECT_FALSE(r.reader().confirm) << answer;
    // The call count and the Deleted mark must agree: one DeletePost and a marked post for y,
    // neither for the rest.
    EXPECT_EQ(r.calls("DeletePost"), hides ? 1 : 0) << answer;
    EXPECT_EQ(r.reader().posts[1].Deleted, hides) << answer;
    EXPECT_THAT(r.run->text(), Not(HasSubstr("Hide your post"))) << answer;
  }
}

TEST(HideQuestion, WaitsUnderAnOverlayAndShowsOnlyWhileTheReaderHasTheKeys) {
  actRig r;
  r.open(threadOf({postBy(3, "mira")}));
  r.key("D");
  // The question stays open through these changes and is merely not shown. Once the focus is back
  // and pendingG is cleared, the same question returns without a second D.
  r.m().focus = paneList;
  EXPECT_EQ(readerQuestion(r.m()), "");
  r.m().focus = paneReader;
  r.m().pendingG = true;
  EXPECT_EQ(readerQuestion(r.m()), "");
  r.m().pendingG = false;
  EXPECT_NE(readerQuestion(r.m()), "");
}

TEST(HideQuestion, Refusals) {
  client::Post deleted = postBy(4, "mira");
  deleted.Deleted = true;
  // The muted post has no author, yet it gets the "already gone" answer, not the one about
  // ownership. So the check for a gone post has to come before the check of the author.
  client::Post muted = postBy(5, "");
  muted.Muted = "user";
  struct row {
    client::Post p;
    std::string want;
  };
  for (const auto& c : std::vector<row>{{postBy(2, "teo"), "You can only hide your own posts."},
                                        {deleted, "This post is already gone."},
                                        {hiddenPost(6, true), "This post is already gone."},
                                        {muted, "This post is already gone."}}) {
    actRig r;
    r.open(threadOf({c.p}));
    r.key("D");
    EXPECT_EQ(r.status(), c.want) << c.p.ID;
    EXPECT_FALSE(r.reader().confirm);
  }
}

TEST(EditKey, TheBoardsEditWindow) {
  struct row {
    std::chrono::seconds window;
    std::chrono::seconds age;
    bool opens;
  };
  // A window of 0 sets no limit, so a post 400 days old still opens. With 900s the edge belongs to
  // the window: an age of 900s opens the dock and 901s is refused.
  for (const auto& c : std::vector<row>{{0s, 86400s * 400, true}, {900s, 900s, true}, {900s, 901s, false}}) {
    actRig r;
    r.m().editWindow = c.window;
    client::Post p = postBy(3, "mira");
    // Counted back from the rig's clock, which lets the rows sit one second apart at the edge.
    p.CreatedAt = std::chrono::time_point_cast<std::chrono::milliseconds>(r.clock->now() - c.age);
    r.open(threadOf({p}));
    r.key("e");
    EXPECT_EQ(r.reader().dock != nullptr, c.opens) << c.window.count() << " " << c.age.count();
    if (!c.opens) { EXPECT_EQ(r.status(), "The edit window for this post has closed."); }
  }
}

TEST(Hints, ThreadOrderWithTheMembersOwnPost) {
  actRig r;
  r.open(threadOf({postBy(3, "mira")}));
  // The whole list is compared, so an extra hint fails as well as a wrong order. A report hint
  // would be wrong here, as the post is the member's own.
  EXPECT_EQ(r.reader().hints(drawCtx(r.m())),
            (std::vector<std::string>{"esc/← back", "↑↓ move", "n new", "b boost", "r reply", "e edit", "D hide",
                                      "g go", "? help", "m mail", "x mute", "p profile", "f follow"}));
}

TEST(Hints, PinFollowsThePinnedFlagForWhoMayPin) {
  for (bool pinned : {true, false}) {
    actRig r;
    r.m().mod.emplace().role = "sysop";
    client::Thread t = threadOf({postBy(1, "teo")});
    t.Pinned = pinned;
    t.District = "kitchen";  // staff pin in a district
    r.open(t);
    EXPECT_THAT(r.reader().hints(drawCtx(r.m())), Contains(pinned ? "P unpin" : "P pin"));
  }
  // Without a role in mod, the same pinned district thread offers no unpin.
  actRig member;
  client::Thread t = threadOf({postBy(1, "teo")});
  t.Pinned = true;
  t.District = "kitchen";
  member.open(t);
  EXPECT_THAT(member.reader().hints(drawCtx(member.m())), Not(Contains("P unpin")));
}

TEST(Hints, ReportOnlyForPostsThatMayBeReported) {
  actRig r;
  r.open(threadOf({postBy(1, "teo"), postBy(2, "mira")}));
  EXPECT_THAT(r.reader().hints(drawCtx(r.m())), Contains("! report"));
  // Moves from teo's post to the member's own; the hints follow the selected post.
  r.key("j");
  EXPECT_THAT(r.reader().hints(drawCtx(r.m())), Not(Contains("! report")));
}

TEST(BoostKey, ShowsAtOnceAndABoardRefusalUndoesIt) {
  actRig r;
  client::Thread t = threadOf({postBy(1, "teo")});
  t.BoostCount = 4;
  r.open(t);
  r.api->fail = refused(403, "forbidden", "no boosting today");
  // feed leaves the request unanswered until settle, so the checks in between see the count go
  // from 4 to 5 before the board has spoken. The refusal then has to restore both the flag and the
  // 4.
  r.run->feed(r.press("b"));
  EXPECT_TRUE(r.reader().head.Boosted);
  EXPECT_EQ(r.reader().head.Boosts, 5);
  EXPECT_THAT(r.run->text(), HasSubstr("5 boosts · you boosted"));
  r.run->settle();
  EXPECT_EQ(r.calls("Boost"), 1);
  EXPECT_FALSE(r.reader().head.Boosted);
  EXPECT_EQ(r.reader().head.Boosts, 4);
  EXPECT_THAT(r.status(), HasSubstr("Could not boost the thread"));
}

// A conversation shares the pane: the thread's actions must not reach a conversation's number.
TEST(ConversationKeys, TheThreadsActionsDoNothing) {
  actRig r;
  readerState& c = newConvReader(r.m(), 7, "teo", "teo", false, "");
  c.loaded = true;
  // The message is the member's own, so ownership cannot be what stops D and e here.
  c.posts = {postRow{.ID = 3, .Author = "mira", .Body = "hi"}};
  for (std::string k : {"b", "D", "e", "A", "d"}) r.key(k);
  EXPECT_TRUE(r.api->calls().empty());
  EXPECT_FALSE(c.confirm);
  EXPECT_EQ(c.dock, nullptr);
}

}  // namespace
}  // namespace nuvrel::tui::testing
