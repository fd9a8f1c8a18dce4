// The set-up form's stops and keys, and how it is built from what start-up hands over.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fixture.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Stops are numbered from 0, so the last one is 4 in the join step and 6 in the link step; the
// rows of the key table below depend on those ends.
TEST(OnboardStops, CountsPerStep) {
  onboardRig r;
  onboard& f = r.f();
  EXPECT_EQ(f.stops(), 5);
  f.setStep(obLink);
  EXPECT_EQ(f.stops(), 7);
  f.setStep(obFinish);
  // An asked handle puts its field in front of the finish button, which takes the count from 1 to
  // 2.
  f.askHandle = true;
  EXPECT_EQ(f.stops(), 2);
  f.askHandle = false;
  EXPECT_EQ(f.stops(), 1);
}

// (step, stop, key) → (stop, step): the focus rules of every step.
TEST(OnboardKeys, MoveTheFocus) {
  struct Case {
    obStep step;
    int at;
    std::string key;
    int wantAt;
    obStep wantStep;
  };
  // Tab and shift+tab wrap round while up and down stop at the ends: from stop 4 of the join step,
  // "tab" gives 0 but "down" stays at 4. A key that switches the step lands on stop 0 of the new
  // one, whatever stop it was pressed on.
  const Case cases[] = {
      {obJoin, 0, "up", 0, obJoin},  // the first stop stays
      {obJoin, 0, "down", 1, obJoin},
      {obJoin, 0, "enter", 1, obJoin},
      {obJoin, 4, "down", 4, obJoin},  // the server field is the last stop
      {obJoin, 4, "enter", 0, obJoin},  // submits: the empty handle takes the focus
      {obJoin, 4, "tab", 0, obJoin},
      {obJoin, 0, "shift+tab", 4, obJoin},
      {obJoin, 2, "up", 1, obJoin},
      {obJoin, 3, "up", 2, obJoin},
      {obJoin, 2, "down", 2, obJoin},  // buttons take no "down"
      {obJoin, 3, "enter", 0, obLink},
      {obJoin, 1, "ctrl+l", 0, obLink},
      {obJoin, 2, "esc", 2, obJoin},  // the form cannot be left
      {obLink, 2, "down", 3, obLink},
      {obLink, 3, "up", 2, obLink},
      {obLink, 3, "down", 4, obLink},
      {obLink, 6, "tab", 0, obLink},
      {obLink, 6, "down", 6, obLink},
      {obLink, 5, "enter", 0, obJoin},
      {obLink, 1, "esc", 0, obJoin},
      {obLink, 4, "ctrl+l", 0, obJoin},
      {obFinish, 0, "up", 0, obFinish},
      {obFinish, 0, "tab", 0, obFinish},
      {obFinish, 0, "shift+tab", 0, obFinish},
      {obFinish, 0, "esc", 0, obFinish},
      {obFinish, 0, "ctrl+l", 0, obFinish},
  };
  for (const Case& c : cases) {
    // Each row gets a form of its own, since a key may also leave a message, a changed step or a
    // moved focus behind for the next row.
    onboardRig r;
    // The step goes in before the stop, because a stop number has meaning only within its step: 3
    // is a button when joining and the tick when linking.
    r.f().setStep(c.step);
    r.f().at = c.at;
    r.keys({c.key});
    EXPECT_EQ(r.f().at, c.wantAt) << c.step << " " << c.at << " " << c.key;
    EXPECT_EQ(r.f().step, c.wantStep) << c.step << " " << c.at << " " << c.key;
  }
}

TEST(OnboardKeys, FinishWithTheHandleAskedHasTwoStops) {
  onboardRig r;
  r.f().setStep(obFinish);
  r.f().askHandle = true;
  r.keys({"tab"});
  EXPECT_EQ(r.f().at, 1);
  // From stop 1 the tab wraps to the handle field at 0, and enter there goes on to the button at 1
  // instead of submitting.
  r.keys({"tab", "enter"});
  EXPECT_EQ(r.f().at, 1);
}

TEST(OnboardKeys, TypingGoesToTheFocusedFieldOnly) {
  onboardRig r;
  r.type("ann");
  r.keys({"down"});
  // The code field keeps the space, unlike the handle field below, which filters what it is given.
  r.type("code 1");
  EXPECT_EQ(r.f().handle.text(), "ann");
  EXPECT_EQ(r.f().code.text(), "code 1");
  r.keys({"down", "a"});  // a button takes no letters
  EXPECT_EQ(r.f().code.text(), "code 1");

  onboardRig h;
  // The dot, the space and the exclamation mark are dropped one key at a time, so "a.b c!" leaves
  // "abc".
  h.type("a.b c!");
  EXPECT_EQ(h.f().handle.text(), "abc") << "the handle field keeps handle characters";

  onboardRig fin;
  // Without askHandle the button is the one stop of this step, so the letter has no field to land
  // in.
  fin.f().setStep(obFinish);
  fin.type("z");
  EXPECT_TRUE(fin.f().handle.empty()) << "the finish button takes no letters";
}

TEST(OnboardKeys, TheTickFlipsWithSpaceOrX) {
  onboardRig r;
  r.f().setStep(obLink);
  // Stop 3 of the link step is the tick. Both keys toggle it: space turns it on, x turns it off
  // again, and another letter leaves it as it is.
  r.f().at = 3;
  r.keys({"space"});
  EXPECT_TRUE(r.f().temporary);
  r.keys({"x"});
  EXPECT_FALSE(r.f().temporary);
  r.keys({"a"});
  EXPECT_FALSE(r.f().temporary);
}

TEST(OnboardKeys, QOnAButtonQuitsOrAsks) {
  onboardRig empty;
  // Stop 2 is a join button, where q is a command. The rig has already filled the server field,
  // yet q quits without asking, so a prefilled address does not count as typed text.
  empty.f().at = 2;
  empty.keys({"q"});
  EXPECT_TRUE(empty.run->quit()) << "nothing typed: quits at once";

  onboardRig typed;
  typed.type("q");
  EXPECT_EQ(typed.f().handle.text(), "q") << "q in a field is typed";
  EXPECT_FALSE(typed.run->quit());
  // Two tabs lead from the handle over the code to the button at stop 2. The handle now holds "q",
  // so this q opens the question instead of quitting.
  typed.keys({"tab", "tab", "q"});
  EXPECT_TRUE(typed.f().ask);
  EXPECT_FALSE(typed.run->quit());
  EXPECT_THAT(typed.text(), HasSubstr("Quit without setting up? y/n"));
  EXPECT_EQ(typed.f().hints(), (std::vector<std::string>{"y yes", "n no"}));
  // While the question is open it takes the keys before the form does: the tab must not move the
  // focus off stop 2.
  typed.keys({"a", "tab"});
  EXPECT_TRUE(typed.f().ask) << "other keys do nothing";
  EXPECT_EQ(typed.f().at, 2);
  typed.keys({"n"});
  EXPECT_FALSE(typed.f().ask);
  // The "n" left the focus on the button, so q can ask again at once and y then quits.
  typed.keys({"q", "y"});
  EXPECT_TRUE(typed.run->quit());

  onboardRig label;
  label.f().setStep(obLink);
  // Handle and code stay empty here, so the label alone has to bring up the question.
  label.f().label.setText("laptop");
  label.f().at = 4;
  label.keys({"q"});
  EXPECT_TRUE(label.f().ask) << "the label counts as typed text";
}

TEST(OnboardKeys, TheConfirmationsAnswers) {
  onboardRig r;
  // The flag is set by hand, as if submitting had opened the confirmation, so the answers are
  // tested without filling in the form.
  r.f().confirm = true;
  r.keys({"a"});
  EXPECT_TRUE(r.f().confirm);
  r.keys({"n"});
  EXPECT_FALSE(r.f().confirm);
  // Answering "n" must leave attested false; the refusal is told through errText and the form
  // stays usable.
  EXPECT_FALSE(r.f().attested);
  EXPECT_EQ(r.f().errText,
            "Nothing was created. You need to be 18 or older and accept the terms and rules to join.");
  r.f().confirm = true;
  r.keys({"y"});
  EXPECT_FALSE(r.f().confirm);
  EXPECT_TRUE(r.f().attested);
}

TEST(OnboardKeys, AnyKeyClearsTheMessageAndBusyTakesNone) {
  onboardRig r;
  r.f().errText = "Enter your invite code.";
  // The key clears the message even though it changes neither the empty field nor the focus.
  r.keys({"left"});
  EXPECT_EQ(r.f().errText, "");

  // No job runs here; the flag alone has to block input. Otherwise "a" would reach the handle, tab
  // would move to stop 1 and ctrl+l would switch to the link step.
  r.f().busy = true;
  r.keys({"a", "tab", "ctrl+l"});
  r.paste("text");
  EXPECT_TRUE(r.f().handle.empty());
  EXPECT_EQ(r.f().at, 0);
  EXPECT_EQ(r.f().step, obJoin);
  EXPECT_TRUE(r.f().hints().empty());
}

TEST(OnboardKeys, PastesGoToTheFocusedField) {
  onboardRig r;
  r.keys({"down"});
  r.f().errText = "Enter your invite code.";
  r.paste("INVITE-1\n");
  // The line break of the paste becomes a space in the one-line field and is not trimmed there.
  EXPECT_EQ(r.f().code.text(), "INVITE-1 ");
  EXPECT_EQ(r.f().errText, "");
  r.keys({"down"});
  r.paste("ignored");
  EXPECT_EQ(r.f().code.text(), "INVITE-1 ") << "a button takes no paste";
}

TEST(OnboardHints, FollowTheFocus) {
  using V = std::vector<std::string>;
  onboardRig r;
  onboard& f = r.f();
  // Stop 0 is a text field, so "q quit" is missing from the hints: q would be typed.
  EXPECT_EQ(f.hints(), (V{"tab next", "ctrl+l add a device"}));
  f.at = 2;
  EXPECT_EQ(f.hints(), (V{"enter go", "q quit", "tab next", "ctrl+l add a device"}));
  f.at = 3;
  EXPECT_EQ(f.hints(), (V{"enter switch", "q quit", "tab next", "ctrl+l add a device"}));
  f.at = 4;
  // Stop 4 is the server field. Enter submits from there, hence "enter go", but q is still text
  // and gets no hint.
  EXPECT_EQ(f.hints(), (V{"enter go", "tab next", "ctrl+l add a device"}));
  f.setStep(obLink);
  f.at = 3;
  // The ctrl+l hint names the step the key leads to, so it reads "new account" once the form is
  // linking.
  EXPECT_EQ(f.hints(), (V{"space tick", "enter go", "tab next", "ctrl+l new account"}));
  f.at = 2;
  EXPECT_EQ(f.hints(), (V{"tab next", "ctrl+l new account"}));
  f.setStep(obFinish);
  // There is no ctrl+l hint in the finish step, in line with the key table, where ctrl+l does
  // nothing there.
  EXPECT_EQ(f.hints(), (V{"enter go", "q quit", "tab next"}));
  // Stop 0 is now the handle field and no longer the button, so the hints for enter and q go away.
  f.askHandle = true;
  EXPECT_EQ(f.hints(), (V{"tab next"}));
  // An open question replaces the hints of the focused stop with its two answers.
  f.askServer = true;
  EXPECT_EQ(f.hints(), (V{"y yes", "n no"}));
}

TEST(NewOnboard, TakesWhatStartUpHandsOver) {
  onboardRig plain;
  EXPECT_EQ(plain.f().step, obJoin);
  // The field starts with the running configuration's server, not with the built-in default the
  // rig also passes in.
  EXPECT_EQ(plain.f().server.text(), "http://127.0.0.1:8080");
  EXPECT_EQ(plain.f().labelMax, 40);
  EXPECT_FALSE(plain.f().autoStart);

  // StartLink opens the link step without any link string; the handle is filled in and the note is
  // drawn on the form.
  onboardRig unknown({.StartLink = true, .Handle = "ann", .Note = "Set-up makes a new key for this device."});
  EXPECT_EQ(unknown.f().step, obLink);
  EXPECT_EQ(unknown.f().handle.text(), "ann");
  EXPECT_THAT(unknown.text(), HasSubstr("Set-up makes a new key for this device."));

  onboardRig temp({.Temporary = true});
  EXPECT_TRUE(temp.f().temporary);
}

TEST(NewOnboard, ResumesInTheFinishStep) {
  // The resumed address ends in a slash, which the check removes before it is kept as base.
  onboardRig r({.Resume = OnboardResume{.Server = "https://board.example/", .Handle = "ann"}});
  onboard& f = r.f();
  EXPECT_EQ(f.step, obFinish);
  EXPECT_TRUE(f.resuming);
  EXPECT_TRUE(f.maybe);
  EXPECT_EQ(f.stage, obStart);
  EXPECT_EQ(f.base, "https://board.example");
  EXPECT_FALSE(f.askHandle);
  EXPECT_FALSE(f.autoStart) << "Init took it and submitted";
  EXPECT_THAT(r.text(), HasSubstr("Finishing the set-up of ann on this machine."));

  // KeyPlaced moves the stage on and leaves maybe false. With no handle in the record the form has
  // to ask for one, which gives the finish step its second stop.
  onboardRig placed({.Resume = OnboardResume{.Server = "", .Handle = "", .KeyPlaced = true}}, "https://cfg.example");
  EXPECT_EQ(placed.f().stage, obKeyPlaced);
  EXPECT_FALSE(placed.f().maybe);
  EXPECT_TRUE(placed.f().askHandle);
  EXPECT_EQ(placed.f().step, obFinish);
  EXPECT_EQ(placed.f().base, "https://cfg.example") << "an empty resumed server keeps the running one";
  EXPECT_EQ(placed.f().stops(), 2);

  // A server that fails the check leaves the form joining, the handle filled in.
  onboardRig bad({.Resume = OnboardResume{.Server = "http://board.example", .Handle = "ann"}});
  EXPECT_EQ(bad.f().step, obJoin);
  EXPECT_EQ(bad.f().handle.text(), "ann");
  EXPECT_EQ(bad.f().base, "");
  // The form is still marked as resuming although it shows the join step, so the step alone does
  // not tell whether a set-up is being resumed.
  EXPECT_TRUE(bad.f().resuming);
}

TEST(NewOnboard, AskHandleHoldsBackTheAutomaticStart) {
  OnboardDeps o{.Resume = OnboardResume{.Server = "https://board.example", .Handle = ""}};
  auto shared = std::make_shared<OnboardDeps>(o);
  Deps d;
  d.Onboard = shared;
  Model m(std::move(d));
  // The form is built directly, without the rig, whose Init would already have taken autoStart by
  // the time a test could look at it.
  auto f = newOnboard(m);
  EXPECT_TRUE(f->askHandle);
  EXPECT_FALSE(f->autoStart);

  // The model reads the record through the shared pointer, so this change reaches the next form.
  // Building the first form did not use up the resume record.
  shared->Resume->Handle = "ann";
  EXPECT_TRUE(newOnboard(m)->autoStart);
}

TEST(OnboardServer, NormalizeAndBase) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", ""},
      {"  ", ""},
      {"board.example", "https://board.example"},
      {" localhost:8080/board ", "http://localhost:8080/board"},
      {"LOCALHOST", "http://LOCALHOST"},
      {"127.0.0.1:9", "http://127.0.0.1:9"},
      {"[::1]:8080", "http://[::1]:8080"},
      {"::1", "http://::1"},
      {"127.1", "https://127.1"},
      {"ftp://x", "ftp://x"},
      {"localhost?x", "http://localhost?x"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(normalizeServer(in), want) << in;

  onboardRig r;
  onboard& f = r.f();
  f.server.setText("board.example/");
  // serverBase first normalizes the text and then drops the closing slash.
  EXPECT_EQ(f.serverBase(), "https://board.example");
  f.server.setText("   ");
  // A refused address gives nullopt, and the form says why in errText and moves the focus to the
  // server field, stop 4.
  EXPECT_EQ(f.serverBase(), std::nullopt);
  EXPECT_EQ(f.errText, "Enter the server address.");
  EXPECT_EQ(f.at, 4);
  // Put back to 0 so that the check after the next failure proves a fresh move to stop 4.
  f.at = 0;
  f.server.setText("http://board.example");
  EXPECT_EQ(f.serverBase(), std::nullopt);
  EXPECT_EQ(f.errText, "Server URL must use https unless the host is loopback.");
  EXPECT_EQ(f.at, 4);
  f.server.setText("https://ann:pw@board.example");
  EXPECT_EQ(f.serverBase(), std::nullopt);
  EXPECT_EQ(f.errText, "Server URL must not contain credentials, a query or a fragment.");

  // Only the scheme is cut off; port and path stay.
  EXPECT_EQ(hostOf("https://board.example:8443/api"), "board.example:8443/api");
  // Text that does not parse as an address comes back as it is, less the terminal escape sequence.
  EXPECT_EQ(hostOf("not an address\x1b[2J"), "not an address");
}

}  // namespace
}  // namespace nuvrel::tui::testing
