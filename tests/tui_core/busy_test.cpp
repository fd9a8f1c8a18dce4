// The busy-form watchdog and the helpers result handlers use.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fixture.hpp"
#include "tui/agents/state.hpp"
#include "tui/core/busy.hpp"

namespace nuvrel::tui::testing {
namespace {

using namespace std::chrono_literals;

// Times a fake form that waits on the server, using the runner's fake clock so that no real time
// passes. The rig opens the form busy and sends one message, because the watchdog looks at forms
// after an update; tests then advance the clock and press esc. Until the time-out esc belongs to
// the form, and after it esc gives the form up.
term::KeyPressMsg esc() { return term::KeyPressMsg{*term::ParseKeystroke("esc")}; }

struct busyRig : rig {
  // The form is declared further down but is built before this body runs, and the base rig before
  // that, so both are ready to use here.
  explicit busyRig(Deps d = {}) : rig(std::move(d)) {
    m().overlay = form;
    form->busy = true;
    run->send(pingMsg{});  // the watchdog notes the form after the update
  }
  std::shared_ptr<fakeForm> form = std::make_shared<fakeForm>();
};

TEST(Busy, StuckOnlyAfterTheTimeOut) {
  busyRig r;
  r.run->advance(10s);
  EXPECT_FALSE(stuck(r.m(), r.form->id())) << "exactly the time-out is not stuck";
  r.run->advance(1ms);
  EXPECT_TRUE(stuck(r.m(), r.form->id()));

  r.run->send(esc());
  EXPECT_FALSE(r.m().overlay);
  EXPECT_FALSE(r.form->busy);
  EXPECT_FALSE(formLive(r.m(), r.form->id())) << "a late result for it is dropped";
  EXPECT_EQ(r.m().status.text, "Stopped waiting for the server. If it went through, it will show after a refresh.");
}

TEST(Busy, TheTimeOutFollowsTheConfiguration) {
  Deps d;
  d.Config.Net.Timeout.value = 3s;
  busyRig three(d);
  three.run->advance(3s + 1ms);
  EXPECT_TRUE(stuck(three.m(), three.form->id()));

  d.Config.Net.Timeout.value = 0s;
  busyRig zero(d);
  // Ten seconds sharp is still not stuck, whereas a zero taken literally would have run out at
  // once.
  zero.run->advance(10s);
  EXPECT_FALSE(stuck(zero.m(), zero.form->id())) << "0 or less means 10 seconds";
}

TEST(Busy, EscBeforeTheTimeOutReachesTheForm) {
  busyRig r;
  r.run->advance(5s);
  r.run->send(esc());
  EXPECT_EQ(r.m().overlay, r.form);
  EXPECT_EQ(countOf<term::KeyPressMsg>(r.form->seen), 1);
}

TEST(Busy, BusyAgainStartsAgain) {
  busyRig r;
  r.run->advance(8s);
  r.form->busy = false;
  // The watchdog sees the pause only because a message passes while busy is false. The count then
  // restarts, so 8 seconds and 8 more do not add up to 16, past the limit of 10.
  r.run->send(pingMsg{});
  r.form->busy = true;
  r.run->send(pingMsg{});
  r.run->advance(8s);
  EXPECT_FALSE(stuck(r.m(), r.form->id()));
}

TEST(Busy, ParkedBehindATokenCard) {
  busyRig r;
  auto card = std::make_shared<tokenCard>();
  card->parked = r.form;
  r.m().overlay = card;
  r.run->advance(11s);
  EXPECT_TRUE(stuck(r.m(), r.form->id())) << "a parked form is still timed";
  r.run->send(esc());
  EXPECT_EQ(card->parked, r.form) << "esc does not give up a form the card covers";
  EXPECT_TRUE(formLive(r.m(), r.form->id()));

  // A result arriving meanwhile puts its notice into the card's after-notice.
  auto n = holdNotice(r.m(), r.form->id());
  notice(r.m(), "Sent.");
  // The held function moves the status text into the card and clears the status line, so the
  // second call below finds nothing to move.
  n(r.m());
  EXPECT_EQ(card->after.text, "Sent.");
  EXPECT_EQ(r.m().status.text, "");
  n(r.m());
  EXPECT_EQ(card->after.text, "Sent.") << "an empty status line leaves the after-notice";

  // Dropping a parked form empties the card's slot but leaves the card itself open.
  dropForm(r.m(), r.form->id());
  EXPECT_FALSE(card->parked);
  EXPECT_EQ(r.m().overlay, card);
}

}  // namespace
}  // namespace nuvrel::tui::testing
