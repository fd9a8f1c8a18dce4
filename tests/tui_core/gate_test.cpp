// The write gate: online, offline with the board down or back, a double press, two targets.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "fixture.hpp"
#include "tui/core/gate.hpp"

namespace nuvrel::tui::testing {
namespace {

// The board document answers, or the board cannot be reached.
struct board : tuikit::FakeAPI {
  // A test must set this before it runs the press's command, because the probe reads it when it
  // asks for the board, not when the key is pressed.
  bool up = false;
  // The note comes before the outcome is chosen, so a failed probe is counted like a good one; a
  // call list of just "Board" therefore means exactly one probe, whatever it answered.
  Result<client::BoardInfo> Board(const Context&) override {
    note("Board");
    if (!up) return std::unexpected(tuikit::Unreachable("GET /v1/board"));
    return client::BoardInfo{};
  }
};

struct wroteMsg {
  std::string target;
};

// One write: the screen changes first, the gate decides, a refusal undoes the change.
struct writer {
  // Net changes per target: a press adds one and a refusal takes one off, so 0 after a press means
  // the change was undone.
  std::map<std::string, int> changed;
  int refusals = 0;
  // The undo captures this writer by pointer, so the writer has to outlive every command made from
  // its presses.
  term::Cmd press(Model& m, const std::string& target) {
    ++changed[target];
    // The write is wrapped twice: the outer function only builds a command, and the message
    // appears when that command runs. A refused press therefore leaves no wroteMsg in the runner.
    return gateWrite(m, "boosting", target, [target] { return [target]() -> term::Msg { return wroteMsg{target}; }; },
                     {[this, target](Model&) {
                       --changed[target];
                       ++refusals;
                     }});
  }
};

int writes(tuikit::Runner& r) { return static_cast<int>(r.producedOf<wroteMsg>().size()); }

TEST(Gate, OnlineSendsAtOnce) {
  auto api = std::make_shared<board>();
  rig r({}, api);
  writer w;
  r.run->run(w.press(r.m(), "thread:1"));
  EXPECT_EQ(writes(*r.run), 1);
  EXPECT_THAT(api->calls(), ::testing::IsEmpty()) << "no probe while online";
}

TEST(Gate, OfflineWithTheBoardDownRefuses) {
  auto api = std::make_shared<board>();
  rig r({}, api);
  r.m().offline = true;
  writer w;
  r.run->run(w.press(r.m(), "thread:1"));
  EXPECT_THAT(api->calls(), ::testing::ElementsAre("Board"));
  EXPECT_EQ(writes(*r.run), 0);
  EXPECT_EQ(w.changed["thread:1"], 0) << "the refusal undid the change";
  // The action word handed to gateWrite, here "boosting", ends up inside the notice.
  EXPECT_EQ(r.m().status, (statusLine{statusNotice, "You are offline; boosting is not available."}));
  EXPECT_TRUE(r.m().offline);
  EXPECT_TRUE(r.m().probing.empty());
}

TEST(Gate, OfflineWithTheBoardBackSends) {
  auto api = std::make_shared<board>();
  api->up = true;
  rig r({}, api);
  r.m().offline = true;
  writer w;
  // One run carries the whole chain: the probe, its answer and the write which that answer
  // releases.
  r.run->run(w.press(r.m(), "thread:1"));
  EXPECT_THAT(api->calls(), ::testing::ElementsAre("Board"));
  EXPECT_EQ(writes(*r.run), 1);
  EXPECT_FALSE(r.m().offline);
}

TEST(Gate, DoublePressGivesOneProbeAndOneOutcome) {
  auto api = std::make_shared<board>();
  rig r({}, api);
  r.m().offline = true;
  writer w;
  term::Cmd first = w.press(r.m(), "thread:1");
  EXPECT_FALSE(w.press(r.m(), "thread:1")) << "the second press waits for the first probe";
  r.run->run(first);
  EXPECT_THAT(api->calls(), ::testing::ElementsAre("Board"));
  EXPECT_EQ(w.refusals, 1);
}

TEST(Gate, TwoTargetsEachGetTheirOutcome) {
  for (bool up : {false, true}) {
    auto api = std::make_shared<board>();
    api->up = up;
    rig r({}, api);
    r.m().offline = true;
    writer w;
    // Both presses come before either command runs, so the second target is pressed while the
    // first still awaits its outcome.
    term::Cmd a = w.press(r.m(), "thread:1");
    term::Cmd b = w.press(r.m(), "thread:2");
    ASSERT_TRUE(b) << "a write to another thread is not dropped";
    r.run->run(a);
    r.run->run(b);
    if (up) {
      EXPECT_EQ(writes(*r.run), 2);
    } else {
      EXPECT_EQ(w.changed["thread:1"], 0);
      EXPECT_EQ(w.changed["thread:2"], 0) << "B's change is undone as well as A's";
    }
  }
}

}  // namespace
}  // namespace nuvrel::tui::testing
