// Hidden posts in the reader: showing and folding their texts, the member's own shown once by
// themselves, pruning after a load, their lines, the appeal key and what may be reported.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tui/draw/line.hpp"
#include "tui/moderation/state.hpp"
#include "tui/writing/composer.hpp"
#include "tui_act/fixture.hpp"
#include "tui_kit/fake_api.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// Creates the moderation state only when there is none, so rules loaded earlier survive. The
// notices are replaced, not added to.
void notices(actRig& r, std::vector<noticeRow> ns) {
  modState& s = r.m().mod ? *r.m().mod : r.m().mod.emplace();
  s.notices = std::move(ns);
}

// The reader's lines of the entry, without escapes and trailing blanks.
std::vector<std::string> entryLines(actRig& r, size_t i) {
  readerState& rd = r.reader();
  // The layout in last is only current after a sync, so it is redone here at 60 by 40 before any
  // line is read.
  rd.sync(r.m(), 60, 40);
  std::vector<std::string> out;
  // starts and ends give a half-open range of lines for entry i.
  for (int64_t k = rd.last->starts[i]; k < rd.last->ends[i]; ++k) {
    std::string s = stripEscapes(rd.last->lines_[static_cast<size_t>(k)]);
    // For a line of blanks only, find_last_not_of returns npos, and adding 1 wraps to 0, so the
    // whole line is erased.
    s.erase(s.find_last_not_of(' ') + 1);
    out.push_back(s);
  }
  return out;
}

TEST(ShowHidden, APostThatCannotBeShownAsksNothing) {
  actRig r;
  // The board says outright that the post cannot be expanded, and no notice marks it as the
  // member's own, so enter must answer without a request.
  r.open(threadOf({hiddenPost(5, false)}));
  r.key("enter");
  EXPECT_EQ(r.status(), "This post cannot be shown.");
  EXPECT_EQ(r.calls("ExpandHidden"), 0);
  EXPECT_THAT(r.reader().hints(drawCtx(r.m())), Not(Contains("enter show")));
}

TEST(ShowHidden, TwoQuickEntersSendOneRequestAndAThirdFolds) {
  // A board that does not say is treated like one that allows it: the request is sent and the
  // answer decides.
  for (std::optional<bool> expandable : {std::optional<bool>(true), std::optional<bool>()}) {
    actRig r;
    r.open(threadOf({hiddenPost(5, expandable)}));
    EXPECT_THAT(r.reader().hints(drawCtx(r.m())), Contains("enter show"));
    r.run->feed(r.press("enter"));
    // Fed without settling, so the first request is still out. The loading flag has to absorb this
    // second press rather than send again or fold.
    r.run->feed(r.press("enter"));
    EXPECT_TRUE(r.reader().hid.at(5).loading);
    EXPECT_THAT(entryLines(r, 0), Contains("  Loading…"));
    // Only now does the answer arrive and replace the loading line.
    r.run->settle();
    EXPECT_EQ(r.calls("ExpandHidden"), 1);
    EXPECT_THAT(entryLines(r, 0), Contains("  the text under the rule"));
    EXPECT_THAT(r.reader().hints(drawCtx(r.m())), Contains("enter hide"));
    r.key("enter");
    EXPECT_FALSE(r.reader().hid.contains(5));
  }
}

TEST(ShowHidden, FailuresFoldThePostWithTheirWords) {
  struct row {
    Error err;
    std::string want;
  };
  // Known refusals and being offline have their own wording; any other error is shown with the
  // service's message, here "refused".
  for (const auto& c :
       std::vector<row>{{tuikit::Refusal(403, "not_expandable", "refused"), "This post cannot be shown."},
                        {tuikit::Refusal(404, "not_found", "refused"), "This post is no longer hidden."},
                        {tuikit::Unreachable("ExpandHidden"), "You are offline; showing the post is not available."},
                        {tuikit::Refusal(500, "boom", "refused"), "Could not show the post: refused."}}) {
    actRig r;
    r.open(threadOf({hiddenPost(5, true)}));
    // Set after opening, so that only the request made by enter fails.
    r.api->fail = c.err;
    r.key("enter");
    // The loading entry must go, or the post would stay on "Loading…" and take no further enter.
    EXPECT_FALSE(r.reader().hid.contains(5)) << c.want;
    EXPECT_EQ(r.status(), c.want);
  }
}

TEST(ShowHidden, AnAnswerForAnotherThreadIsDropped) {
  actRig r;
  r.open(threadOf({hiddenPost(5, true)}));
  // Leaves the request for thread 7 unanswered while the reader is replaced below.
  r.run->feed(r.press("enter"));
  threadRow row;
  row.ID = 8;  // another thread with a post of the same number waiting
  readerState& other = newReader(r.m(), row);
  // The same post number is marked as loading in thread 8, so an answer matched by post alone
  // would land here.
  other.hid[5] = hiddenView{.rule = 2, .loading = true};
  r.run->settle();
  EXPECT_TRUE(other.hid.at(5).loading);
}

TEST(OwnHidden, ExpandsOnceAndStaysFoldedAfterAManualFold) {
  actRig r;
  // Cased differently from the handle "mira"; the post must still be marked as yours.
  r.api->hiddenAuthor = "Mira";
  notices(r, {hideNotice(1, 5)});
  const client::Thread t = threadOf({postBy(1, "teo"), hiddenPost(5, false)});
  r.open(t);
  // Opening was enough: the hide notice for post 5 starts the fetch, even though the post is not
  // expandable for others.
  EXPECT_EQ(r.calls("ExpandHidden"), 1);
  EXPECT_TRUE(r.reader().hid.at(5).mine);
  EXPECT_THAT(entryLines(r, 1)[0], HasSubstr("hidden under rule 2: spam (yours)"));
  // Moves from post 1 to the hidden post, so that enter folds the right one.
  r.key("j");
  r.key("enter");
  EXPECT_FALSE(r.reader().hid.contains(5));
  r.run->send(threadMsg{.id = 7, .t = t, .fresh = true});
  EXPECT_EQ(r.calls("ExpandHidden"), 1) << "folded by hand stays folded";

  // Unhidden, then hidden again: expanded by itself once more.
  client::Thread shown = t;
  // The same post comes back visible. This clears its mark in autoDone, which is what had kept
  // later loads from expanding it again.
  shown.Posts[1] = postBy(5, "mira", "back");
  r.run->send(threadMsg{.id = 7, .t = shown, .fresh = true});
  EXPECT_FALSE(r.reader().autoDone.contains(5));
  r.run->send(threadMsg{.id = 7, .t = t, .fresh = true});
  // One fetch from the first opening and one after the second hiding.
  EXPECT_EQ(r.calls("ExpandHidden"), 2);
}

TEST(OwnHidden, NoticesArrivingLaterExpandTheOpenThread) {
  actRig r;
  r.open(threadOf({hiddenPost(5, false)}));
  EXPECT_EQ(r.calls("ExpandHidden"), 0);
  client::Notice n;
  n.ID = 1;
  // A removal counts like a hide for finding the member's own posts.
  n.Kind = "remove";
  n.PostID = 5;
  r.run->send(noticesMsg{.list = {n}, .fresh = true});
  EXPECT_EQ(r.calls("ExpandHidden"), 1);
  r.api->fail = tuikit::Refusal(500, "boom", "refused");
  // Both must be emptied: a text still shown or a mark in autoDone would prevent another fetch,
  // and the silence checked below would prove nothing.
  r.reader().hid.clear();
  r.reader().autoDone.clear();
  r.run->send(noticesMsg{.list = {n}, .fresh = true});
  EXPECT_EQ(r.status(), "") << "an automatic fetch fails silently";
}

TEST(Prune, AnotherRuleDropsTheShownText) {
  actRig r;
  const client::Thread t = threadOf({hiddenPost(5, true)});
  r.open(t);
  // There is no notice here, so the text is shown by hand and nothing fetches it again after
  // pruning.
  r.key("enter");
  ASSERT_TRUE(r.reader().hid.contains(5));
  r.run->send(threadMsg{.id = 7, .t = t, .fresh = true});
  EXPECT_TRUE(r.reader().hid.contains(5)) << "same rule: kept";
  // The same post now falls under rule 3 instead of 2. The text was fetched under the old rule, so
  // it is dropped.
  r.run->send(threadMsg{.id = 7, .t = threadOf({hiddenPost(5, true, 3)}), .fresh = true});
  EXPECT_FALSE(r.reader().hid.contains(5));
}

TEST(HiddenLines, RuleTitleAppealStateAndAuthorLine) {
  struct row {
    std::string appeal;
    bool appealable;
    std::string want;
  };
  for (const auto& c : std::vector<row>{{"", true, "  You can appeal this. Press A."},
                                        {"pending", true, "  Appeal: pending"},
                                        {"upheld", false, "  Appeal: upheld"},
                                        {"", false, ""}}) {
    actRig r;
    // Loaded before the notices, which keep it. The title "No spam" then replaces the key "spam"
    // in the first line.
    r.m().mod.emplace().rules = {ruleItem{.ID = 2, .Title = "No spam", .Key = "spam"}};
    notices(r, {hideNotice(1, 5, c.appealable, c.appeal)});
    r.api->hiddenAuthor = "mira";
    // The notice makes the post the member's own, so its text is already fetched when the lines
    // are read.
    r.open(threadOf({hiddenPost(5, false)}));
    auto ls = entryLines(r, 0);
    ASSERT_GE(ls.size(), 3u);
    EXPECT_EQ(ls[0], ">hidden under rule 2: No spam (yours)");
    EXPECT_EQ(ls[1], "  mira · 16m · hidden");
    EXPECT_EQ(ls[2], "  the text under the rule");
    // A fourth line exists only when there is something to say about an appeal. With three lines
    // the comparison is against the empty string, which the last row expects.
    EXPECT_EQ(ls.size() == 4 ? ls[3] : "", c.want);
  }
}

// The board names the rule by its wording, a key or its number: the post's head and the appeal say
// the rule once, by its number where there is one.
TEST(HiddenLines, TheRuleIsSaidOnce) {
  struct row {
    std::string sent;  // hidden_rule
    int64_t id;        // hidden_rule_id
    bool rules;        // rule 2 "No spam" and rule 7 "Be kind" are loaded
    std::string head, appeal, what;
  };
  // A number comes from the id or, failing that, from a key such as "rule-7". A title is added
  // when the rules are loaded or the board sent wording. With neither number nor wording the head
  // says "rule ?", while the appeal's context says just "a rule".
  for (const auto& c : std::vector<row>{
           {"No spam", 2, true, "rule 2: No spam", "rule 2", "rule 2: No spam"},
           {"No spam", 2, false, "rule 2: No spam", "rule 2", "rule 2: No spam"},
           {"spam", 2, true, "rule 2: No spam", "rule 2", "rule 2: No spam"},
           {"rule-7", 0, false, "rule 7", "rule 7", "rule 7"},
           {"7", 7, true, "rule 7: Be kind", "rule 7", "rule 7: Be kind"},
           {"No spam", 0, false, "a rule: No spam", "No spam", "a rule: No spam"},
           {"", 0, false, "rule ?", "rule ?", "a rule"},
       }) {
    // Names the row in every failure, including those raised inside the loop's later checks.
    SCOPED_TRACE(c.sent);
    actRig r;
    if (c.rules) {
      r.m().mod.emplace().rules = {ruleItem{.ID = 2, .Title = "No spam", .Key = "spam"},
                                   ruleItem{.ID = 7, .Title = "Be kind", .Key = "kind"}};
    }
    notices(r, {hideNotice(1, 5)});
    client::Post p = hiddenPost(5, false);
    // Overrides the key and number that hiddenPost filled in, so that they can disagree or be
    // absent.
    p.HiddenRule = c.sent;
    p.HiddenRuleID = c.id;
    r.open(threadOf({p}));
    EXPECT_EQ(entryLines(r, 0)[0], ">hidden under " + c.head + " (yours)");
    r.key("A");
    // Stops here if the appeal was refused, because the dock is dereferenced next; the status then
    // tells why.
    ASSERT_TRUE(r.reader().dock) << r.status();
    EXPECT_EQ(r.reader().dock->who, "Appeal: " + c.appeal);
    EXPECT_THAT(r.reader().dock->context, Contains("Appealing: hidden under " + c.what));
  }
}

TEST(Appeal, RefusalsInOrderThenTheDockedComposer) {
  struct row {
    client::Post p;
    std::optional<noticeRow> n;
    std::string want;
  };
  // The checks run in this order: the post must be hidden, have a notice, have no appeal yet, and
  // be appealable. The third row is appealable and still refused, because its appeal is pending.
  for (const auto& c :
       std::vector<row>{{postBy(5, "mira"), hideNotice(1, 5), "Select a hidden post of yours to appeal it."},
                        {hiddenPost(5, true), std::nullopt, "You can only appeal a post of yours that was hidden."},
                        {hiddenPost(5, true), hideNotice(1, 5, true, "pending"), "You have already appealed this."},
                        {hiddenPost(5, true), hideNotice(1, 5, false), "This cannot be appealed."},
                        {hiddenPost(5, true), hideNotice(1, 5), ""}}) {
    actRig r;
    if (c.n) notices(r, {*c.n});
    r.open(threadOf({c.p}));
    // Drops the text that opening fetched, so the appeal is seen to depend on the notice and not
    // on a shown text.
    r.reader().hid.clear();
    r.key("A");
    EXPECT_EQ(r.status(), c.want);
    EXPECT_EQ(r.reader().dock != nullptr, c.want.empty()) << c.want;
    if (c.want.empty()) {
      // The reader marks post 5 as the one being appealed while the composer is docked.
      EXPECT_EQ(r.reader().markWord, "appealing");
      EXPECT_EQ(r.reader().mark, 5);
    }
  }
}

TEST(Appeal, HintOnlyForAnAppealableNoticeWithoutAnAppeal) {
  for (auto [n, shown] : std::vector<std::pair<noticeRow, bool>>{
           {hideNotice(1, 5), true}, {hideNotice(1, 5, true, "pending"), false}, {hideNotice(1, 5, false), false}}) {
    actRig r;
    notices(r, {n});
    r.open(threadOf({hiddenPost(5, false)}));
    // Matches turns the matcher into a yes or no, so one line covers the rows with and without the
    // hint.
    EXPECT_EQ(::testing::Matches(Contains("A appeal"))(r.reader().hints(drawCtx(r.m()))), shown);
  }
}

TEST(NoticeForPost, TheNewestHideOrRemove) {
  actRig r;
  // Has the highest id, 9, but is of another kind and must be passed over. Of the hide 2 and the
  // removal 4 the later wins, and 3 belongs to another post.
  noticeRow follow = hideNotice(9, 5);
  follow.Kind = "follow";
  noticeRow removed = hideNotice(4, 5);
  removed.Kind = "remove";
  notices(r, {hideNotice(2, 5), follow, removed, hideNotice(3, 6)});
  ASSERT_TRUE(noticeForPost(r.m(), 5));
  EXPECT_EQ(noticeForPost(r.m(), 5)->ID, 4);
  // No notice names post 7, so the result is empty.
  EXPECT_FALSE(noticeForPost(r.m(), 7));
}

TEST(ReportRefusal, Table) {
  actRig r;
  // Builds a plain post that can be reported; the variants below each change one thing.
  auto p = [](int64_t id, std::string author) { return postRow{.ID = id, .Author = std::move(author)}; };
  postRow muted = p(3, "teo");
  muted.Muted = postMute::keyword;
  postRow hidden = p(4, "");
  hidden.Hidden = true;
  postRow deleted = p(5, "teo");
  deleted.Deleted = true;
  struct row {
    bool msg;
    postRow p;
    std::string want;
  };
  // msg switches the wording between "post" and "message", but a hidden one is called a post
  // either way. "MIRA" shows that the own-author check ignores case, and an empty answer means the
  // report may go ahead.
  for (const auto& c : std::vector<row>{{false, p(0, "teo"), "Select a post to report it."},
                                        {false, muted, "You cannot report a post you muted."},
                                        {true, hidden, "This post is already hidden."},
                                        {true, deleted, "This message is already gone."},
                                        {true, p(6, "MIRA"), "You cannot report your own message."},
                                        {false, p(6, "mira"), "You cannot report your own post."},
                                        {false, p(7, "teo"), ""}}) {
    EXPECT_EQ(reportRefusal(r.m(), c.msg, c.p), c.want);
  }
}

}  // namespace
}  // namespace nuvrel::tui::testing
