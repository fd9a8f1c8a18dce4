// The staff console: its loads in order, the tabs and the tab bar, the account lookup, the opened
// item and its decisions, and the loss of staff access.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "tui/core/keys.hpp"
#include "tui/core/stack.hpp"
#include "tui/draw/line.hpp"
#include "tui/moderation/state.hpp"
#include "tui/staff/console.hpp"
#include "tui_staff/staff_fixture.hpp"

namespace nuvrel::tui::testing {
namespace {

using namespace std::chrono_literals;
using enum sysopStep;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// A review of a post, reported under rule 2, which the rig names "Be civil". Only the state
// varies, since most tests need nothing but an open review.
client::ReviewSummary summary(int64_t id, int64_t post, std::string state = "open") {
  return {.ID = id, .Kind = "post", .PostID = post, .RuleID = 2, .Source = "report", .State = std::move(state)};
}

// A post with just the fields that the thread context around a review shows: number, author and
// body.
client::Post consolePost(int64_t id, std::string author, std::string body) {
  client::Post p;
  p.ID = id;
  p.Author = std::move(author);
  p.Body = std::move(body);
  return p;
}

// Fake board for the console. Each override first notes its call with the arguments a test cares
// about, then answers from the public fields, so a refused call is still in the record. Nothing a
// decision sends changes the stored lists: a decided review is in the queue again after the
// reload, and tests rely on that to decide the same item twice.
struct consoleBoard : staffBoard {
  std::vector<client::ReviewSummary> queue{summary(501, 4)};
  // Looked up with at(), so a test that opens a review must file its detail here first; an unknown
  // number throws.
  std::map<int64_t, client::ReviewDetail> reviews{};
  std::vector<client::SysopAppeal> appeals{};
  client::AfterReviewList after{};
  client::SubnuvrelQueue subs{};
  client::Thread thread{};
  // Refusals to answer with. Left empty, the call succeeds; once set, every later call of that
  // kind fails until the field is cleared.
  Error queueErr{}, afterErr{}, subsErr{}, profileErr{}, decideErr{};

  Result<std::vector<client::ReviewSummary>> SysopQueue(const Context&) override {
    note("SysopQueue");
    if (queueErr) return std::unexpected(queueErr);
    return queue;
  }
  Result<client::ReviewDetail> SysopReview(const Context&, int64_t id) override {
    note("SysopReview " + std::to_string(id));
    return reviews.at(id);
  }
  // The same appeals come back for decided and undecided; only the noted call tells which were
  // asked for.
  Result<std::vector<client::SysopAppeal>> SysopAppeals(const Context&, bool decided) override {
    note(decided ? "SysopAppeals decided" : "SysopAppeals");
    return appeals;
  }
  // Agents may post as far as the console knows, so the action on that tab is to pause them.
  Result<bool> SysopAgentsPosting(const Context&) override {
    note("SysopAgentsPosting");
    return true;
  }
  Result<client::AfterReviewList> SysopAfterReviews(const Context&, bool closed) override {
    note(closed ? "SysopAfterReviews closed" : "SysopAfterReviews");
    if (afterErr) return std::unexpected(afterErr);
    return after;
  }
  // The state goes into the note as it is. With an empty state the note ends in a blank, which the
  // expected strings must keep: "SysopSubnuvrelQueue ".
  Result<client::SubnuvrelQueue> SysopSubnuvrelQueue(const Context&, std::string_view state) override {
    note("SysopSubnuvrelQueue " + std::string(state));
    if (subsErr) return std::unexpected(subsErr);
    return subs;
  }
  // Gives back the handle exactly as asked for, so the capitals shown later are the ones the
  // member typed.
  Result<client::Profile> Profile(const Context&, std::string_view h) override {
    note("Profile " + std::string(h));
    if (profileErr) return std::unexpected(profileErr);
    client::Profile p;
    p.Handle = std::string(h);
    return p;
  }
  // One thread answers for every number; the note is the only place where the number asked for can
  // be checked.
  Result<client::Thread> Thread(const Context&, int64_t id) override {
    note("Thread " + std::to_string(id));
    return thread;
  }
  Result<client::DecisionResult> SysopDecideReview(const Context&, int64_t id, std::string_view outcome,
                                                   int64_t rule, std::string_view n) override {
    note("SysopDecideReview " + std::to_string(id) + " " + std::string(outcome) + " rule=" + std::to_string(rule) +
         " note=" + std::string(n));
    if (decideErr) return std::unexpected(decideErr);
    return client::DecisionResult{};
  }
  Result<int64_t> SysopDecideAppeal(const Context&, int64_t id, std::string_view d, std::string_view n) override {
    note("SysopDecideAppeal " + std::to_string(id) + " " + std::string(d) + " note=" + std::string(n));
    return 1;
  }
  Result<int64_t> SysopUserAction(const Context&, std::string_view action, std::string_view h, int64_t rule,
                                  int64_t sec, std::string_view n) override {
    note("SysopUserAction " + std::string(action) + " " + std::string(h) + " rule=" + std::to_string(rule) +
         " sec=" + std::to_string(sec) + " note=" + std::string(n));
    return 1;
  }
  // The unnamed arguments are not noted, so tests here can check the person, rule, length and the
  // site-wide flag, but not the scope or the note's text.
  Result<int64_t> SysopSuspendScoped(const Context&, std::string_view action, std::string_view h, std::string_view,
                                     std::string_view, int64_t rule, int64_t sec, std::string_view,
                                     bool organiser) override {
    note("SysopSuspendScoped " + std::string(action) + " " + std::string(h) + " rule=" + std::to_string(rule) +
         " sec=" + std::to_string(sec) + (organiser ? " organiser" : ""));
    return 1;
  }
  Result<bool> SetSysopAgentsPosting(const Context&, bool on, std::string_view) override {
    note(on ? "SetSysopAgentsPosting on" : "SetSysopAgentsPosting off");
    return on;
  }
  Result<int64_t> SysopReviewSubnuvrel(const Context&, std::string_view slug, std::string_view d, int64_t rule,
                                       std::string_view) override {
    note("SysopReviewSubnuvrel " + std::string(slug) + " " + std::string(d) + " rule=" + std::to_string(rule));
    return 1;
  }
  // A change leaves out the fields it does not touch. These are noted as "-", which keeps them
  // apart from a field sent empty: "steward=-" is untouched, "steward=" is cleared.
  Result<client::SubnuvrelDetail> SysopUpdateSubnuvrel(const Context&, std::string_view slug,
                                                       const client::SysopSubnuvrelChange& c) override {
    note("SysopUpdateSubnuvrel " + std::string(slug) + " slug=" + c.Slug.value_or("-") +
         " steward=" + c.Steward.value_or("-") + " nuvrel=" + c.Nuvrel.value_or("-"));
    return client::SubnuvrelDetail{};
  }
  Result<client::AfterReviewResult> SysopAfterReviewDecide(const Context&, int64_t id, std::string_view d,
                                                           std::string_view n) override {
    note("SysopAfterReviewDecide " + std::to_string(id) + " " + std::string(d) + " note=" + std::string(n));
    return client::AfterReviewResult{};
  }
};

// A signed-in sysop called mira over a consoleBoard, with the rules already loaded. Tests change
// the board's fields, call open() to reach the console by its keys, press further keys and read
// calls(), which counts from the last mark(). The board is shared with the running program, so a
// field changed after construction still shapes the next answer.
struct consoleRig {
  consoleRig() {
    Deps d;
    d.Handle = "mira";
    r = std::make_unique<rig>(std::move(d), board);
    m().mod.emplace().role = "sysop";
    std::vector<ruleItem> rs{ruleOf(1, "No spam"), ruleOf(2, "Be civil"), ruleOf(3, "Stay on topic")};
    m().mod->rules = rs;
    // The rules offered in forms are the same three as the board's, so a rule's place in the list
    // is its number less one: rule 2 is at index 1.
    m().mod->offer = rs;
    m().mod->rulesLoaded = true;
  }
  Model& m() { return r->m(); }
  void send(const term::Msg& msg) { r->run->send(msg); }
  void key(const std::string& k) { send(term::KeyPressMsg{keyFor(k)}); }
  // Marks before the keys, so that calls() afterwards holds what opening the console asked for and
  // nothing earlier.
  void open() {
    mark();
    key("g");
    key("s");
  }
  // Null when the model holds no console, which is how tests see that it was refused or removed.
  sysopScreen* console() { return heldConsole(m()); }
  // The board's calls since the last mark.
  void mark() { from = board->calls().size(); }
  std::vector<std::string> calls() {
    auto all = board->calls();
    // The start is held to the record's size, so the range stays valid even if the record were
    // shorter than the mark.
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
  }
  std::string screenText() { return r->run->text(); }
  // The overlay alone as plain text, at a size the test picks; an empty string when nothing is
  // open. Long questions need enough width to stay on one line for a substring match.
  std::string view(int w, int h) {
    auto* o = m().overlay.get();
    return o ? joined(o->view(drawCtx(m()), w, h)) : std::string{};
  }
  size_t from = 0;

  std::shared_ptr<consoleBoard> board = std::make_shared<consoleBoard>();
  std::unique_ptr<rig> r;
};

TEST(SysopConsole, OpensWithFiveLoadsInOrder) {
  consoleRig r;
  r.open();
  ASSERT_NE(r.console(), nullptr);
  EXPECT_EQ(&top(r.m()), r.console());
  // ElementsAre fixes the order as well as the set. The last entry's trailing blank is the empty
  // state that the console asks the subnuvrel queue for.
  EXPECT_THAT(r.calls(), ElementsAre("SysopQueue", "SysopAppeals", "SysopAgentsPosting", "SysopAfterReviews",
                                     "SysopSubnuvrelQueue "));
  EXPECT_EQ(r.console()->location(r.m()), "Sysop \u00b7 queue");
  EXPECT_THAT(r.screenText(), HasSubstr("#501 post #4"));
}

TEST(SysopConsole, MemberIsRefused) {
  consoleRig r;
  // The moderation state stays, only the role goes. The console's keys are then answered with a
  // refusal, and the member's own record is asked for again.
  r.m().mod->role = "";
  r.open();
  EXPECT_EQ(r.console(), nullptr);
  EXPECT_EQ(r.m().status.text, "Not available.");
  EXPECT_THAT(r.calls(), Contains("Me"));
}

TEST(SysopConsole, TabsWrapAndUsersTakesTyping) {
  consoleRig r;
  r.open();
  sysopScreen& c = *r.console();
  // From the first tab, back leads round to the last; the tab key that follows goes round the
  // other way.
  r.key("shift+tab");
  EXPECT_EQ(c.tab, tabSubs);
  EXPECT_EQ(c.location(r.m()), "Sysop \u00b7 subnuvrels");
  r.key("tab");
  EXPECT_EQ(c.tab, tabQueue);
  // Two steps from the queue, past the appeals, lead to the users tab, whose field takes the keys
  // as soon as it shows.
  r.key("tab");
  r.key("tab");
  ASSERT_EQ(c.tab, tabUsers);
  EXPECT_TRUE(c.textFocus());
  // The footer offers only the keys the field does not take: g and ? would be typed.
  EXPECT_THAT(c.hints(drawCtx(r.m())), ElementsAre("enter look up", "esc stop typing", "tab section"));
  const std::string footer = r.r->run->lines().back();
  EXPECT_THAT(footer, HasSubstr("enter look up  esc stop typing  tab section"));
  EXPECT_THAT(footer, Not(HasSubstr("? help")));
  r.key("q");
  EXPECT_EQ(c.handleEd->text(), "q") << "q goes into the field, it does not leave";
  EXPECT_EQ(&top(r.m()), &c);
  // Empties the field again, since the next check needs enter to meet no text at all.
  r.key("backspace");
  r.mark();
  r.key("enter");
  EXPECT_TRUE(r.calls().empty()) << "enter on an empty field does nothing";
  EXPECT_TRUE(c.editing);
  r.key("esc");
  EXPECT_THAT(c.hints(drawCtx(r.m())), ::testing::IsSupersetOf({"enter handle", "g go", "? help"})) << "typing stopped";
}

TEST(SysopConsole, LookupTakesOnlyItsOwnAnswer) {
  consoleRig r;
  r.open();
  sysopScreen& c = *r.console();
  c.tab = tabUsers;
  c.editing = true;
  // The handle is typed one key at a time, as the field would get it from a keyboard.
  for (char ch : std::string("Teo")) r.key(std::string(1, ch));
  r.key("enter");
  EXPECT_THAT(r.calls(), Contains("Profile Teo"));
  ASSERT_TRUE(c.user);
  EXPECT_EQ(c.user->shown, "Teo");

  // An answer differing only in case is taken.
  c.userLoading = true;
  r.send(sysopUserMsg{.key = "TEO", .p = {}});
  EXPECT_TRUE(c.user);
  EXPECT_EQ(c.user->key, "TEO");

  // A stale answer after esc and another handle is dropped.
  r.key("enter");
  c.handleEd->setText("mira");
  c.user.reset();
  c.userLoading = true;
  // The answer is for a handle other than the one in the field. It is not shown, yet it does end
  // the wait, so the tab is not left loading.
  r.send(sysopUserMsg{.key = "someone", .p = {}});
  EXPECT_FALSE(c.user);
  EXPECT_FALSE(c.userLoading);

  // Any 404 is "There is no such person."
  r.board->profileErr = areaBoard::refusal(404, "not_found");
  c.editing = true;
  // Looks up the handle still in the field, now with the board refusing. The text goes to the
  // tab's own error, and no earlier person stays on show.
  r.key("enter");
  EXPECT_EQ(c.userErr, "There is no such person.");
  EXPECT_FALSE(c.user);
  EXPECT_THAT(r.screenText(), HasSubstr("There is no such person."));
}

TEST(SysopConsole, MissingQueuesAreEmptyTabs) {
  consoleRig r;
  // A 404 from either of these two queues counts as an empty list that has loaded, not as a
  // failure.
  r.board->afterErr = areaBoard::refusal(404, "not_found");
  r.board->subsErr = areaBoard::refusal(404, "not_found");
  r.open();
  sysopScreen& c = *r.console();
  EXPECT_TRUE(c.afterLoaded);
  EXPECT_TRUE(c.subsLoaded);
  EXPECT_EQ(r.m().status.text, "") << "no error";
  // Tabs are set directly here because only the drawing is of interest; the loads have all been
  // answered by now.
  c.tab = tabAfter;
  EXPECT_THAT(joined(c.view(drawCtx(r.m()), 80, 5)),
              HasSubstr("No moderation-agent action is waiting for after-review."));
  c.tab = tabSubs;
  EXPECT_THAT(joined(c.view(drawCtx(r.m()), 80, 5)), HasSubstr("No subnuvrel is waiting for review."));
}

TEST(SysopConsole, OnlyTheQueueClearsOffline) {
  consoleRig r;
  r.open();
  r.m().offline = true;
  // An appeals answer without an error is no proof of being online for this purpose; the queue's
  // answer is the one that clears the mark.
  r.send(sysopAppealsMsg{});
  EXPECT_TRUE(r.m().offline);
  r.send(sysopQueueMsg{});
  EXPECT_FALSE(r.m().offline);
  r.send(sysopQueueMsg{.err = areaBoard::refusal(500, "oops")});
  EXPECT_THAT(r.m().status.text, HasSubstr("Could not load the queue"));
}

TEST(SysopConsole, SysopOnlyRemovesTheConsole) {
  {
    consoleRig r;
    r.open();
    r.mark();
    // One load refused with sysop_only is enough to close the whole console, whichever tab it was
    // for; the block below does the same with the after-reviews.
    r.send(sysopQueueMsg{.err = areaBoard::refusal(403, "sysop_only")});
    EXPECT_EQ(r.console(), nullptr);
    EXPECT_EQ(r.m().stack.size(), 1u) << "home alone";
    EXPECT_EQ(r.m().status.text, "You no longer have sysop access. The sysop screen has closed.");
    EXPECT_THAT(r.calls(), Contains("Me"));
    // The role is given back because opening the console depends on it; without one the keys would
    // be refused.
    r.m().mod->role = "sysop";
    r.open();
    ASSERT_NE(r.console(), nullptr) << "g s makes a new one";
  }
  {
    consoleRig r;
    r.open();
    // Keeps the console alive past the next jump, so that it can be put back into the stack by
    // hand.
    auto under = r.m().stack.back().share();
    r.key("g");
    r.key("r");  // the rules screen above the console
    ASSERT_EQ(r.m().stack.size(), 2u);
    // The jump to the rules leaves two screens, home and the rules. The console goes between them,
    // which makes three; its removal must bring the count back to two without touching the screen
    // on top.
    r.m().stack.insert(r.m().stack.begin() + 1, under);
    auto above = r.m().stack.back().share();
    r.send(sysopAfterMsg{.err = areaBoard::refusal(403, "sysop_only")});
    EXPECT_EQ(r.console(), nullptr);
    EXPECT_EQ(r.m().stack.size(), 2u);
    EXPECT_EQ(r.m().stack.back(), above) << "the top stays";
    EXPECT_EQ(r.m().status.text, "You no longer have sysop access. The sysop screen has closed.");
  }
}

TEST(SysopConsole, TabBarShortensThenScrolls) {
  consoleRig r;
  r.open();
  sysopScreen& c = *r.console();
  // The bar at a given width as plain text, so that colours play no part in the comparison.
  auto bar = [&](int w) { return tuikit::PlainLines({c.tabBar(r.m(), w)})[0]; };
  // With room to spare the names are written in full; at 60 cells AGENTS POSTING has shrunk to
  // AGENTS. The current tab has a blank of its own on each side, hence the wider gaps around
  // QUEUE.
  EXPECT_THAT(bar(90), HasSubstr(" QUEUE   APPEALS  USERS  AGENTS POSTING  AFTER-REVIEW  SUBNUVRELS"));
  EXPECT_THAT(bar(60), HasSubstr("  AGENTS  AFTER-REVIEW  SUBNUVRELS"));
  // Tabs that do not fit are never cut: "‹" and "›" say that more lie to the left and to the right.
  struct Case {
    sysopTab tab;
    int w;
    std::string want;
  };
  // The right-hand mark sits in the bar's last cell. At 31 cells with USERS current, the names end
  // at cell 22, blanks fill up to 30 and the mark takes 31. No left-hand mark is drawn there
  // because QUEUE, the first tab, still fits.
  for (const Case& k : std::vector<Case>{
           {tabQueue, 40, " QUEUE   APPEALS  USERS  AGENTS  AFTER \u203a"},
           {tabSubs, 40, "\u2039 APPEALS  USERS  AGENTS  AFTER   SUBS"},
           {tabQueue, 31, " QUEUE   APPEALS  USERS       \u203a"},
           {tabUsers, 31, "QUEUE  APPEALS   USERS        \u203a"},
           {tabPosting, 31, "\u2039 APPEALS  USERS   AGENTS     \u203a"},
           {tabAfter, 31, "\u2039 USERS  AGENTS   AFTER   SUBS"},
           {tabSubs, 31, "\u2039 USERS  AGENTS  AFTER   SUBS"},
       }) {
    c.tab = k.tab;
    EXPECT_EQ(bar(k.w), k.want) << k.tab << " at " << k.w;
  }
}

// A tab is one entry of its table: each draws a body, answers enter and a and names its keys, one
// that loads says when its answer is in, and a list tab keeps its own cursor while others show.
TEST(SysopConsole, EveryTabIsOneEntryWithItsOwnCursor) {
  // Every entry must have a body, an enter action and hints, since the console calls them for
  // whichever tab is current. load and loaded come as a pair: a tab with one but not the other
  // would either never look finished or wait for nothing.
  for (const consoleTab& t : consoleTabs()) {
    EXPECT_TRUE(t.body && t.press && t.hints) << t.name;
    EXPECT_EQ(t.load == nullptr, t.loaded == nullptr) << t.name;
  }
  consoleRig r;
  // Two rows are needed for the cursor to have somewhere to go other than its starting place.
  r.board->queue = {summary(1, 10), summary(2, 11)};
  r.open();
  r.key("down");
  EXPECT_THAT(r.screenText(), HasSubstr("> #2 post #11"));
  r.key("tab");
  EXPECT_EQ(r.console()->tab, tabAppeals);
  r.key("shift+tab");
  EXPECT_THAT(r.screenText(), HasSubstr("> #2 post #11")) << "back on the queue, the cursor is where it was";
}

TEST(SysopConsole, QueueRowShowsTheStateOnlyWhenItMatters) {
  consoleRig r;
  // "open" is the usual state and would only repeat itself down the list, so the row leaves it out
  // and names just the others.
  r.board->queue = {summary(1, 10, "open"), summary(2, 11, "escalated"), summary(3, 12, "claimed")};
  r.open();
  const std::string text = r.screenText();
  EXPECT_THAT(text, HasSubstr("report \u00b7 escalated"));
  EXPECT_THAT(text, HasSubstr("report \u00b7 claimed"));
  EXPECT_THAT(text, Not(HasSubstr("\u00b7 open")));
  EXPECT_THAT(text, HasSubstr("#1 post #10 \u00b7 rule 2: Be civil"));
}

// The list tabs' first lines keep their columns over the tab's rows at every width: the number right
// under the number, the rule after its dot at one cell on every row. Under an appeal, the action's
// length and its ladder step are whole or not shown.
TEST(SysopConsole, ListTabsKeepTheirColumnsAndTheirMarksWhole) {
  consoleRig r;
  // Numbers of one, two and three digits, and targets from one digit to four, so that columns
  // which merely followed the text's length would drift apart.
  r.board->queue = {
      summary(7, 4), {.ID = 512, .Kind = "dm_message", .DMMessageID = 77, .RuleID = 3}, summary(40, 1234)};
  client::SysopAppeal a;
  // The appeal's common fields belong to a base class, which designated initialisers cannot reach
  // from the derived type; the cast fills that part on its own.
  static_cast<client::Appeal&>(a) = {.ID = 611, .ModActionID = 44, .Statement = "I only quoted the rules."};
  a.Appellant = "cyd";
  a.Action = {.ID = 44,
              .Action = "suspend",
              .Actor = "board_team",
              .TargetUser = "cyd",
              .RuleID = 1,
              .DurationSeconds = 86400,
              .LadderStep = 1,
              .LadderSteps = 3};
  r.board->appeals = {a};
  r.open();
  sysopScreen& c = *r.console();
  // Every width from 30 to 90 cells is tried, so a column that slips at one width only is caught
  // as well.
  for (int w = 30; w <= 90; ++w) {
    c.tab = tabQueue;
    // The console is told the size before it is drawn at it, as the list's position depends on
    // both.
    c.sync(r.m(), w, 20);
    std::vector<size_t> dots;
    for (const styledLine& l : c.view(drawCtx(r.m()), w, 20)) {
      const std::string t = stripEscapes(l);
      // Keeps only each review's first line, the one with both a number and a dot; the tab bar and
      // the other lines are passed over.
      if (t.find('#') == std::string::npos || t.find(" \u00b7 ") == std::string::npos) continue;
      // Numbers are right-aligned so that their last digit is the sixth character: "#512" starts
      // two characters in, "#7" four.
      EXPECT_EQ(t.substr(0, 6).find_last_of("0123456789"), 5u) << w << ": the numbers end at one cell: " << t;
      // Measured in cells rather than bytes, because the columns are about what the terminal
      // shows.
      dots.push_back(widthOf(t.substr(0, t.find(" \u00b7 "))));
    }
    EXPECT_EQ(dots.size(), 3u) << w;
    EXPECT_TRUE(std::ranges::all_of(dots, [&](size_t d) { return d == dots[0]; })) << w;
    c.tab = tabAppeals;
    const std::vector<std::string> under = tuikit::PlainLines(c.view(drawCtx(r.m()), w, 20));
    const auto row =
        std::ranges::find_if(under, [](const std::string& l) { return l.find("#611 cyd") != std::string::npos; });
    ASSERT_NE(row, under.end()) << w;
    // The action's line comes right under the appeal's own; its indent is stripped so that the
    // words can be compared from their start.
    std::string line = *(row + 1);
    line.erase(0, line.find_first_not_of(' '));
    // 86400 seconds are worded as "1d". These words must survive at every width, while the ladder
    // step may go.
    const std::string words = "suspended cyd for 1d", step = " (ladder step 1 of 3)";
    EXPECT_TRUE(line.starts_with(words)) << w << ": " << line;
    const std::string rest = line.substr(std::min(words.size(), line.size()));
    // After the words there is either nothing but blanks or the step in full. A piece such as "
    // (ladder st" fails.
    EXPECT_TRUE(rest.find_first_not_of(' ') == std::string::npos || rest.starts_with(step)) << w << ": " << line;
  }
}

TEST(SysopConsole, SubnuvrelRowsAndDetail) {
  client::SubnuvrelQueueItem ok{.Subnuvrel = {.Slug = "cpp-async", .Title = "Async C++", .District = "programming"},
                                .State = "pending",
                                .Creator = "mira",
                                .Review = "new"};
  client::SubnuvrelQueueItem empty = ok;
  // A slug made of nothing but a control character names no subnuvrel that could be shown, so this
  // item gets no row and the two make one.
  empty.Subnuvrel.Slug = "\x01";
  auto rows = rowSubQueue({ok, empty});
  ASSERT_EQ(rows.size(), 1u);
  consoleRig r;
  r.board->subs.Items = {ok};
  r.open();
  sysopScreen& c = *r.console();
  c.tab = tabSubs;
  EXPECT_EQ(c.subsDetail(drawCtx(r.m()), 60).size(), 6u);
  EXPECT_THAT(r.screenText(), HasSubstr("s/cpp-async \u00b7 Async C++"));
}

// Whether the item's kept lines are those laid out w wide: asked for at w, they are not laid out
// again. A miss keeps lines laid out at w in their place.
bool keptAt(const Model& m, sysopItem& it, int w) {
  const drawCtx dc(m);
  bool again = false;
  // The lambda runs only when the kept lines do not match the width, the item or the rule as now
  // worded, so whether it ran answers the question.
  it.page.get(dc, w, std::pair{it.id, it.ruleShown(m)}, [&] {
    again = true;
    return it.build(dc, w);
  });
  return !again;
}

// Two reviews to open. #501 is about post 4 in thread 2, with its neighbours; #502 is about a
// direct message and falls under rule 9, which is not among the rig's rules. The queue lists them
// in that order, so enter opens the first and j then enter the second.
struct consoleReviewRig : consoleRig {
  // Review #501 open, its "no action" form at its question.
  void toNoAction() {
    open();
    key("enter");
    key("a");
    key("n");
    key("enter");
  }
  consoleReviewRig() {
    client::ReviewDetail d;
    static_cast<client::ReviewSummary&>(d) = summary(501, 4);
    d.Post = client::ReviewPost{.ID = 4, .ThreadID = 2, .Author = "teo", .Body = "spam here"};
    // The thread's post numbers around the reported one. Post 4 is second of the three, which the
    // page words as "post 2 of 3".
    d.Context = client::ReviewContext{.District = "programming", .ThreadID = 2, .PostIDs = {3, 4, 5}};
    board->reviews[501] = d;
    client::ReviewDetail dm;
    static_cast<client::ReviewSummary&>(dm) = {.ID = 502, .Kind = "dm_message", .DMMessageID = 77, .RuleID = 9};
    dm.DMMessage = client::ReviewDM{.ID = 77, .Author = "teo", .Body = "buy"};
    board->reviews[502] = dm;
    board->thread.Posts = {consolePost(3, "ana", "first"), consolePost(4, "teo", "spam here"),
                           consolePost(5, "bo", "third")};
    board->queue = {summary(501, 4), {.ID = 502, .Kind = "dm_message", .DMMessageID = 77, .RuleID = 9}};
  }
};

TEST(SysopConsole, OpeningAReviewLoadsItAndItsThread) {
  consoleReviewRig r;
  r.open();
  r.mark();
  r.key("enter");
  // The thread can only be asked for once the review has answered, as its number comes with the
  // review.
  EXPECT_THAT(r.calls(), ElementsAre("SysopReview 501", "Thread 2"));
  sysopScreen& c = *r.console();
  ASSERT_TRUE(c.item && c.item->review);
  // The mark in front picks out the reported post from its neighbours.
  EXPECT_THAT(c.item->ctx, ElementsAre("  #3 ana: first", "> #4 teo: spam here", "  #5 bo: third"));
  EXPECT_THAT(joined(c.item->build(drawCtx(r.m()), 70)), HasSubstr("Thread #2 in programming \u00b7 post 2 of 3"));

  // A direct-message review loads no thread and offers only "no action".
  r.key("esc");
  // Back on the list, j moves from the first review to the second.
  r.key("j");
  r.mark();
  r.key("enter");
  EXPECT_THAT(r.calls(), ElementsAre("SysopReview 502"));
  // With no thread to wait for, the context counts as done at once; otherwise the item would seem
  // to be loading for good.
  EXPECT_TRUE(c.item->ctxDone);
  r.key("a");
  auto* ch = dynamic_cast<sysopChooser*>(r.m().overlay.get());
  ASSERT_NE(ch, nullptr);
  EXPECT_EQ(ch->head, "Review #502: message #77 from teo");
  EXPECT_THAT(ch->hints(), ElementsAre("n no action", "esc cancel"));
}

TEST(SysopConsole, ClickAndWheel) {
  consoleReviewRig r;
  r.open();
  sysopScreen& c = *r.console();
  auto items = c.listItems(drawCtx(r.m()), 40, 20);
  ASSERT_TRUE(items);
  EXPECT_EQ(items->top, 1) << "rows start below the tab bar";
  EXPECT_EQ(items->itemAt(1 + items->rowH + items->gap), 1);
  EXPECT_EQ(items->itemAt(0), std::nullopt);
  EXPECT_EQ(c.wheelStep(r.m()), 1);
  r.key("enter");
  EXPECT_EQ(c.wheelStep(r.m()), 3) << "an open item scrolls by three";
}

TEST(SysopConsole, ThreadContextAtTheEnds) {
  client::Thread t;
  for (int i = 1; i <= 6; ++i) t.Posts.push_back(consolePost(i, "a", "p" + std::to_string(i)));
  // In mid-thread one post shows on either side. At an end the window slides inwards instead of
  // shrinking, so three posts show there too.
  EXPECT_THAT(threadContext(1, t), ElementsAre("> #1 a: p1", "  #2 a: p2", "  #3 a: p3"));
  EXPECT_THAT(threadContext(6, t), ElementsAre("  #4 a: p4", "  #5 a: p5", "> #6 a: p6"));
  // A post that is not in the thread has no surroundings, so nothing is returned rather than some
  // unrelated posts.
  EXPECT_TRUE(threadContext(9, t).empty());
  t.Posts[1].Deleted = true;
  // A deleted post keeps its place and its number in the context; words stand in for the missing
  // body.
  t.Posts[1].Body.clear();
  EXPECT_EQ(threadContext(1, t)[1], "  #2 deleted by author");
}

TEST(SysopConsole, ActWhileLoadingOpensNothing) {
  consoleReviewRig r;
  r.open();
  sysopScreen& c = *r.console();
  // An item placed by hand in the middle of loading. Acting on it has to wait, since the actions
  // depend on the review's content, and the member is told so.
  c.item = sysopItem{.id = 501, .loading = true};
  r.key("a");
  EXPECT_EQ(r.m().status.text, "Loading\u2026 try again in a moment.");
  EXPECT_EQ(r.m().overlay, nullptr);
  c.item.reset();
  r.key("a");
  EXPECT_EQ(r.m().status.text, "Open the review first (enter), then act on it.");
}

TEST(SysopConsole, DecisionsSendWhatTheyChose) {
  consoleReviewRig r;
  r.open();
  r.key("enter");
  r.key("a");
  r.key("h");
  auto* f = dynamic_cast<sysopForm*>(r.m().overlay.get());
  ASSERT_NE(f, nullptr);
  // The form starts on the rule the review was reported under, so enter alone accepts it.
  EXPECT_EQ(f->ruleAt, 1) << "the review's rule";
  r.key("enter");
  for (char ch : std::string("why")) r.key(std::string(1, ch));
  r.key("enter");
  EXPECT_THAT(joined(f->view(drawCtx(r.m()), 80, 20)), HasSubstr("Hide post #4 by teo under rule 2: Be civil? y/n"));
  r.mark();
  r.key("y");
  // The lists and the agents switch load again after a decision on a review. The subnuvrel queue
  // does not, as no review decision changes it.
  EXPECT_THAT(r.calls(), ElementsAre("SysopDecideReview 501 hide rule=2 note=why", "SysopQueue", "SysopAppeals",
                                     "SysopAgentsPosting", "SysopAfterReviews"));
  EXPECT_EQ(r.m().status.text, "Post hidden.");
  EXPECT_FALSE(r.console()->item) << "the item closes";

  // No action never sends a rule.
  r.key("enter");
  r.key("a");
  r.key("n");
  r.key("enter");
  r.mark();
  r.key("y");
  // Rule 0 is sent although the review itself names rule 2: with no action taken there is no rule
  // to record.
  EXPECT_THAT(r.calls(), Contains("SysopDecideReview 501 no_action rule=0 note="));
}

// The member stopped waiting (esc once the write outlasted the network limit) and the decision went
// through after all: the console follows it up as it would have, so the decided review is not left
// open to be decided again.
TEST(SysopConsole, ADecisionAnsweredAfterGivingUpClosesTheItemAndReloads) {
  consoleReviewRig r;
  r.toNoAction();
  r.mark();
  // feed instead of key: key would run the write to its end before the member could give up on it.
  r.r->run->feed(term::KeyPressMsg{keyFor("y")});
  ASSERT_FALSE(r.r->run->pending().empty()) << "the write is under way";
  // Past the network limit esc closes the form without waiting any longer; the write itself goes
  // on.
  r.r->clock->set(r.r->clock->now() + 11s);
  r.r->run->feed(term::KeyPressMsg{keyFor("esc")});
  ASSERT_EQ(r.m().overlay, nullptr);
  // Whether the decision went through is still open, so the item must stay until the answer tells.
  EXPECT_TRUE(r.console()->item) << "nothing is known yet";
  r.r->run->settle();
  EXPECT_THAT(r.calls(), ElementsAre("SysopDecideReview 501 no_action rule=0 note=", "SysopQueue", "SysopAppeals",
                                     "SysopAgentsPosting", "SysopAfterReviews"));
  EXPECT_FALSE(r.console()->item) << "the item closes";
  EXPECT_EQ(r.m().status.text, "Review closed with no action.");
}

// The same, but the member has opened another item meanwhile: the answer closes only the item it
// decided (its kind and its number), the lists reload all the same, and the notice names the item
// decided, so that it is not read as being about the one open now.
TEST(SysopConsole, ADecisionAnsweredLateLeavesAnotherOpenItemOpen) {
  // One way of moving on while a decision is unanswered: the keys up to the question, the call
  // they send, the keys pressed after giving up, the item then open and the notice that must name
  // the decided one.
  struct lateCase {
    std::string what;
    std::vector<std::string> decide;  // from QUEUE to the decision's question
    std::string write;
    std::vector<std::string> moveOn;  // once the member stopped waiting
    sysopItemRef open;
    std::string notice;
  };
  const std::vector<std::string> uphold{"tab", "enter", "a", "u", "enter"};
  const std::string upheld = "SysopDecideAppeal 601 upheld note=";
  // The second case has two items of the same kind with different numbers, the third two of the
  // same number and different kinds. Matching on kind or number alone would close the wrong item
  // in one of them.
  const std::vector<lateCase> cases{
      {"appeal, then a review",
       uphold,
       upheld,
       {"shift+tab", "enter"},
       {sysopItemRef::reviewItem, 501},
       "Appeal #601: Appeal upheld."},
      {"review, then another review",
       {"enter", "a", "n", "enter"},
       "SysopDecideReview 501 no_action rule=0 note=",
       {"esc", "j", "enter"},
       {sysopItemRef::reviewItem, 502},
       "Review #501: Review closed with no action."},
      {"appeal, then an after-review of the same number",
       uphold,
       upheld,
       {"tab", "tab", "tab", "enter"},
       {sysopItemRef::afterItem, 601},
       "Appeal #601: Appeal upheld."},
  };
  for (const lateCase& c : cases) {
    consoleReviewRig r;
    client::SysopAppeal ap;
    ap.ID = 601;
    ap.Appellant = "teo";
    ap.Action = {.ID = 40, .Action = "hide", .Actor = "board_team", .TargetPost = 4};
    r.board->appeals = {ap};
    // The after-review takes the appeal's number, 601, on purpose; the third case needs the clash.
    r.board->after.Items = {{.ID = 601, .Source = "mod_agent", .Action = {.ID = 41, .Action = "hide"}}};
    r.open();
    for (const std::string& k : c.decide) r.key(k);
    r.mark();
    r.r->run->feed(term::KeyPressMsg{keyFor("y")});
    r.r->clock->set(r.r->clock->now() + 11s);
    r.r->run->feed(term::KeyPressMsg{keyFor("esc")});
    ASSERT_EQ(r.m().overlay, nullptr) << c.what;
    // These keys are fed without settling as well, so the late answer arrives only once the other
    // item is open.
    for (const std::string& k : c.moveOn) r.r->run->feed(term::KeyPressMsg{keyFor(k)});
    ASSERT_TRUE(r.console()->item) << c.what;
    ASSERT_EQ(r.console()->item->ref(), c.open) << c.what;
    r.r->run->settle();

    const std::vector<std::string> calls = r.calls();
    ASSERT_FALSE(calls.empty()) << c.what;
    EXPECT_EQ(calls.front(), c.write) << c.what << ": the write was under way before the member moved on";
    const std::vector<std::string> reload{"SysopQueue", "SysopAppeals", "SysopAgentsPosting", "SysopAfterReviews"};
    // Looks for the four loads as an unbroken run anywhere in the record, because opening the
    // other item adds calls of its own.
    EXPECT_FALSE(std::ranges::search(calls, reload).empty()) << c.what << ": the lists reload";
    ASSERT_TRUE(r.console()->item) << c.what << ": the open item stays";
    EXPECT_EQ(r.console()->item->ref(), c.open) << c.what;
    // The notice has the decided item's name in front. When that item is still the one open, the
    // plain text is enough and the name is left out.
    EXPECT_EQ(r.m().status.text, c.notice) << c.what;
    EXPECT_THAT(r.r->run->lines().back(), HasSubstr(c.notice)) << c.what;
    // Only the reviews are checked here: they fetch a detail of their own, and the late answer
    // must not make the console drop it.
    if (c.open.kind == sysopItemRef::reviewItem) {
      EXPECT_TRUE(r.console()->item->review) << c.what << ": the review that was loading is taken";
    }
  }
}

TEST(SysopConsole, ReviewRuleNotOfferedStartsOnTheFirst) {
  consoleReviewRig r;
  // A rule number that is not among the offered ones has no place in the list, so the form falls
  // back to the first.
  r.board->reviews[501].RuleID = 42;
  r.open();
  r.key("enter");
  r.key("a");
  r.key("x");
  auto* f = dynamic_cast<sysopForm*>(r.m().overlay.get());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->ruleAt, 0);
}

// The item's page is laid out once and kept; the board's rules arriving after it name the rule anew.
TEST(SysopConsole, TheRulesArrivingNameTheItemsRule) {
  consoleReviewRig r;
  r.board->reviews[501].RuleID = 42;
  r.open();
  r.key("enter");
  ASSERT_THAT(r.screenText(), HasSubstr("Rule: rule 42"));
  // Before this the page can give only the number; the message brings the title, and the kept page
  // has to be laid out again to show it.
  onRules(r.m(), rulesMsg{.e = {.Value = {.Status = "approved", .Rules = {{.ID = 42, .Title = "No spam"}}}}, .fresh = true});
  EXPECT_THAT(r.screenText(), HasSubstr("Rule: rule 42: No spam"));
}

// The item's page reads the clocks through the frame: its age moves on while it stays open, and a new
// theme lays it out again.
TEST(SysopConsole, TheItemsPageFollowsTheClockAndTheTheme) {
  using namespace std::chrono_literals;
  consoleReviewRig r;
  // The rig's own clock is the reference, so the age is exactly five minutes whatever the real
  // time; the cast fits it to milliseconds.
  r.board->reviews[501].OpenedAt = std::chrono::time_point_cast<std::chrono::milliseconds>(r.r->clock->now() - 5min);
  r.open();
  r.key("enter");
  ASSERT_THAT(r.screenText(), HasSubstr("opened 5m"));
  // Two more minutes on the open page: 5m becomes 7m without any key being pressed.
  r.r->run->advance(2min);
  EXPECT_THAT(r.screenText(), HasSubstr("opened 7m"));
  // The width the item was drawn at: the reader pane's if there is one, otherwise the list's
  // column. Asking at another width would be a miss for the wrong reason.
  const int w = r.m().geo.readerW > 0 ? r.m().geo.readerW : r.m().geo.listW;
  ASSERT_TRUE(keptAt(r.m(), *r.console()->item, w));
  // A new theme changes the colours inside the kept lines, so the same item at the same width must
  // no longer count as kept.
  r.m().d.Theme = std::make_shared<const Theme>(New("paper"));
  EXPECT_FALSE(keptAt(r.m(), *r.console()->item, w)) << "laid out again in the new theme";
}

TEST(SysopConsole, ContentChangedReloadsTheReview) {
  consoleReviewRig r;
  r.toNoAction();
  // The board refuses because the post is no longer the one the member read. The form stays up
  // with the reason, the item stays open and its review is fetched again.
  r.board->decideErr = areaBoard::refusal(409, "content_changed");
  r.mark();
  r.key("y");
  auto* f = dynamic_cast<sysopForm*>(r.m().overlay.get());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->errText,
            "The post changed after you opened this review. It has been loaded again; look at it and decide again.");
  EXPECT_THAT(r.calls(), Contains("SysopReview 501"));
  EXPECT_TRUE(r.console()->item);
}

TEST(SysopConsole, AppealsAndAfterReviewsDecide) {
  consoleRig r;
  client::SysopAppeal ap;
  ap.ID = 601;
  ap.Appellant = "teo";
  ap.Statement = "It was fine.";
  ap.Action = {.ID = 40, .Action = "hide", .Actor = "board_team", .TargetPost = 4};
  r.board->appeals = {ap};
  r.board->after.Items = {{.ID = 701,
                           .Source = "mod_agent",
                           .Action = {.ID = 41, .Action = "hide", .Actor = "warden", .TargetPost = 5},
                           .InForce = true}};
  r.open();
  r.key("tab");
  r.key("enter");
  r.key("a");
  ASSERT_NE(r.m().overlay, nullptr);
  EXPECT_THAT(r.m().overlay->hints(), ElementsAre("u uphold", "r restore", "esc cancel"));
  r.key("r");
  r.key("enter");
  r.mark();
  r.key("y");
  EXPECT_THAT(r.calls(), Contains("SysopDecideAppeal 601 restored note="));
  EXPECT_EQ(r.m().status.text, "Appeal restored.");

  // From the appeals, three tabs on: users, agents posting, after-review. The users field lets the
  // tab key through, so the way is not blocked there.
  r.key("tab");
  r.key("tab");
  r.key("tab");
  ASSERT_EQ(r.console()->tab, tabAfter);
  r.key("enter");
  ASSERT_TRUE(r.console()->item);
  // The page says what the action means right now, which follows from the board's InForce and the
  // kind of action.
  EXPECT_THAT(joined(r.console()->item->build(drawCtx(r.m()), 80)), HasSubstr("In force: the post is hidden."));
  r.key("a");
  ASSERT_NE(r.m().overlay, nullptr);
  EXPECT_THAT(r.m().overlay->hints(), ElementsAre("c confirm", "r reverse", "esc cancel"));
  r.key("c");
  r.key("enter");
  r.mark();
  r.key("y");
  EXPECT_THAT(r.calls(), Contains("SysopAfterReviewDecide 701 confirm note="));
}

TEST(SysopConsole, AccountActions) {
  consoleRig r;
  // The second rule is known by its key "disruption", not by its title or its number.
  r.m().mod->rules = r.m().mod->offer = {ruleOf(1, "No spam"), {.ID = 10, .Title = "No disruption", .Key = "disruption"}};
  r.open();
  sysopScreen& c = *r.console();
  r.key("tab");
  r.key("tab");
  r.key("a");
  EXPECT_EQ(r.m().overlay, nullptr) << "a types while the field has the keys";
  r.key("esc");
  r.key("a");
  // The letter typed before is still in the field, but what counts is a person who has been looked
  // up, and there is none yet.
  EXPECT_EQ(r.m().status.text, "Enter a handle first.");
  // Puts a person in place directly, sparing the lookup, which has its own test.
  c.user = sysopUser{.key = "Teo", .shown = "Teo"};
  r.key("a");
  auto* ch = dynamic_cast<sysopChooser*>(r.m().overlay.get());
  ASSERT_NE(ch, nullptr);
  EXPECT_EQ(ch->head, "Act on Teo");
  EXPECT_THAT(ch->hints(), ElementsAre("s suspend", "u unsuspend", "b ban", "n unban", "t trust", "esc cancel"));

  // The disruption rule makes the suspension site-wide, confirmed by typing organiser.
  r.key("s");
  // Moves to the second rule, the disruption rule; the 2 after it picks a span of 24 hours, sent
  // as 86400 seconds, and enter passes the note.
  r.key("j");
  r.key("enter");
  r.key("2");
  r.key("enter");
  auto* f = dynamic_cast<sysopForm*>(r.m().overlay.get());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->typed, "organiser");
  EXPECT_THAT(joined(f->view(drawCtx(r.m()), 200, 20)), HasSubstr("Rule 10: suspend Teo everywhere for 24 hours?"));
  // The confirming word is compared without regard to capitals; the handle further down is too.
  for (char x : std::string("Organiser")) r.key(std::string(1, x));
  r.mark();
  r.key("enter");
  // The site-wide suspension goes out by the scoped call with its organiser flag set, not by the
  // plain account action.
  EXPECT_THAT(r.calls(), Contains("SysopSuspendScoped suspend Teo rule=10 sec=86400 organiser"));
  EXPECT_EQ(r.m().status.text, "Account suspended.");

  // A ban is confirmed by typing the handle.
  r.key("a");
  r.key("b");
  // The first enter accepts rule 1, the second the empty note. Only then is the handle asked for,
  // so letters typed earlier would not confirm anything.
  r.key("enter");
  r.key("enter");
  for (char x : std::string("teo")) r.key(std::string(1, x));
  r.mark();
  r.key("enter");
  EXPECT_THAT(r.calls(), Contains("SysopUserAction ban Teo rule=1 sec=0 note="));

  // Agents posting: pause is typed.
  r.key("tab");
  r.key("a");
  f = dynamic_cast<sysopForm*>(r.m().overlay.get());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->head, "Pause agent posting");
  // Passes the note; the word that follows is the confirmation, and enter is what sends it.
  r.key("enter");
  for (char x : std::string("pause")) r.key(std::string(1, x));
  r.mark();
  r.key("enter");
  EXPECT_THAT(r.calls(), Contains("SetSysopAgentsPosting off"));
  EXPECT_EQ(r.m().status.text, "Agent posting paused.");
}

TEST(SysopConsole, QueuedSubnuvrelDecisions) {
  consoleRig r;
  // The district has a single nuvrel, the one the subnuvrel is already in, which leaves the move
  // without a target.
  r.board->districts["programming"] = districtRecord("programming", {nuv("cpp", "C++")});
  r.board->subs.Items = {{.Subnuvrel = {.Slug = "cpp-async", .Title = "Async C++", .District = "programming",
                                        .Nuvrel = "cpp"},
                          .State = "pending"}};
  r.open();
  sysopScreen& c = *r.console();
  r.key("shift+tab");
  ASSERT_EQ(c.tab, tabSubs);
  r.mark();
  r.key("a");
  EXPECT_THAT(r.calls(), Contains("District programming")) << "the district's nuvrels load for the move";
  auto* ch = dynamic_cast<sysopChooser*>(r.m().overlay.get());
  ASSERT_NE(ch, nullptr);
  EXPECT_EQ(ch->head, "Subnuvrel s/cpp-async: Async C++");

  // The move has nowhere to go: its district has only its own nuvrel.
  r.key("m");
  EXPECT_THAT(r.view(80, 12), HasSubstr("Its district has no other nuvrel."));
  r.key("esc");

  r.key("a");
  r.key("n");
  // Typed with capitals, the new name is made lower case before the question shows it and before
  // it is sent.
  for (char x : std::string("Async-CPP")) r.key(std::string(1, x));
  r.key("enter");
  r.key("enter");
  EXPECT_THAT(r.view(80, 12), HasSubstr("Rename s/cpp-async to s/async-cpp? Mutes of it follow. y/n"));
  r.mark();
  r.key("y");
  // Only the slug goes out; steward and nuvrel are left untouched. Afterwards the queue loads
  // again, and so do the subnuvrels of the nuvrel it belongs to, since both show the name.
  EXPECT_THAT(r.calls(), ElementsAre("SysopUpdateSubnuvrel cpp-async slug=async-cpp steward=- nuvrel=-",
                                     "SysopSubnuvrelQueue ",
                                     ::testing::StartsWith("ListSubnuvrels programming/cpp")));
  EXPECT_EQ(r.m().status.text, "Subnuvrel renamed.");

  // The board's queue has not changed, so the item is still there under its old slug for the next
  // decisions.
  r.key("a");
  r.key("c");
  r.key("enter");
  r.mark();
  r.key("y");
  // Confirming needs no rule, so 0 is sent.
  EXPECT_THAT(r.calls(), Contains("SysopReviewSubnuvrel cpp-async confirm rule=0"));

  r.key("a");
  r.key("s");
  // An empty steward field is an answer too: it asks to clear the steward rather than to name one.
  r.key("enter");
  r.key("enter");
  EXPECT_THAT(r.view(80, 12), HasSubstr("Clear the steward of s/cpp-async? y/n"));
}

TEST(SysopConsole, EarlierTextMarkedReported) {
  consoleReviewRig r;
  auto& d = r.board->reviews[501];
  // The post has been edited once, and the text that was reported is the one before that, edit 0.
  // The page must show the old words and mark them, or the report would seem to be about the new
  // text.
  d.Post->EditSeq = 1;
  d.Post->Revisions = {client::PostRevision{.EditSeq = 0, .Body = "old words", .Reported = true}};
  r.open();
  r.key("enter");
  const std::string page = joined(r.console()->item->build(drawCtx(r.m()), 80));
  EXPECT_THAT(page, HasSubstr("Earlier text \u00b7 edit 0 \u00b7 replaced"));
  EXPECT_THAT(page, HasSubstr(" \u00b7 reported"));
}

TEST(SysopConsole, WideningMovesTheItemBeside) {
  consoleReviewRig r;
  // Narrow enough at the start for the item to take the place of the list rather than stand beside
  // it.
  r.send(term::WindowSizeMsg{70, 30});
  r.open();
  r.key("enter");
  sysopScreen& c = *r.console();
  // Drawing is what lays the page out, so the screen is drawn once before the kept lines are asked
  // about.
  r.screenText();
  const int narrow = r.m().geo.readerW > 0 ? r.m().geo.readerW : r.m().geo.listW;
  EXPECT_TRUE(keptAt(r.m(), *c.item, narrow)) << "laid out for the column it shows in";
  r.send(term::WindowSizeMsg{200, 50});
  const std::string text = r.screenText();
  EXPECT_GT(r.m().geo.readerW, 0);
  // Asked only after the wide screen was drawn, at the reader pane's new width. The check below
  // that the two widths differ rules out a page that was simply kept from before.
  EXPECT_TRUE(keptAt(r.m(), *c.item, r.m().geo.readerW)) << "rebuilt for the reader pane";
  EXPECT_NE(r.m().geo.readerW, narrow);
  EXPECT_THAT(text, HasSubstr("#501 post #4")) << "the list shows again beside it";
  EXPECT_THAT(text, HasSubstr("Review #501"));
}

}  // namespace
}  // namespace nuvrel::tui::testing
