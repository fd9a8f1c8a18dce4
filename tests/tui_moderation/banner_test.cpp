// The suspension banner and its tick, and the jump that drops a stale answer.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include "cache/layer.hpp"
#include "cache/store.hpp"
#include "client/errors.hpp"
#include "term/messages.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/view.hpp"
#include "tui/moderation/state.hpp"
#include "tui/reading/reader.hpp"
#include "tui_core/fixture.hpp"
#include "tui_kit/remake.hpp"

namespace nuvrel::tui::testing {
namespace {

using namespace std::chrono_literals;

// The end is in milliseconds since the epoch; the default 0 means the notice gives no end, as for
// an "unsuspend".
client::Notice timedNotice(int64_t id, std::string kind, int64_t until = 0) {
  client::Notice n;
  n.ID = id;
  n.Kind = std::move(kind);
  n.SuspendedUntil = client::Time(std::chrono::milliseconds(until));
  return n;
}

// A model whose ticks are recorded, not run.
struct bannerRig {
  bannerRig() {
    Deps d;
    d.Layer = std::make_shared<cache::Layer>(cache::Cache::NewMemory(10), nullptr);
    r = std::make_unique<rig>(std::move(d));
    // The rig points ticks at its fake clock; record them here instead.
    r->m().d.Tick = [this](std::chrono::steady_clock::duration dur, term::TickFunc fn) -> term::Cmd {
      armed.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(dur));
      fns.push_back(std::move(fn));
      return [] { return term::Msg{}; };
    };
  }
  Model& m() { return r->m(); }
  int64_t nowMs() { return std::chrono::duration_cast<std::chrono::milliseconds>(r->clock->now().time_since_epoch()).count(); }
  // The suspension enters as a refused call would bring it, through modErrLine, whose effect on
  // the model is what counts here. The end is taken from the rig's fake clock, and a negative
  // duration puts it in the past.
  void suspendFor(std::chrono::milliseconds d, int64_t rule = 2) {
    auto e = std::make_shared<client::APIError>();
    e->Status = 403;
    e->Code = "account_suspended";
    e->SuspendedUntil = nowMs() + d.count();
    e->RuleID = rule;
    modErrLine(m(), Error(e));
  }
  std::unique_ptr<rig> r;
  std::vector<std::chrono::milliseconds> armed;
  std::vector<term::TickFunc> fns;
};

TEST(Banner, TickArmsForTheEndClampedToADay) {
  bannerRig b;
  Model& m = b.m();
  b.suspendFor(90s);
  // Arming stores the end in bannerT.until. The second call finds the same end there and returns
  // null, so repeated calls do not pile up ticks.
  ASSERT_TRUE(bannerWatch(m));
  EXPECT_EQ(b.armed.back(), 90s);
  EXPECT_EQ(bannerWatch(m), nullptr) << "an unchanged end arms nothing more";

  b.suspendFor(72h);
  ASSERT_TRUE(bannerWatch(m));
  // The end is 72 hours off but the wait stops at 24; the tick then fires early and the banner is
  // armed again for the rest.
  EXPECT_EQ(b.armed.back(), 24h);
  const int64_t id = m.mod->bannerT.id;
  EXPECT_EQ(onBannerTimer(m, bannerTimerMsg{id - 1}), nullptr) << "a stale generation is ignored";
  EXPECT_TRUE(onBannerTimer(m, bannerTimerMsg{id})) << "the tick refreshes the notices";
  // The tick clears the stored end. Otherwise the next call would see an unchanged end and arm
  // nothing, although the suspension goes on. The three waits are then 90 seconds and 24 hours
  // twice.
  EXPECT_EQ(m.mod->bannerT.until, 0);
  ASSERT_TRUE(bannerWatch(m)) << "still suspended: armed again";
  EXPECT_EQ(b.armed.size(), 3u);
}

TEST(Banner, PastEndBanAndQuit) {
  bannerRig b;
  Model& m = b.m();
  b.suspendFor(-1s);
  EXPECT_EQ(bannerWatch(m), nullptr);
  EXPECT_EQ(bannerLine(m), "");

  b.suspendFor(1h, 0);
  EXPECT_TRUE(bannerWatch(m));
  EXPECT_TRUE(bannerLine(m).starts_with("Your account is suspended until")) << bannerLine(m);
  // A ban outranks a suspension that still has an hour to run: the line changes and the next
  // bannerWatch clears the stored end.
  setBanned(m);
  EXPECT_EQ(bannerLine(m), "This account has been banned.");
  EXPECT_EQ(bannerWatch(m), nullptr);
  EXPECT_EQ(m.mod->bannerT.until, 0) << "the ban disarms the suspension's tick";

  // The ban is taken back so that the suspension would arm a tick again; the null below can then
  // come only from stopBanner.
  m.mod->banned = false;
  stopBanner(m);
  EXPECT_EQ(bannerWatch(m), nullptr) << "no tick after quitting";
}

TEST(Banner, NoticesDecideTheSuspension) {
  bannerRig b;
  Model& m = b.m();
  const int64_t end = b.nowMs() + 3'600'000;
  struct tc {
    std::string name;
    std::vector<client::Notice> list;
    bool shown;
  };
  // The notice with the highest id decides: unsuspend 4 lifts suspend 3, unsuspend 2 does not. A
  // suspend without an end counts as none. All cases share one model, so each list must also
  // replace the outcome of the one before.
  for (const tc& c : std::vector<tc>{
           {"suspend", {timedNotice(3, "suspend", end)}, true},
           {"lifted later", {timedNotice(3, "suspend", end), timedNotice(4, "unsuspend")}, false},
           {"older unsuspend", {timedNotice(3, "suspend", end), timedNotice(2, "unsuspend")}, true},
           {"no end", {timedNotice(3, "suspend", 0)}, false},
       }) {
    onNotices(m, noticesMsg{.list = c.list, .fresh = true});
    EXPECT_EQ(currentSuspension(m).has_value(), c.shown) << c.name;
  }
}

TEST(Banner, FitsTheWidth) {
  const int64_t end = 1772355900000;
  struct tc {
    int64_t end, rule;
    int width;
    std::string want;
  };
  // The longest wording that fits is chosen. The second takes 71 columns and fits 72; the third
  // takes 54 and fits 55 by leaving out the rule. The last takes 37 and is returned whole even for
  // 20, so it can be wider than asked. Without an end only "Suspended." is left.
  for (const tc& c : std::vector<tc>{
           {end, 3, 200, "Your account is suspended until 2026-03-01 09:05 UTC under rule 3. You can read and appeal."},
           {end, 3, 72, "Suspended until 2026-03-01 09:05 UTC (rule 3). You can read and appeal."},
           {end, 3, 55, "Suspended until 2026-03-01 09:05 UTC. Read and appeal."},
           {end, 3, 20, "Suspended until 2026-03-01 09:05 UTC."},
           {end, 0, 55, "Suspended until 2026-03-01 09:05 UTC. Read and appeal."},
           {0, 0, 20, "Suspended."},
       }) {
    EXPECT_EQ(suspendedBanner(c.end, c.rule, c.width), c.want) << c.width;
  }
}

TEST(Jump, AnswerDroppedOnceTheMemberMovedOn) {
  struct tc {
    std::string name;
    std::function<void(Model&)> move;
    bool opens;
  };
  // Each move happens between the request and its answer, and each one alone is enough to have the
  // answer dropped.
  for (const tc& c : std::vector<tc>{
           {"unchanged", [](Model&) {}, true},
           {"overlay", [](Model& m) { m.overlay = std::make_shared<fakeForm>(); }, false},
           {"goto key", [](Model& m) { m.pendingG = true; }, false},
           {"text field", [](Model& m) { m.stack.push_back(std::make_shared<fakeScreen>("FIELD", true)); }, false},
           {"new top screen", [](Model& m) { m.stack.push_back(std::make_shared<fakeScreen>("OTHER")); }, false},
       }) {
    rig r;
    Model& m = r.m();
    (void)cmdJump(m, 55);
    c.move(m);
    // The command from cmdJump is thrown away and its answer written by hand with the current
    // sequence number, so only the move can decide whether the thread opens.
    r.run->run(onJump(m, jumpMsg{.seq = m.mod->jump.seq, .post = 55, .thread = 9}));
    EXPECT_EQ(m.reader && m.reader->id == 9, c.opens) << c.name;
    if (c.opens) {
      // The jump was to a post, so the reader must remember which one to select as well as open
      // its thread and take the focus.
      EXPECT_EQ(m.reader->selectID, 55);
      EXPECT_EQ(m.focus, paneReader);
    }
  }
}

// What was on view is known by serial: a screen or reader pane made where a gone one stood is
// another, and the member has moved on.
TEST(Jump, AScreenMadeWhereTheOldOneStoodIsAnother) {
  struct tc {
    std::string name;
    std::function<void(Model&)> remake;
    bool opens;
  };
  // The remade object stands at the old address, and the reader even gets thread id 3 again, so
  // comparing pointers or ids would report no change.
  for (const tc& c : std::vector<tc>{
           {"unchanged", [](Model&) {}, true},
           {"top screen",
            [](Model& m) { tuikit::RemakeInPlace(static_cast<fakeScreen*>(m.stack.back().get()), "OTHER"); }, false},
           {"reader", [](Model& m) { tuikit::RemakeInPlace(m.reader.get())->id = 3; }, false},
       }) {
    rig r;
    Model& m = r.m();
    m.stack.push_back(std::make_shared<fakeScreen>("FIRST"));
    m.reader.emplace().id = 3;
    (void)cmdJump(m, 55);
    c.remake(m);
    r.run->run(onJump(m, jumpMsg{.seq = m.mod->jump.seq, .post = 55, .thread = 9}));
    EXPECT_EQ(m.reader && m.reader->id == 9, c.opens) << c.name;
  }
}

TEST(Jump, RefusalAndStaleSequence) {
  rig r;
  Model& m = r.m();
  (void)cmdJump(m, 55);
  // The second jump raises the number by one, which makes this the number of an abandoned request;
  // its answer must leave the reader closed.
  const int64_t seq = m.mod->jump.seq;
  (void)cmdJump(m, 56);
  EXPECT_EQ(onJump(m, jumpMsg{.seq = seq, .post = 55, .thread = 9}), nullptr);
  EXPECT_FALSE(m.reader);
  auto e = std::make_shared<client::APIError>();
  e->Status = 404;
  e->Code = "not_found";
  // seq + 1 is the number of the jump still waiting, so this failure is not dropped and reaches
  // the status line in the program's own words.
  onJump(m, jumpMsg{.seq = seq + 1, .post = 56, .err = Error(e)});
  EXPECT_EQ(m.status.text, "That post cannot be opened from here.");
}

}  // namespace
}  // namespace nuvrel::tui::testing
