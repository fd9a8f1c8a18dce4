// The board's settings, the directory, the open thread, boosts, failure wording and durations.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "cache/store.hpp"
#include "client/errors.hpp"
#include "fixture.hpp"
#include "sanitize/sanitize.hpp"
#include "tui/agents/state.hpp"
#include "tui/core/board_state.hpp"
#include "tui/core/durations.hpp"
#include "tui/core/msgs.hpp"
#include "tui/core/readstate.hpp"
#include "tui/core/thread_msgs.hpp"
#include "tui/draw/rows.hpp"
#include "tui/home/home_panes.hpp"
#include "tui/problems/state.hpp"
#include "tui/radio/radio.hpp"
#include "tui/radio/state.hpp"
#include "tui/reading/reader.hpp"
#include "tui/reading/thread_list.hpp"
#include "tui/setup/terms.hpp"
#include "tui/versions/update.hpp"
#include "tui/versions/versions.hpp"

namespace nuvrel::tui::testing {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

// Checks how the model takes in what the board sends: messages go in through the runner, and the
// tests read the resulting fields, the status line or the printed text. Answers carry a fresh flag
// that separates the board's own reply from a saved copy, and much of the behaviour hangs on it: a
// saved copy may fill a gap but not replace a fresh answer, and its failure is silent. Numbers and
// names from the wire are filtered or clamped before the model keeps them. The helper wraps a
// document as a fresh reply.
boardMsg freshBoard(client::BoardInfo b) { return boardMsg{.e = {.Value = std::move(b)}, .fresh = true}; }

TEST(Board, Sorts) {
  struct row {
    std::vector<std::string> sorts;
    std::vector<std::string> want;
  };
  // Names the client does not know are dropped, so "recent" and "top" leave "recent". A list
  // holding only unknown names ends up empty, whereas a list that was empty when sent gives the
  // built-in pair "hot" and "recent".
  for (const auto& c : std::vector<row>{{{"recent", "top"}, {"recent"}}, {{"top"}, {}}, {{}, {"hot", "recent"}}}) {
    rig r;
    client::BoardInfo b;
    b.Sorts = c.sorts;
    b.DefaultSort = "top";
    r.run->send(freshBoard(b));
    EXPECT_EQ(r.m().boardSorts, c.want);
    EXPECT_EQ(r.m().defaultSort, "hot") << "an unknown default keeps the old one";
  }
}

TEST(Board, LimitsAndEditWindow) {
  struct row {
    int64_t titleMax;
    int want;
    int64_t editSeconds;
    std::chrono::seconds window;
  };
  // A title limit of 0 or less leaves the default of 200 in place, while 120 is taken as sent. The
  // edit window is capped one second above 366 days: 366 times 86400 is 31622400, so 40000000
  // becomes 31622401.
  for (const auto& c : std::vector<row>{{0, 200, 0, 0s}, {-1, 200, 40000000, 31622401s}, {120, 120, 60, 60s}}) {
    rig r;
    client::BoardInfo b;
    b.Limits["title_max"] = c.titleMax;
    b.EditWindowS = c.editSeconds;
    r.run->send(freshBoard(b));
    EXPECT_EQ(r.m().limits.TitleMax, c.want);
    EXPECT_EQ(r.m().editWindow, c.window);
  }
}

// The wire's numbers are 64-bit; the model's text limits are int.
TEST(Board, LimitsBeyondTheFieldAreClampedNotWrapped) {
  constexpr int64_t intMax = std::numeric_limits<int>::max();
  struct row {
    const char* key;
    int64_t sent;
    int64_t want;
    std::function<int64_t(const Model&)> got;
  };
  // The getters widen to 64 bits so that int limits and the 64-bit one can share a table and be
  // compared without loss.
  auto title = [](const Model& m) -> int64_t { return m.limits.TitleMax; };
  auto body = [](const Model& m) -> int64_t { return m.limits.BodyMax; };
  // Each value past the int range would wrap if simply narrowed: 2^31 would turn negative and 2^32
  // + 1 would become 1. The largest int itself passes unchanged, and dm_body_max is held in 64
  // bits, so 2^40 is kept whole there.
  for (const auto& c : std::vector<row>{
           {"title_max", int64_t{1} << 31, intMax, title},
           {"title_max", intMax, intMax, title},
           {"body_max", (int64_t{1} << 32) + 1, intMax, body},
           {"body_max", std::numeric_limits<int64_t>::max(), intMax, body},
           {"handle_max", int64_t{1} << 40, intMax, [](const Model& m) -> int64_t { return m.limits.HandleMax; }},
           {"dm_body_max", int64_t{1} << 40, int64_t{1} << 40, [](const Model& m) { return m.dmBodyMax; }},
       }) {
    rig r;
    client::BoardInfo b;
    b.Limits[c.key] = c.sent;
    r.run->send(freshBoard(b));
    EXPECT_EQ(c.got(r.m()), c.want) << c.key << " " << c.sent;
  }
  // Shows what the clamp protects. A body limit wrapped to 1 would turn away the ordinary text
  // below, so the limits are used here in a real check and not just compared.
  rig r;
  client::BoardInfo b;
  b.Limits["title_max"] = int64_t{1} << 31;
  b.Limits["body_max"] = (int64_t{1} << 32) + 1;
  r.run->send(freshBoard(b));
  EXPECT_TRUE(sanitize::Write("A title", sanitize::Field::title, r.m().limits)) << "a post is not refused";
  EXPECT_TRUE(sanitize::Write("A body of some length", sanitize::Field::body, r.m().limits));
}

TEST(Board, BoardFailureWording) {
  rig r;
  r.run->send(boardMsg{.err = tuikit::Unreachable("GET /v1/board"), .fresh = false});
  EXPECT_EQ(r.m().status.kind, statusNone) << "a failed saved copy is silent";
  r.run->send(boardMsg{.err = tuikit::Unreachable("GET /v1/board"), .fresh = true});
  EXPECT_TRUE(r.m().offline);
  EXPECT_EQ(r.m().status, (statusLine{statusError, "Could not load the board: cannot reach the server."}));

  // The expected text is the error's own, with nothing put before or after it, even though a
  // description of the action is passed in.
  fail(r.m(), "load the thread", errors::Make<client::DowngradeError>(false, "", false));
  EXPECT_EQ(r.m().status.text, errors::Make<client::DowngradeError>(false, "", false).text())
      << "no trailing blank without a hint";

  // The phrase has 23 characters, so the loop ends after 14 copies with 322, long enough for the
  // reason to be cut. The line must then end in the ellipsis, with no full stop added behind it.
  std::string reason;
  while (reason.size() < 300) reason += "please try again later ";
  fail(r.m(), "load the thread", tuikit::Refusal(400, "nope", reason));
  EXPECT_TRUE(r.m().status.text.ends_with("\u2026")) << "a cut reason's stop is its own: " << r.m().status.text;
}

TEST(Board, ZonesFreshWins) {
  rig r;
  // The slug stays the same in each answer and only the title differs, so the title tells which
  // answer the model kept.
  auto zones = [](std::string title, bool fresh) {
    return zonesMsg{.e = {.Value = {client::Zone{.Slug = "z", .Title = std::move(title)}}}, .fresh = fresh};
  };
  r.run->send(zones("saved", false));
  EXPECT_EQ(r.m().zones.at(0).Title, "saved");
  r.run->send(zones("fresh", true));
  // This order occurs when the saved copy is slower than the board. Without the fresh check the
  // older title would replace the newer one.
  r.run->send(zones("late saved", false));
  EXPECT_EQ(r.m().zones.at(0).Title, "fresh");
}

TEST(Board, ThreadAnswersForOtherThreadsAreDropped) {
  rig r;
  Model& m = r.m();
  // The reader waits for thread 8, so the answer for 7 has to be dropped. Otherwise a slow reply
  // for a thread already left would fill the open one.
  m.reader.emplace().id = 8;
  client::Thread t;
  t.ID = 7;
  t.Title = "seven";
  r.run->send(threadMsg{.id = 7, .t = t, .fresh = true});
  EXPECT_FALSE(m.reader->loaded);

  m.reader->conv = convView{};
  r.run->send(threadMsg{.id = 8, .t = t, .fresh = true});
  EXPECT_FALSE(m.reader->loaded) << "a conversation takes no thread";

  m.reader->conv.reset();
  // The match is made on the message's id: the thread inside still says 7, yet the answer is
  // accepted because the message is for 8.
  r.run->send(threadMsg{.id = 8, .t = t, .fresh = true});
  ASSERT_TRUE(m.reader->loaded);
  // A live reload runs without the reader asking for it, so its failure leaves both the loaded
  // thread and the status line as they were.
  r.run->send(threadMsg{.id = 8, .err = tuikit::NotServed("Thread"), .fresh = true, .live = true});
  EXPECT_EQ(m.status.kind, statusNone) << "a failed live reload is silent";
  EXPECT_TRUE(m.reader->loaded);
}

TEST(Board, BoostsCountOnce) {
  Deps d;
  // The rows under test live in m.home, so the classic home is chosen before the rig builds the
  // model.
  d.Config.UI.Home = "classic";
  rig r(d);
  Model& m = r.m();
  m.home->rows = {threadRow{.ID = 1, .Boosts = 3, .Boosted = true}, threadRow{.ID = 2, .Boosts = 0}};
  // The count moves only when the boosted flag changes. Boosting thread 1 again stays at 3 instead
  // of 4, and removing a boost that thread 2 never had stays at 0 instead of going to -1.
  applyBoost(m, 1, true);
  EXPECT_EQ(m.home->rows[0].Boosts, 3) << "already boosted";
  applyBoost(m, 2, false);
  EXPECT_EQ(m.home->rows[1].Boosts, 0);

  // Undoing a removal means boosting again. The row here is still boosted, so the undo has to
  // leave the count at 3.
  r.run->send(boostMsg{.id = 1, .want = false, .err = tuikit::NotServed("Unboost")});
  EXPECT_EQ(m.home->rows[0].Boosts, 3) << "a refused removal is undone, without counting twice";
  EXPECT_TRUE(m.home->rows[0].Boosted);
  EXPECT_EQ(m.status.text, "Could not remove the boost: not served: Unboost.");

  // Being out of reach is worded as a notice about being offline, unlike the refusal above, which
  // reports the error itself.
  r.run->send(boostMsg{.id = 2, .want = true, .err = tuikit::Unreachable("POST /v1/threads/2/boost")});
  EXPECT_EQ(m.status, (statusLine{statusNotice, "You are offline; boosting is not available."}));
}

// A boost and a read mark reach the thread wherever it shows: the home panes' lists, a list on the
// stack, the reader's head.
TEST(Board, RowChangesReachEveryHolder) {
  rig r({}, std::make_shared<client::testkit::FakeAPI>());
  Model& m = r.m();
  ASSERT_TRUE(m.panes);
  auto pushed = newThreadList(m, listDistrict, "garden", "Garden");
  m.stack.push_back(pushed);
  std::vector<threadList*> lists{m.panes->sub.get(), m.panes->top.get(), pushed.get()};
  // Every holder gets its own copy of the row, so a change applied to one list does not show in
  // the others unless the model visits them all.
  for (threadList* l : lists) l->rows = {threadRow{.ID = 9, .Unread = 3, .LastPost = 8}};
  m.reader.emplace().id = 9;
  m.reader->head = threadRow{.ID = 9, .Unread = 3, .LastPost = 8};

  // The boost takes the count from 0 to 1. Reading up to post 8, the last one, then takes the
  // unread count from 3 to 0.
  applyBoost(m, 9, true);
  (void)markRead(m, "thread", 9, 8);
  for (const threadRow* row : {&lists[0]->rows[0], &lists[1]->rows[0], &lists[2]->rows[0], &m.reader->head}) {
    EXPECT_EQ(row->Boosts, 1);
    EXPECT_EQ(row->Unread, 0);
  }
}

// Each subsystem takes its part of the board document.
TEST(Board, EachSubsystemTakesItsPart) {
  rig r;
  client::BoardInfo b;
  b.Terms = client::BoardTerms{.Version = "v3"};
  b.AgentAnswers = client::BoardAgentAnswers{.MaxAnswers = 3};
  b.OpenProblems = client::BoardOpenProblems{.Zone = "help", .Areas = {"garden"}};
  b.Sponsors = client::BoardSponsors{.Enabled = true};
  b.Taxonomy = 3;
  r.run->send(freshBoard(b));
  Model& m = r.m();
  // The parts are read through pointers below, so the test stops here if one was not set up.
  ASSERT_TRUE(m.terms && m.aq && m.op && m.agentInfo && m.spons && m.upd);
  ASSERT_TRUE(m.terms->board);
  EXPECT_EQ(m.terms->board->Version, "v3");
  EXPECT_EQ(m.aq->max, 3);
  EXPECT_EQ(m.op->zone, "help");
  EXPECT_TRUE(m.agentInfo->known);
  EXPECT_TRUE(m.spons->on);
  EXPECT_TRUE(m.upd->tooOld) << "a directory layout newer than this client";
}

// A board whose document answers with `fresh`.
struct boardAnswering : tuikit::FakeAPI {
  Result<client::BoardInfo> Board(const Context&) override {
    note("Board");
    // The answer is read at call time, so a test must set it before the model starts.
    return fresh;
  }
  Result<client::BoardInfo> fresh;
};

// The too-old screen a saved board document brings at start lasts until the board answers: an answer
// that accepts this build lifts it, a refusal the answer makes itself stays.
TEST(Board, SavedTooOldVerdictLastsUntilTheBoardAnswers) {
  // An empty minimum leaves the client part of the document unset, so those cases are judged by
  // the layout number alone.
  auto layout = [](int64_t taxonomy, std::string minimum = "") {
    client::BoardInfo b;
    b.Taxonomy = taxonomy;
    if (!minimum.empty()) b.Client = client::BoardClient{.Minimum = std::move(minimum)};
    return b;
  };
  struct row {
    const char* name;
    Result<client::BoardInfo> fresh;
    std::string tooOld;  // what the line printed at the end names as needed; "" for no line
  };
  // The saved copy has layout 3 in each case, so each starts out too old. Only an answer with
  // layout 2 and no higher minimum clears that. Both an unreachable board and a 503 give no new
  // document, so the saved verdict stands.
  for (const auto& c : std::vector<row>{
           {"back on a layout this build reads", layout(2), ""},
           {"still on the newer layout", layout(3), "(needs a newer version)"},
           {"now asking for a newer build", layout(2, "x+20270101"), "(needs x+20270101 or newer)"},
           {"out of reach, so the saved copy stands", std::unexpected(tuikit::Unreachable("GET /v1/board")),
            "(needs a newer version)"},
           {"refusing the read", std::unexpected(tuikit::Refusal(503, "unavailable")), "(needs a newer version)"},
       }) {
    auto api = std::make_shared<boardAnswering>();
    api->fresh = c.fresh;
    auto store = cache::Cache::NewMemory(10);
    // The copy must be in the store before init, which is when it is read and produces the first
    // board message.
    ASSERT_TRUE(store->PutBoard(layout(3)));
    Deps d;
    d.ClientVersion = "abc1234+20261201";
    // The cache layer and the model are given the same fake, so the fresh answer is the case's own
    // whichever of them asks.
    d.Layer = std::make_shared<cache::Layer>(store, std::make_shared<layerOver>(api));
    rig r(d, api);
    r.run->init();
    auto boards = r.run->producedOf<boardMsg>();
    // One message comes from the saved copy and one from the board, even when the board fails,
    // since the failure is delivered as a message too.
    ASSERT_EQ(boards.size(), 2u) << c.name;
    ASSERT_FALSE(boards[0].fresh) << "the saved copy comes first";
    EXPECT_EQ(r.run->text().find("NUVREL NEEDS AN UPDATE") != std::string::npos, !c.tooOld.empty()) << c.name;
    if (c.tooOld.empty()) {
      EXPECT_EQ(TooOld(r.m()), "") << c.name;
    } else {
      EXPECT_THAT(TooOld(r.m()), ::testing::HasSubstr(c.tooOld)) << c.name;
    }
  }
}

TEST(Board, Durations) {
  Time now = Time(std::chrono::seconds(1'700'000'000));
  int64_t nowMs = 1'700'000'000'000;
  // Two times 366 days ahead is cut to 366 days and one millisecond. The extra unit keeps a capped
  // value distinct from exactly 366 days.
  EXPECT_EQ(untilMs(nowMs + 2 * 366 * 86'400'000LL, now), std::chrono::days(366) + 1ms);
  // The argument is a moment and not a span: -5 lies some 19,676 days before now, so the result is
  // the same cap with a minus sign.
  EXPECT_EQ(untilMs(-5, now), -(std::chrono::milliseconds(std::chrono::days(366)) + 1ms));
  EXPECT_EQ(untilMs(nowMs + 1500, now), 1500ms);
  EXPECT_EQ(secondsDur(0), 0s);
  // Exactly 366 days passes untouched, one second more equals the cap, and anything larger gives
  // that same cap.
  EXPECT_EQ(secondsDur(31622400), std::chrono::days(366));
  EXPECT_EQ(secondsDur(31622401), std::chrono::days(366) + 1s);
  EXPECT_EQ(secondsDur(99999999999), std::chrono::days(366) + 1s);
}

TEST(Board, RadioVolumeIsClamped) {
  // The configured volume is held to 0 through 100 when the model is built: 150 becomes 100, -5
  // becomes 0, and 40 is kept.
  for (auto [set, want] : std::vector<std::pair<int, int>>{{150, 100}, {-5, 0}, {40, 40}}) {
    Deps d;
    d.Config.UI.RadioVolume = set;
    rig r(d);
    EXPECT_EQ(r.m().rad->volume, want);
  }
}

}  // namespace
}  // namespace nuvrel::tui::testing
