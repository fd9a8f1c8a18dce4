// The list cursor, the NOTICES, RULES and MOD LOG screens and the report form, headless.
#include <gtest/gtest.h>

#include <tuple>

#include "term/messages.hpp"
#include "tui/core/busy.hpp"
#include "tui/core/model.hpp"
#include "tui/draw/line.hpp"
#include "tui/moderation/screens.hpp"
#include "tui/moderation/state.hpp"
#include "tui_core/fixture.hpp"
#include "tui_kit/keypress.hpp"
#include "tui_kit/probe_cases.hpp"
#include "tui_kit/runner.hpp"

namespace nuvrel::tui::testing {
namespace {

// Rule 1 has the key "disruption", which brings up the report form's link step for a post; the
// others share the key "r". IDs run from 1, so the rule at index i has ID i + 1.
void loadRules(Model& m, int n, std::string status = "approved", std::string text = "Be kind.") {
  client::RuleSet rs;
  rs.Status = std::move(status);
  for (int i = 1; i <= n; ++i) {
    client::Rule r;
    r.ID = i;
    r.Key = i == 1 ? "disruption" : "r";
    r.Title = "Rule title " + std::to_string(i);
    r.Text = text;
    rs.Rules.push_back(std::move(r));
  }
  // The rules go in through onRules, marked fresh, like an answer from the board, so whatever it
  // sets beside the list is in place too.
  onRules(m, rulesMsg{.e = {.Value = rs}, .fresh = true});
}

// ---- listNav ----

TEST(ListNav, MovesAndClamps) {
  struct tc {
    keyID key;
    int cursor, fit, n, want;
    bool handled;
  };
  // A page step is as long as fit: 5 goes to 8 with fit 3. Steps stop at the ends, and a key that
  // hits the end still counts as handled. An empty list gives 0 and not -1, and keyOpen returns
  // false so that the screen can act on it.
  for (const tc& c : std::vector<tc>{
           {keyDown, 9, 3, 10, 9, true},    // the last item stays
           {keyDown, 2, 3, 10, 3, true},
           {keyUp, 0, 3, 10, 0, true},
           {keyPageUp, 5, 1, 10, 4, true},  // fit 1 steps by one
           {keyPageDown, 5, 3, 10, 8, true},
           {keyPageDown, 8, 3, 10, 9, true},
           {keyLast, 2, 3, 0, 0, true},  // an empty list
           {keyLast, 2, 3, 10, 9, true},
           {keyFirst, 7, 3, 10, 0, true},
           {keyOpen, 4, 3, 10, 4, false},
       }) {
    listNav nav{.cursor = c.cursor, .offset = 0, .fit = c.fit};
    EXPECT_EQ(nav.move(c.key, c.n), c.handled) << c.key;
    EXPECT_EQ(nav.cursor, c.want) << c.key << " from " << c.cursor;
    EXPECT_EQ(nav.offset, 0) << "the offset waits for sync";
  }
}

TEST(ListNav, SyncFitsAndScrolls) {
  listNav nav;
  // The last row needs no gap below it, so three rows of two lines with two gaps fill the eight
  // lines exactly: 3 * 2 + 2 * 1 = 8.
  nav.sync(10, 2, 1, 8);
  EXPECT_EQ(nav.fit, 3);
  nav.cursor = 9;
  nav.sync(10, 2, 1, 8);
  // With three rows fitting, cursor 9 is the lowest visible one when the offset is 9 - 3 + 1 = 7.
  EXPECT_EQ(nav.offset, 7);
  // The list shrinks to four, so the cursor comes back to 3 and the offset to 4 - 3 = 1, leaving
  // no empty space at the end.
  nav.sync(4, 2, 1, 8);
  EXPECT_EQ(nav.cursor, 3);
  EXPECT_EQ(nav.offset, 1);
  nav.cursor = -4;
  // Impossible sizes are raised to the least that works: row height 1, gap 0 and fit 1, with the
  // cursor brought up to 0. Later sums can then rely on positive values.
  nav.sync(4, 0, -1, 0);
  EXPECT_EQ(nav.cursor, 0);
  EXPECT_EQ(nav.rowH, 1);
  EXPECT_EQ(nav.gap, 0);
  EXPECT_EQ(nav.fit, 1);
}

// ---- NOTICES ----

client::Notice datedNotice(int64_t id, std::string kind, int64_t created = 0) {
  client::Notice n;
  n.ID = id;
  n.Kind = std::move(kind);
  n.CreatedAt = client::Time{std::chrono::milliseconds{created}};
  return n;
}

// Works for any row type with an ID and keeps the order, so one comparison checks both which rows
// are there and how they are sorted.
template <class Row>
std::vector<int64_t> ids(const std::vector<Row>& rs) {
  std::vector<int64_t> out;
  for (const auto& r : rs) out.push_back(r.ID);
  return out;
}

// Times and ids disagree on purpose. Without a question the ids decide: 9, 5, 3. One
// question_combined notice switches the whole list to time, 900, 300, 200, 100, and so to the ids
// 2, 3, 5, 9, where ids alone would have put 2 last.
TEST(NoticesScreen, NewestFirstAndAQuestionByTime) {
  rig r;
  Model& m = r.m();
  onNotices(m, noticesMsg{.list = {datedNotice(3, "hide", 300), datedNotice(9, "hide", 100), datedNotice(5, "hide", 200)}, .fresh = true});
  noticesScreen s;
  EXPECT_EQ(ids(s.rows(m)), (std::vector<int64_t>{9, 5, 3}));
  onNotices(m, noticesMsg{.list = {datedNotice(3, "hide", 300), datedNotice(9, "hide", 100), datedNotice(5, "hide", 200),
                                   datedNotice(2, "question_combined", 900)},
                          .fresh = true});
  EXPECT_EQ(ids(s.rows(m)), (std::vector<int64_t>{2, 3, 5, 9}));
}

// Sorted by id the rows are 7, 6 and 5: already appealed, not open to appeal, and open to appeal
// with its moderation action known. The cursor values below count in that order.
TEST(NoticesScreen, AppealRefusalsAndTheOpenHint) {
  rig r;
  Model& m = r.m();
  auto pending = datedNotice(7, "hide");
  pending.Appealable = true;
  pending.Appeal.emplace().ID = 1;
  auto suspend = datedNotice(6, "suspend");
  auto bare = datedNotice(5, "warn");
  bare.Appealable = true;
  bare.ModActionID = 33;
  onNotices(m, noticesMsg{.list = {pending, suspend, bare}, .fresh = true});
  noticesScreen s;
  s.sync(m, 80, 20);
  struct tc {
    int cursor;
    std::string said;
    bool openHint;
  };
  for (const tc& c : std::vector<tc>{{0, "You have already appealed this.", false}, {1, "This cannot be appealed.", false}}) {
    s.nav.cursor = c.cursor;
    s.key(m, keyAppeal, {});
    EXPECT_EQ(m.status.text, c.said);
    auto hints = s.hints(drawCtx(m));
    EXPECT_EQ(std::ranges::find(hints, "enter open") != hints.end(), c.openHint) << c.cursor;
  }
  // The cursor is still at 1 from the loop, so this opens the suspension, which has no post.
  s.key(m, keyOpen, {});
  EXPECT_EQ(m.status.text, "This notice is not about a post.");
  s.nav.cursor = 2;
  s.key(m, keyAppeal, {});
  // The overlay is dereferenced next, so a refused appeal has to stop the test here.
  ASSERT_TRUE(m.overlay);
  EXPECT_NE(tuikit::PlainText(m.overlay->view(drawCtx(m), 80, 12)).find("Appeal"), std::string::npos);
}

// The detail's sentences wrap in a narrow pane and read whole.
TEST(NoticesScreen, TheDetailsSentencesReadWholeInANarrowPane) {
  rig r;
  Model& m = r.m();
  auto follow = datedNotice(8, "follow");
  follow.Actor = "teo";
  auto post = datedNotice(7, "hide");
  post.PostID = 12345;
  post.Appealable = true;
  post.ModActionID = 33;
  onNotices(m, noticesMsg{.list = {follow, post}, .fresh = true});
  noticesScreen s;
  s.sync(m, 29, 20);
  struct Case {
    int cursor;
    std::string sentence;
  };
  for (const Case& c : std::vector<Case>{
           {0, "Press enter to open their profile."}, {1, "Post: #12345 (enter to open)"}, {1, "Press A to appeal."}}) {
    s.nav.cursor = c.cursor;
    std::string words;
    // Wrapped lines are joined again with single spaces and empty ones are skipped. A sentence
    // that was wrapped is found whole, while one cut off at 16 columns would not be.
    for (const auto& l : tuikit::PlainLines(s.detail(drawCtx(m), 16, 20)))
      words += (words.empty() || l.empty() ? "" : " ") + l;
    EXPECT_NE(words.find(c.sentence), std::string::npos) << c.cursor << ": " << words;
  }
}

TEST(NoticesScreen, OpenGoesWhereTheNoticeSays) {
  auto api = std::make_shared<tuikit::FakeAPI>();
  rig r({}, api);
  Model& m = r.m();
  // No Actor is set, so enter has no profile to open and has to say so. The hide notice has a post
  // number but no thread.
  auto follow = datedNotice(4, "follow");
  auto hide = datedNotice(3, "hide");
  hide.PostID = 12;
  onNotices(m, noticesMsg{.list = {follow, hide}, .fresh = true});
  noticesScreen s;
  s.sync(m, 80, 20);
  s.key(m, keyOpen, {});
  EXPECT_EQ(m.status.text, "This notice does not say who it is about.");
  s.nav.cursor = 1;
  auto hints = s.hints(drawCtx(m));
  EXPECT_NE(std::ranges::find(hints, "enter open"), hints.end());
  // key returns the command and does not run it; the lookup reaches the fake API only because the
  // runner is given it here.
  r.run->run(s.key(m, keyOpen, {}));
  auto calls = api->calls();
  EXPECT_NE(std::ranges::find(calls, "ExpandHidden"), calls.end()) << "a post without its thread is looked up first";
}

TEST(ListScreens, DensitySetsTheGap) {
  struct tc {
    std::string density;
    int rows;
    int gap;
  };
  // compact and comfortable hold whatever the height, as the tall compact row and the short
  // comfortable one show. auto adds the blank line from 30 terminal rows up.
  for (const tc& c : std::vector<tc>{{"compact", 40, 0}, {"comfortable", 20, 1}, {"auto", 29, 0}, {"auto", 30, 1}}) {
    rig r;
    Model& m = r.m();
    m.d.Config.UI.Density = c.density;
    // The height that counts is the terminal's, not the pane's: sync gets 12 in every case and the
    // gap still changes.
    m.h = c.rows;
    onNotices(m, noticesMsg{.list = {datedNotice(1, "hide"), datedNotice(2, "hide")}, .fresh = true});
    noticesScreen n;
    n.sync(m, 60, 12);
    EXPECT_EQ(n.nav.gap, c.gap) << c.density << " " << c.rows;
    // A notice takes two lines, so index 2 is the start of the second notice without a gap and the
    // blank line with one.
    const auto third = stripEscapes(n.view(drawCtx(m), 60, 12)[2]);
    EXPECT_EQ(third.starts_with("  Your post"), c.gap == 0) << third;
    modLogScreen l;
    l.sync(m, 60, 12);
    EXPECT_EQ(l.nav.gap, c.gap);
    EXPECT_EQ(l.nav.rowH, 3);
  }
}

// ---- RULES ----

TEST(RulesScreen, WindowsOfFifty) {
  // The 120 rules fall into windows starting at 0, 50 and 100, and lines_ holds the text of the
  // current one. A find result of 0 means that the text begins with those words.
  rig r;
  Model& m = r.m();
  loadRules(m, 120);
  rulesScreen s;
  s.sync(m, 90, 10);
  std::string text = tuikit::PlainText(s.lines_);
  EXPECT_EQ(text.find("1. Rule title 1"), 0u) << text;
  EXPECT_NE(text.find("50. Rule title 50"), std::string::npos);
  EXPECT_EQ(text.find("51. Rule title 51"), std::string::npos);
  EXPECT_NE(text.find("70 more rules not shown. Keep moving down to show more."), std::string::npos) << text;
  EXPECT_NE(text.find("   A post hidden under this rule cannot be shown to other people."), std::string::npos);
  // Down at the end of the window brings in the next one.
  s.key(m, keyLast, {});
  s.key(m, keyDown, {});
  EXPECT_EQ(s.first, 50);
  EXPECT_EQ(s.scroll, 0);
  text = tuikit::PlainText(s.lines_);
  EXPECT_EQ(text.find("50 earlier rules not shown. Keep moving up to show them."), 0u) << text;
  EXPECT_NE(text.find("51. Rule title 51"), std::string::npos);
  EXPECT_NE(text.find("100. Rule title 100"), std::string::npos);
  EXPECT_NE(text.find("20 more rules not shown."), std::string::npos);
  // Up at the top of a later window gives the earlier one scrolled to its end.
  s.key(m, keyUp, {});
  // The height given to sync is 10, so the end of the earlier window is its line count minus 10.
  // Coming back at the top instead would make the reader jump over that window.
  EXPECT_EQ(s.first, 0);
  EXPECT_EQ(s.scroll, static_cast<int>(s.lines_.size()) - 10);
  // The last window holds the rest; the singular counts one rule.
  loadRules(m, 101);
  // first is set by hand to reach a window directly. With 101 rules the second window leaves one
  // rule over, and the third holds that rule alone after 100 earlier ones.
  s.first = 50;
  s.sync(m, 90, 10);
  EXPECT_NE(tuikit::PlainText(s.lines_).find("1 more rule not shown."), std::string::npos);
  s.first = 100;
  s.sync(m, 90, 10);
  EXPECT_EQ(tuikit::PlainText(s.lines_).find("100 earlier rules not shown."), 0u);
}

// Fifty is the edge case: the window is exactly full and nothing is left over, so there is no line
// about hidden rules and moving down at the end must change neither first nor scroll.
TEST(RulesScreen, FiftyRulesHaveNoSecondWindow) {
  rig r;
  Model& m = r.m();
  loadRules(m, 50, "draft");
  rulesScreen s;
  s.sync(m, 90, 10);
  EXPECT_EQ(tuikit::PlainText(s.lines_).find("Rules are a draft"), 0u);
  EXPECT_EQ(tuikit::PlainText(s.lines_).find("not shown"), std::string::npos);
  s.key(m, keyLast, {});
  const int end = s.scroll;
  s.key(m, keyDown, {});
  EXPECT_EQ(s.first, 0);
  EXPECT_EQ(s.scroll, end);
}

TEST(RulesScreen, ReusesLinesUntilARuleOrTheWidthChanges) {
  rig r;
  Model& m = r.m();
  loadRules(m, 60);
  rulesScreen s;
  s.sync(m, 90, 10);
  // built is a running total of the rules laid out, not the size of the window. It goes from 50 to
  // 50 after an unchanged refresh, to 51 after one change, and by another 50 to 101 at the new
  // width.
  EXPECT_EQ(s.built, 50);
  loadRules(m, 60);  // an unchanged refresh
  s.sync(m, 90, 10);
  EXPECT_EQ(s.built, 50);
  // The refresh must not pile up rows either: there is still one for each rule of the window.
  EXPECT_EQ(s.rows.size(), 50u);
  auto changed = m.mod->rules;
  // Index 3 lies in the first window, so the change has to show in what is laid out.
  changed[3].Title = "Renamed";
  m.mod->rules = changed;
  s.sync(m, 90, 10);
  EXPECT_EQ(s.built, 51) << "only the changed rule is laid out again";
  s.sync(m, 70, 10);
  EXPECT_EQ(s.built, 101) << "a new width lays out every rule of the window";
}

// ---- MOD LOG ----

client::ModLogEntry entry(int64_t id, int64_t post = 0, int64_t thread = 0) {
  client::ModLogEntry e;
  e.ID = id;
  e.Action = "hide";
  e.Actor = "mod";
  e.TargetPost = post;
  e.ThreadID = thread;
  return e;
}

// Even ids get a post of the same number and odd ids none, so a test picks the case by choosing an
// id. next is the cursor for the page of older entries, and an empty one means there is none.
client::ModLogPage modLogPage(std::vector<int64_t> idsIn, std::string next) {
  client::ModLogPage p;
  p.NextCursor = std::move(next);
  for (auto id : idsIn) p.Entries.push_back(entry(id, id % 2 == 0 ? id : 0));
  return p;
}

TEST(ModLogScreen, ARefreshKeepsOlderPagesCursorAndSelection) {
  rig r;
  Model& m = r.m();
  modLogScreen s;
  s.update(m, modLogMsg{.page = modLogPage({90, 89, 88}, "c1"), .fresh = true});
  s.update(m, modLogMsg{.page = modLogPage({87, 86}, "c2"), .fresh = true, .more = true});
  // This page overlaps the one before it by entry 86, as can happen when the log moves on between
  // two requests.
  s.update(m, modLogMsg{.page = modLogPage({86, 85, 84}, "c3"), .fresh = true, .more = true});
  EXPECT_EQ(ids(s.rows), (std::vector<int64_t>{90, 89, 88, 87, 86, 85, 84})) << "a repeated entry is added once";
  s.nav.cursor = 2;  // entry 88
  // The refresh overlaps the loaded rows at 90 and 89. The new entries go in front, the repeats
  // are dropped, and the older pages stay.
  s.update(m, modLogMsg{.page = modLogPage({92, 91, 90, 89}, "fresh1"), .fresh = true});
  EXPECT_EQ(ids(s.rows), (std::vector<int64_t>{92, 91, 90, 89, 88, 87, 86, 85, 84}));
  // The refresh brings its own cursor "fresh1", but the rows already reach further back. Taking it
  // over would fetch those older pages a second time.
  EXPECT_EQ(s.next, "c3");
  // The selection follows the entry and not the position: 88 moves from index 2 to index 4.
  EXPECT_EQ(s.selected()->ID, 88);
  // More new entries than a page: the older rows follow directly.
  s.update(m, modLogMsg{.page = modLogPage({99, 98}, "p"), .fresh = true});
  EXPECT_EQ(ids(s.rows).front(), 99);
  EXPECT_EQ(ids(s.rows)[2], 92);
  // A cached page after the fresh one is ignored; an empty fresh page empties the list.
  s.update(m, modLogMsg{.page = modLogPage({1}, "")});
  EXPECT_EQ(ids(s.rows).front(), 99);
  s.update(m, modLogMsg{.page = {}, .fresh = true});
  EXPECT_TRUE(s.rows.empty());
  s.sync(m, 60, 20);
  EXPECT_NE(tuikit::PlainText(s.view(drawCtx(m), 60, 20)).find("Nothing has been moderated yet."), std::string::npos);
}

TEST(ModLogScreen, PagingRecoversAfterLeavingDuringALoad) {
  Deps d;
  rig r(std::move(d), std::make_shared<tuikit::FakeAPI>());
  Model& m = r.m();
  modLogScreen s;
  s.update(m, modLogMsg{.page = modLogPage({90, 89}, "c1"), .fresh = true});
  s.sync(m, 60, 20);
  // A non-null result is a command that asks for the older page. The test does not run it, so no
  // answer arrives and loadingMore stays set.
  EXPECT_NE(s.key(m, keyLast, {}), nullptr) << "the last row asks for an older page";
  EXPECT_TRUE(s.loadingMore);
  EXPECT_EQ(s.key(m, keyDown, {}), nullptr) << "one at a time";
  EXPECT_EQ(s.key(m, keyMore, {}), nullptr);
  EXPECT_NE(tuikit::PlainText(s.view(drawCtx(m), 60, 20)).find("Loading more"), std::string::npos);
  // The answer went to no screen; coming back asks again.
  (void)s.init(m);
  EXPECT_FALSE(s.loadingMore);
  EXPECT_NE(s.key(m, keyMore, {}), nullptr);
  auto hints = s.hints(drawCtx(m));
  EXPECT_NE(std::ranges::find(hints, "L older"), hints.end());
  // The empty cursor ends the paging: the hint disappears and the key gives no command.
  s.update(m, modLogMsg{.page = modLogPage({88}, ""), .fresh = true, .more = true});
  hints = s.hints(drawCtx(m));
  EXPECT_EQ(std::ranges::find(hints, "L older"), hints.end());
  EXPECT_EQ(s.key(m, keyMore, {}), nullptr);
}

TEST(ModLogScreen, OpenWithoutAPostAndTheThirdLine) {
  rig r;
  Model& m = r.m();
  modLogScreen s;
  // Entry 91 is odd, so modLogPage gave it no post and enter has nothing to open.
  s.update(m, modLogMsg{.page = modLogPage({91}, ""), .fresh = true});
  s.key(m, keyOpen, {});
  EXPECT_EQ(m.status.text, "This entry is not about a post.");
  EXPECT_EQ(modLogThird(modLogRow{.RuleID = 3, .Note = "spam"}, 40), "rule 3 \u00b7 spam");
  // A known title takes the place of the number, and an entry with neither rule nor note leaves
  // the line empty.
  EXPECT_EQ(modLogThird(modLogRow{.RuleID = 3, .RuleTitle = "No spam"}, 40), "No spam");
  EXPECT_EQ(modLogThird(modLogRow{}, 40), "");
  // A narrow row keeps the note readably or leaves it out, never "rule 3 · …".
  EXPECT_EQ(modLogThird(modLogRow{.RuleID = 3, .Note = "posted the same link"}, 16), "rule 3 \u00b7 posted\u2026");
  // At 16 columns "rule 3 · posted…" fits exactly. At 12 the rule and the separator take nine and
  // leave three for the note, so both the separator and the note are dropped.
  EXPECT_EQ(modLogThird(modLogRow{.RuleID = 3, .Note = "posted the same link"}, 12), "rule 3");
}

// ---- Report ----

struct reportAPI : tuikit::FakeAPI, client::NegotiationReportAPI {
  // Reports on negotiation messages have an operation of their own, without a link argument, so
  // they are kept apart from the reports in sent.
  Status ReportNegotiationMessage(const Context&, int64_t messageID, int64_t ruleID, std::string_view note) override {
    negSent.push_back({messageID, ruleID, std::string(note)});
    return {};
  }
  std::vector<std::tuple<int64_t, int64_t, std::string>> negSent;
  Result<client::Report> CreateReport(const Context&, const client::ReportInput& in) override {
    sent.push_back(in);
    client::Report out;
    out.ID = 1;
    return out;
  }
  std::vector<client::ReportInput> sent;
};

TEST(ReportFlow, HeadsStepsAndTheLinkOnlyForAPostUnderDisruption) {
  rig r;
  Model& m = r.m();
  loadRules(m, 3);
  // Exactly one of the three ids is not zero in each row, and that one decides what kind of report
  // the form is for.
  struct tc {
    int64_t post, dm, neg;
    std::string head;
    bool link;
  };
  for (const tc& c : std::vector<tc>{{12, 0, 0, "Report this post #12", true},
                                     {0, 4, 0, "Report this message", false},
                                     {0, 0, 5, "Report this negotiation message", false}}) {
    auto f = newReportFlow(c.post, c.dm, c.neg);
    m.overlay = f;
    EXPECT_EQ(tuikit::PlainText(f->view(drawCtx(m), 70, 20)).find(c.head), 0u) << c.head;
    f->update(m, press("enter"));  // rule 1, "disruption"
    EXPECT_EQ(f->step, stepNote);
    EXPECT_NE(tuikit::PlainText(f->view(drawCtx(m), 70, 20)).find("500 left"), std::string::npos);
    // The note may stay empty; enter goes on without one. What comes next depends on the kind: the
    // link step for a post, else the question.
    f->update(m, press("enter"));
    EXPECT_EQ(f->step, c.link ? stepLink : stepConfirm) << c.head;
    if (c.link) {
      EXPECT_NE(tuikit::PlainText(f->view(drawCtx(m), 70, 20)).find("never opens it)"), std::string::npos)
          << "the link's label wraps whole";
      // An empty link is accepted too and leads to the question. n there steps back by one instead
      // of closing the form.
      f->update(m, press("enter"));
      f->update(m, press("n"));
      EXPECT_EQ(f->step, stepLink) << "n goes back to the link";
    }
  }
}

TEST(ReportFlow, ALongRuleListKeepsTheCursorAboveThePreview) {
  rig r;
  Model& m = r.m();
  loadRules(m, 30);
  auto f = newReportFlow(12, 0, 0);
  m.overlay = f;
  // Starting from 0, 25 steps reach index 25, which is the rule titled 26 and lies beyond what a
  // form of 20 lines can show from the top.
  for (int i = 0; i < 25; ++i) f->update(m, press("j"));
  std::vector<std::string> shown;
  for (const auto& l : f->view(drawCtx(m), 60, 20)) shown.push_back(stripEscapes(l));
  // Gives the number of the first line with that beginning, or the line count if there is none.
  // That is why cur is checked against the size before it is compared with other places.
  auto at = [&](std::string_view text) {
    return std::ranges::find_if(shown, [&](const std::string& l) { return l.starts_with(text); }) - shown.begin();
  };
  const auto cur = at("> Rule title 26");
  const auto sep = at("\u2500\u2500\u2500");
  ASSERT_LT(cur, static_cast<long>(shown.size()));
  EXPECT_GT(cur, at("Which rule does it break?"));
  EXPECT_LT(cur, sep);
  EXPECT_EQ(at("  Be kind."), sep + 1) << "the preview follows the separator";
  // off is the first rule shown and fit how many there is room for, so off + fit - 1 is the last
  // visible one.
  EXPECT_EQ(f->last->off + f->last->fit - 1, 25) << "the cursor's row is the last that fits";
}

TEST(ReportFlow, CounterCountsBytesAndPreviewCutsWhole) {
  rig r;
  Model& m = r.m();
  loadRules(m, 2);
  auto f = newReportFlow(12, 0, 0);
  m.overlay = f;
  // Rule 2 is chosen because its key is not "disruption", which keeps the link step out of the
  // way.
  f->update(m, press("down"));
  f->update(m, press("enter"));
  // Three letters but five bytes, as each é takes two, so the counter goes from 500 to 495.
  f->update(m, term::PasteMsg{"\u00e9t\u00e9"});
  EXPECT_NE(tuikit::PlainText(f->view(drawCtx(m), 70, 20)).find("495 left"), std::string::npos);
  EXPECT_EQ(f->rule.ID, 2);
  // 1999 ASCII bytes then a two-byte letter across the cut.
  std::string text(1999, 'a');
  // The text is now 2003 bytes long. A cut at 2000 would fall inside the first é, so that letter
  // is left out whole and the ellipsis follows the 1999 letters.
  text += "\u00e9\u00e9";
  const std::string cut = previewText(text);
  EXPECT_EQ(cut, std::string(1999, 'a') + "\u2026");
  // Exactly 2000 bytes pass without a cut. With 1998 letters in front, the first é ends on byte
  // 2000 and stays, and just the second is cut away.
  EXPECT_EQ(previewText(std::string(2000, 'b')), std::string(2000, 'b'));
  EXPECT_EQ(previewText(std::string(1998, 'b') + "\u00e9\u00e9"), std::string(1998, 'b') + "\u00e9\u2026");
}

TEST(ReportFlow, AChangedRuleSendsNothingAndAFiledReportLeavesOutEmptyFields) {
  auto api = std::make_shared<reportAPI>();
  rig r({}, api);
  Model& m = r.m();
  loadRules(m, 2);
  auto f = newReportFlow(12, 0, 0);
  m.overlay = f;
  f->update(m, press("down"));
  f->update(m, press("enter"));
  f->update(m, press("enter"));
  ASSERT_EQ(f->step, stepConfirm);
  // The chosen rule keeps its ID and gets another title, which is enough to count as changed: the
  // user agreed to words that no longer stand.
  auto changed = m.mod->rules;
  changed[1].Title = "Other";
  m.mod->rules = changed;
  m.mod->offer = changed;
  // A null command means that nothing goes out. The form returns to the rule step and says why, so
  // the rule has to be confirmed again.
  EXPECT_EQ(f->update(m, press("y")), nullptr);
  EXPECT_EQ(f->step, stepRule);
  EXPECT_NE(tuikit::PlainText(f->view(drawCtx(m), 80, 20)).find("The rules changed while you were choosing."),
            std::string::npos);
  EXPECT_TRUE(api->sent.empty());
  // Again with the rules as they are now.
  f->update(m, press("enter"));
  f->update(m, press("enter"));
  // The two enters passed the rule and the note. The cursor had stayed on the second rule, so the
  // report goes out with RuleID 2.
  r.run->run(f->update(m, press("y")));
  ASSERT_EQ(api->sent.size(), 1u) << f->errText;
  EXPECT_EQ(api->sent[0].PostID, 12);
  // A field that was not asked for stays at its empty value, 0 here and an empty string for the
  // link.
  EXPECT_EQ(api->sent[0].DMMessageID, 0);
  EXPECT_EQ(api->sent[0].RuleID, 2);
  EXPECT_EQ(api->sent[0].EvidenceURL, "");
  EXPECT_EQ(m.status.text, "Report filed.");
  EXPECT_FALSE(m.overlay);
}

TEST(ReportFlow, EachKindReachesItsOperation) {
  auto api = std::make_shared<reportAPI>();
  rig r({}, api);
  Model& m = r.m();
  loadRules(m, 1);
  // The single rule is the "disruption" one, so the post passes the link step while the two
  // messages go straight to the question.
  for (auto [post, dm, neg] : std::vector<std::tuple<int64_t, int64_t, int64_t>>{{12, 0, 0}, {0, 4, 0}, {0, 0, 5}}) {
    auto f = newReportFlow(post, dm, neg);
    m.overlay = f;
    f->update(m, press("enter"));
    f->update(m, term::PasteMsg{"see"});
    f->update(m, press("enter"));
    // The link is pasted only if the form asks for it. Pasting it without the check would reach
    // the question step of the message forms.
    if (f->step == stepLink) {
      f->update(m, term::PasteMsg{"https://elsewhere.example/call"});
      f->update(m, press("enter"));
    }
    r.run->run(f->update(m, press("y")));
    EXPECT_EQ(m.status.text, "Report filed.");
  }
  // Two and not three, since the negotiation report went to its own operation and is in negSent.
  ASSERT_EQ(api->sent.size(), 2u);
  EXPECT_EQ(api->sent[0].PostID, 12);
  EXPECT_EQ(api->sent[0].EvidenceURL, "https://elsewhere.example/call");
  EXPECT_EQ(api->sent[1].PostID, 0);
  EXPECT_EQ(api->sent[1].DMMessageID, 4);
  EXPECT_EQ(api->sent[1].EvidenceURL, "") << "a message is never asked for a link";
  ASSERT_EQ(api->negSent.size(), 1u);
  EXPECT_EQ(api->negSent[0], std::make_tuple(int64_t{5}, int64_t{1}, std::string("see")));
}

TEST(ReportFlow, ALateSuccessAfterTheFormWasAbandonedIsSaid) {
  rig r;
  Model& m = r.m();
  // The state holds a suspension to begin with, so the test can see that a report that went
  // through clears it.
  m.mod.emplace().susp = suspState{.until = 5, .ruleID = 1};
  auto f = newReportFlow(12, 0, 0);
  m.overlay = f;
  // busy is set by hand to stand for a report on its way; then the form is taken down before the
  // answer. The answer carries just the form's id, so it can be handled with no form showing.
  f->busy = true;
  m.overlay = nullptr;
  onReportDone(m, reportDoneMsg{.from = f->id()});
  EXPECT_EQ(m.status.text, "Report filed.");
  EXPECT_EQ(m.mod->susp.until, 0);
  // A late failure stays unsaid.
  m.status = {};
  // With the form gone there is no place left to try again, so the error is dropped and the status
  // stays empty.
  onReportDone(m, reportDoneMsg{.from = f->id(), .err = errors::New("boom")});
  EXPECT_EQ(m.status.text, "");
}

// The report board's probe: the board document answers, or the board cannot be reached.
struct probedReportAPI : reportAPI {
  // A test can turn this off to make the board unreachable. CreateReport does not look at it, so
  // an empty sent list shows that the form held the report back.
  bool up = true;
  Result<client::BoardInfo> Board(const Context&) override {
    if (!up) return std::unexpected(tuikit::Unreachable("GET /v1/board"));
    return client::BoardInfo{};
  }
};

// Offline, the yes waits for the board's probe, and the report is built then for the form of that
// id while it still shows: a form closed or replaced meanwhile sends nothing, and a refusal is said
// in the status line alone.
TEST(ReportFlow, TheProbeFindsTheFormOnlyWhileItShows) {
  const std::string off = "You are offline; reporting is not available.";
  for (const probeCase& c : probeCases()) {
    auto api = std::make_shared<probedReportAPI>();
    api->up = c.up;
    rig r({}, api);
    Model& m = r.m();
    loadRules(m, 2);
    auto asking = newReportFlow(12, 0, 0);
    // A second form for another post, used where the first is replaced. It makes sure the probe's
    // answer goes by the form's id and not by whatever form is showing.
    auto other = newReportFlow(13, 0, 0);
    m.overlay = asking;
    // Down chooses rule 2, which has no link step, so two enters are enough to reach the question.
    for (const char* k : {"down", "enter", "enter"}) r.run->send(press(k));
    ASSERT_EQ(asking->step, stepConfirm) << c.what;
    // Set after the steps, so that the yes is the first key to be pressed offline.
    m.offline = true;
    // feed leaves the probe unanswered, which gives the test time to close or replace the form
    // before settle lets the answer in.
    r.run->feed(press("y"));
    ASSERT_FALSE(r.run->pending().empty()) << c.what << ": the probe is on its way";
    if (c.then == leftAs::closed) m.overlay.reset();
    if (c.then == leftAs::replaced) m.overlay = other;
    if (c.then != leftAs::shows) {
      // One owner is left, the test's own pointer, once the overlay has let go. Were the probe to
      // hold the form itself, a closed form would live on and could still send its report.
      EXPECT_EQ(asking.use_count(), 1) << c.what << ": the probe on its way holds no form";
    }
    // Cleared so that whatever is read below was said after the probe's answer.
    m.status = {};
    r.run->settle();
    EXPECT_EQ(api->sent.size(), c.sends() ? 1u : 0u) << c.what;
    // With the board down the offline words are said even if the form is gone. With it up, a
    // report is announced when one was sent, and a closed or replaced form leaves the status
    // empty.
    EXPECT_EQ(m.status.text, !c.up ? off : c.sends() ? "Report filed." : "") << c.what;
    EXPECT_EQ(asking->errText, c.formRefused() ? off : "") << c.what;
    EXPECT_EQ(other->errText, "") << c.what << ": the form in its place is not touched";
    // A sent report closes its form, a refused one leaves it up to try again, and a replacement
    // stays where it is.
    EXPECT_EQ(m.overlay, c.then == leftAs::replaced ? other : c.formRefused() ? asking : nullptr) << c.what;
  }
}

}  // namespace
}  // namespace nuvrel::tui::testing
