// The yes/no confirmations before a write take the same keys and show the same foot.
#include <functional>
#include <utility>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fixture.hpp"
#include "tui/agents/agents_screen.hpp"
#include "tui/areas/manage.hpp"
#include "tui/core/press.hpp"
#include "tui/setup/link_device.hpp"
#include "tui/setup/signout.hpp"
#include "tui/staff/pins.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Puts the confirmations that share yesNoConfirm through one sequence: waiting for an answer,
// busy, and failed. In each state the hints and the drawn page must agree on which keys work.
// While busy no keys are offered and none is obeyed; after a failure the same form offers another
// try. A second test squeezes the page to check that the question is not lost.
TEST(YesNoConfirm, EveryConfirmationWaitsWhileBusyAndLeavesOnNQOrEsc) {
  struct tc {
    const char* name;
    std::function<std::shared_ptr<yesNoConfirm>()> make;
    std::string question;
    bool backs;  // leaves to the overlay it was opened over
  };
  // The nuvrel confirmation is the one that closes to no overlay at all; the others return to the
  // one they were opened over.
  const tc cases[] = {
      {"revoke an agent", [] { return newAgentConfirm(agentRow{.Handle = "bot"}, false, false); },
       "Revoke this agent? y/n", true},
      {"pin", [] { return std::make_shared<pinConfirm>(); }, "Pin this thread? y/n", true},
      {"delete a nuvrel", [] { return std::make_shared<nuvrelConfirm>(); }, "Delete it? y/n", false},
      {"sign out", [] { return std::make_shared<signOutConfirm>(); }, "Sign out? y/n", true},
      {"link a device", [] { return std::make_shared<linkConfirm>(); }, "Create a link code? y/n", true},
  };
  for (const auto& c : cases) {
    rig r;
    auto back = std::make_shared<fakeForm>();
    auto f = c.make();
    // The overlay behind is set for each form, so a null overlay at the end shows that the form
    // ignored it and not that there was none.
    f->back = back;
    r.m().overlay = f;
    EXPECT_THAT(f->hints(), ElementsAre("y yes", "n no")) << c.name;
    EXPECT_THAT(tuikit::PlainText(f->view(drawCtx(r.m()), 100, 20)), HasSubstr(c.question)) << c.name;

    f->busy = true;
    EXPECT_THAT(f->hints(), IsEmpty()) << c.name;
    EXPECT_THAT(tuikit::PlainText(f->view(drawCtx(r.m()), 100, 20)), Not(HasSubstr("y/n"))) << c.name;
    r.run->send(term::KeyPressMsg{keyFor("n")});
    EXPECT_EQ(r.m().overlay, f) << c.name << ": keys wait while busy";
    // Must be cleared before the keys below, which would otherwise be ignored like the one just
    // sent.
    f->busy = false;

    f->errText = "It failed.";
    EXPECT_THAT(f->hints(), ElementsAre("y try again", "esc close")) << c.name;
    EXPECT_THAT(tuikit::PlainText(f->view(drawCtx(r.m()), 100, 20)), HasSubstr("It failed.")) << c.name;
    for (const char* k : {"n", "q", "esc"}) {
      // Each key closes the form, so it is opened again for the next one.
      r.m().overlay = f;
      r.run->send(term::KeyPressMsg{keyFor(k)});
      if (c.backs) {
        EXPECT_EQ(r.m().overlay, back) << c.name << ": " << k;
      } else {
        EXPECT_EQ(r.m().overlay, nullptr) << c.name << ": " << k;
      }
    }
  }
}

// A page taller than the room gives up its end: the question stays in view, wrapped when narrow.
TEST(YesNoConfirm, TheQuestionStaysInViewOnAPageTallerThanTheRoom) {
  const std::pair<std::shared_ptr<yesNoConfirm>, std::string> cases[] = {
      {newAgentConfirm(agentRow{.Handle = "bot"}, false, false), "Revoke this agent? y/n"},
      {std::make_shared<signOutConfirm>(), "Sign out? y/n"},
      {std::make_shared<linkConfirm>(), "Create a link code? y/n"},
  };
  for (const auto& [f, question] : cases) {
    // At 40 columns each question fits on one line, the longest having 23 characters. At 12 it has
    // to wrap, since even "Sign out? y/n" has 13, so the check looks for it in the joined words.
    for (auto [w, h] : {std::pair{40, 5}, {12, 6}}) {
      rig r;
      r.m().overlay = f;
      const auto shown = f->view(drawCtx(r.m()), w, h);
      // The view has to fill the height exactly, neither spilling over nor falling short.
      EXPECT_EQ(shown.size(), static_cast<size_t>(h)) << question;
      EXPECT_THAT(tuikit::Words(shown), HasSubstr(question)) << w << "x" << h;
    }
  }
}

}  // namespace
}  // namespace nuvrel::tui::testing
