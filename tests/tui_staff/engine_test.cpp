// The staff action engine: the steps' keys, the send's checks and values, the view, the chooser.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "base/strutil.hpp"
#include "tui/core/status.hpp"
#include "tui_staff/staff_fixture.hpp"

namespace nuvrel::tui::testing {
namespace {

using enum sysopStep;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Plays each case's keys on a new form, then compares the form with the row. In the rows, esc
// closes the form at its first step and at the y/n, but steps back from a step in between, while n
// at the y/n only steps back.
TEST(SysopForm, StepKeys) {
  struct Case {
    std::string name;
    std::vector<sysopStep> steps;
    std::vector<std::string> keys;  // "type:<text>" types the text
    bool open;                      // the form still shows
    // Zero-based index into steps: with spanNote, two enters give 2, the y/n.
    int at;
    std::string err;
    std::string shows;  // in the view at 60 x 20
  };
  const std::vector<sysopStep> spanNote = {stepSpan, stepNote, stepConfirm};
  const std::vector<sysopStep> level = {stepLevel, stepConfirm};
  // A digit both chooses and moves on, so "4" then "enter" passes the span and the empty note and
  // stands at 2. Arrow moves wait for enter: down, down, k goes 0, 1, 2, 1, which is the 24 hour
  // entry, and the enter leads to step 1. The level editor drops what goes beyond 4 bytes, so
  // 123456 is read as 1234. The note's counter is 500 less what was typed: "spam" leaves 496.
  const std::vector<Case> cases = {
      {"esc at the first step closes the form", {stepNote, stepConfirm}, {"esc"}, false, 0, "", ""},
      {"esc at a third-step y/n closes it", spanNote, {"enter", "enter", "esc"}, false, 0, "", ""},
      {"n at the y/n steps back", spanNote, {"enter", "enter", "n"}, true, 1, "", "Note for the public log"},
      {"esc at the note steps back", spanNote, {"enter", "esc"}, true, 0, "", "> 1. 1 hour"},
      {"4 takes 30 days", spanNote, {"4", "enter"}, true, 2, "", "for 30 days"},
      {"5 does nothing", spanNote, {"5"}, true, 0, "", "For how long? (1 to 4, or move and press enter)"},
      {"0 does nothing", spanNote, {"0"}, true, 0, "", ""},
      {"enter takes 1 hour", spanNote, {"enter", "enter"}, true, 2, "", "for 1 hour"},
      {"a move then enter", spanNote, {"down", "down", "k", "enter"}, true, 1, "", "For 24 hours"},
      {"a level of -3 is taken", level, {"type:-3", "enter"}, true, 1, "", "at -3"},
      {"a level of 12a is refused", level, {"type:12a", "enter"}, true, 0, "Enter a whole number.", ""},
      {"an empty level is refused", level, {"enter"}, true, 0, "Enter a whole number.", "Enter a whole number."},
      {"a blank level is refused", level, {"type: ", "enter"}, true, 0, "Enter a whole number.", ""},
      {"the level holds 4 bytes", level, {"type:123456", "enter"}, true, 1, "", "at 1234"},
      {"an empty note has 500 left", {stepNote, stepConfirm}, {}, true, 0, "", "  500 left"},
      {"a note counts down", {stepNote, stepConfirm}, {"type:spam"}, true, 0, "", "  496 left"},
  };
  for (const Case& c : cases) {
    staffRig r;
    auto f = r.form(c.steps);
    for (const std::string& k : c.keys) {
      // The prefix is 5 bytes long, so substr(5) is the text alone; "type: " types a single blank.
      if (k.starts_with("type:")) r.type(k.substr(5));
      else r.key(k);
    }
    // Compares pointers, so the form counts as open only while it is itself the overlay.
    EXPECT_EQ(r.m().overlay == f, c.open) << c.name;
    // A closed form has no step or view to compare, so the at, err and shows of such rows are not
    // read.
    if (!c.open) continue;
    EXPECT_EQ(f->at, c.at) << c.name;
    EXPECT_EQ(f->errText, c.err) << c.name;
    EXPECT_THAT(r.view(), HasSubstr(c.shows)) << c.name << "\n" << r.view();
    // No row answers y, so a write here would mean that some other key had sent the form.
    EXPECT_THAT(*r.writes, IsEmpty()) << c.name;
  }
}

// Walks through all five steps and follows each answer into the summary, the question and the
// write. The span is sent in seconds: 7 days are 7 * 86400 = 604800.
TEST(SysopForm, SendsTheAnswersAndReportsDone) {
  staffRig r;
  auto f = r.form({stepRule, stepSpan, stepLevel, stepNote, stepConfirm});
  r.key("j");
  r.key("enter");
  // The digit already moves on to the level step. An enter after it would submit an empty level,
  // which is refused.
  r.key("3");
  r.type("2");
  r.key("enter");
  // The blanks around the note are trimmed: both the summary and the write show "spam wave".
  r.type(" spam wave ");
  r.key("enter");
  // Taken at the y/n, before the y, because a successful send closes the form.
  const std::string v = r.view();
  EXPECT_THAT(v, HasSubstr("Rule 2: Be civil"));
  EXPECT_THAT(v, HasSubstr("For 7 days"));
  EXPECT_THAT(v, HasSubstr("Trust level 2"));
  EXPECT_THAT(v, HasSubstr("Note: spam wave"));
  EXPECT_THAT(v, HasSubstr("Do it under 2 for 7 days at 2? y/n"));
  EXPECT_THAT(f->hints(), ElementsAre("y yes", "n no", "esc close"));
  r.key("y");
  EXPECT_THAT(*r.writes, ElementsAre("rule=2 sec=604800 level=2 note=spam wave"));
  // Success empties the overlay, so the outcome can only be read in the status line.
  EXPECT_EQ(r.m().overlay, nullptr);
  EXPECT_EQ(r.status(), "Done it.");
}

// The upper bound in the prompt and the digits accepted both follow the size of the form's own
// list. With three entries the prompt says 1 to 3, "4" is ignored, and "3" sends the third entry's
// 300 seconds.
TEST(SysopForm, SpanPromptCountsTheList) {
  staffRig r;
  auto f = r.form({stepSpan, stepConfirm});
  f->spans = {{"10 seconds", 10, 0}, {"1 minute", 60, 0}, {"5 minutes", 300, 0}};
  EXPECT_THAT(r.view(), HasSubstr("For how long? (1 to 3, or move and press enter)"));
  r.key("4");
  EXPECT_EQ(f->at, 0) << "a number beyond the list does nothing";
  r.key("3");
  r.key("y");
  EXPECT_THAT(*r.writes, ElementsAre("rule=0 sec=300 level=0 note="));
}

// Setting typed turns the confirmation from a y/n into a text entry: the form takes text focus,
// has other hints, and sends only on enter with the whole word.
TEST(SysopForm, TypedWordConfirms) {
  staffRig r;
  auto f = r.form({stepConfirm});
  f->typed = "organiser";
  EXPECT_TRUE(f->textFocus());
  EXPECT_THAT(f->hints(), ElementsAre("enter confirm", "esc back"));
  EXPECT_THAT(r.view(), HasSubstr("Type organiser and press enter."));
  r.type("organise");
  r.key("enter");
  EXPECT_EQ(f->errText, "Type organiser exactly to confirm. Nothing was changed.");
  EXPECT_THAT(*r.writes, IsEmpty());
  // The refused text stays in the editor, so this one letter completes "organise" to the wanted
  // word. It clears the error but sends nothing until enter.
  r.type("r");
  EXPECT_EQ(f->errText, "") << "typing clears the refusal";
  // Empties the editor first, so that the paste alone has to match.
  f->typedEd.setText("");
  // Blanks around the word and a capital letter do not count against it, so this paste confirms
  // "organiser".
  r.send(term::PasteMsg{"  Organiser "});
  r.key("enter");
  EXPECT_THAT(*r.writes, ElementsAre("rule=0 sec=0 level=0 note="));
}

// A paste goes through the rules of the editor that receives it. The text editor drops the blank
// and the "!", so "new name!" becomes "newname"; the note turns the line break into a blank, so
// "a\nnote" becomes "a note".
TEST(SysopForm, PasteGoesToTheCurrentEditor) {
  staffRig r;
  auto f = r.form({stepText, stepNote, stepConfirm});
  f->textLabel = "New name";
  r.send(term::PasteMsg{"new name!"});
  EXPECT_EQ(f->textEd.text(), "newname") << "the text editor keeps identifier bytes";
  r.key("enter");
  // An empty paste adds nothing: the note checked below holds only the second paste.
  r.send(term::PasteMsg{""});
  r.send(term::PasteMsg{"a\nnote"});
  EXPECT_EQ(f->note.text(), "a note");
  r.key("enter");
  r.send(term::PasteMsg{"ignored"});
  EXPECT_EQ(f->note.text(), "a note") << "a paste at the y/n confirmation is ignored";
}

// The send compares the chosen rule with the rules as they are at that moment. It refuses both
// when the rule is gone and when it kept its number but has another title, so nobody is acted on
// under a rule that staff did not read.
TEST(SysopForm, ChangedRuleReturnsToTheRuleStep) {
  for (bool vanish : {false, true}) {
    staffRig r;
    auto f = r.form({stepRule, stepNote, stepConfirm});
    r.key("j");
    r.key("j");
    r.key("enter");
    // Accepts an empty note; the form now stands at the y/n with rule 3 chosen.
    r.key("enter");
    if (vanish) r.setRules({ruleOf(1, "No spam"), ruleOf(2, "Be civil")});
    else r.setRules({ruleOf(1, "No spam"), ruleOf(2, "Be civil"), ruleOf(3, "Stay on topic, please")});
    r.key("y");
    EXPECT_THAT(*r.writes, IsEmpty());
    EXPECT_EQ(f->at, 0);
    // The old choice is dropped, so the rule has to be chosen again before anything can be sent.
    EXPECT_FALSE(f->ruleSet);
    // ruleAt counts from 0, so rule 3 is at 2.
    EXPECT_EQ(f->ruleAt, vanish ? 0 : 2) << "the cursor on the rule's place, the first when it left the offer";
    EXPECT_EQ(f->errText, "The rules changed while you were choosing. Nothing was sent. Choose the rule again.");
    EXPECT_THAT(r.view(), HasSubstr("The rules changed"));
  }
}

TEST(SysopForm, ChangedNuvrelReturnsToTheNuvrelStep) {
  staffRig r;
  auto f = r.form({stepNote, stepNuvrel, stepConfirm});
  // Shared with the lambda below, so changing an entry here changes what the form gets the next
  // time it asks for the offer.
  auto offer = std::make_shared<std::vector<nuvrelChoice>>(std::vector<nuvrelChoice>{{"a", "Alpha"}, {"b", "Beta"}});
  f->nuvrelOffer = [offer](const Model&) { return *offer; };
  f->nuvrelLoad = [](const Model&) { return std::string{}; };
  r.key("enter");
  // Moves to the last entry, Beta, at index 1.
  r.key("end");
  r.key("enter");
  EXPECT_THAT(r.view(), HasSubstr("Move to Beta"));
  (*offer)[1].label = "Beta (renamed)";
  r.key("y");
  EXPECT_THAT(*r.writes, IsEmpty());
  EXPECT_EQ(f->at, 1);
  // The entry is still in the offer under the same "b", so the cursor stays on it although the new
  // label voided the choice.
  EXPECT_EQ(f->nuvrelAt, 1);
  EXPECT_EQ(f->errText, "The nuvrels changed while you were choosing. Nothing was sent. Choose the nuvrel again.");
  // Choosing again takes up the new label, so the y that follows finds nothing changed and sends.
  r.key("enter");
  r.key("y");
  EXPECT_THAT(*r.writes, ElementsAre("rule=0 sec=0 level=0 note="));
}

// A rule text of 2500 bytes is shown up to 2000, followed by an ellipsis.
TEST(SysopForm, RuleTextIsCut) {
  staffRig r;
  r.setRules({ruleOf(1, "Long", std::string(2500, 'x'))});
  r.form({stepRule, stepConfirm});
  // At a width of 60 the 2000 letters need at least 34 lines, so the view must be this tall for
  // the count to reach them all.
  const std::string v = r.view(60, 120);
  EXPECT_EQ(std::ranges::count(v, 'x'), 2000);
  EXPECT_THAT(v, HasSubstr("x\u2026"));
  EXPECT_THAT(v, HasSubstr(strutil::Repeat("\u2500", 41)));
}

// Nine downs from the first rule put the cursor on rule 10. With 3 rows for the list, the window
// scrolls just far enough to show 8, 9 and 10, the cursor's row last.
TEST(SysopForm, RuleListWindowKeepsTheCursorLast) {
  staffRig r;
  std::vector<ruleItem> rs;
  for (int i = 1; i <= 12; ++i) rs.push_back(ruleOf(i, "R" + std::to_string(i)));
  r.setRules(rs);
  r.form({stepRule, stepConfirm});
  for (int i = 0; i < 9; ++i) r.key("down");
  // Head, blank and question: 3 lines; one line of rule text, the divider, so 3 rows.
  const auto ls = tuikit::PlainLines(r.m().overlay->view(drawCtx(r.m()), 60, 8));
  // Stops the test here on another count, since the indexes below would run past the end.
  ASSERT_EQ(ls.size(), 8u);
  EXPECT_EQ(ls[3].substr(0, 7), "  8. R8");
  EXPECT_EQ(ls[4].substr(0, 7), "  9. R9");
  EXPECT_EQ(ls[5].substr(0, 9), "> 10. R10");
  // The last line holds the rule text; no text is passed to ruleOf above, so this is the one it
  // fills in itself.
  EXPECT_THAT(ls[7], HasSubstr("Be kind."));
}

// With no rule to choose, enter cannot leave the step. The reason is worked out at each draw:
// setting rulesDraft changes the text of the form that is already open.
TEST(SysopForm, EmptyOfferHoldsTheRuleStep) {
  staffRig r;
  r.setRules({});
  auto f = r.form({stepRule, stepConfirm});
  r.key("enter");
  EXPECT_EQ(f->at, 0);
  EXPECT_THAT(r.view(), HasSubstr("The rules have not loaded."));
  r.m().mod->rulesDraft = true;
  EXPECT_THAT(r.view(), HasSubstr("Rules are a draft"));
}

TEST(SysopForm, OfflineRefusesAndTriesAgain) {
  staffRig r;
  auto f = r.form({stepConfirm});
  r.m().offline = true;
  r.board->down = true;
  r.key("y");
  EXPECT_THAT(*r.writes, IsEmpty());
  EXPECT_EQ(r.status(), "You are offline; doing that is not available.");
  EXPECT_EQ(f->errText, "You are offline; doing that is not available.");
  // Must be down again after the refusal, because a busy form ignores keys and the second y would
  // be lost.
  EXPECT_FALSE(f->busy);
  EXPECT_THAT(f->hints(), ElementsAre("y try again", "n back", "esc close"));
  EXPECT_THAT(r.view(), HasSubstr("You are offline; doing that is not available."));
  // Only the board comes back; the test leaves the model's offline flag alone, and the y still
  // gets through.
  r.board->down = false;
  r.key("y");
  EXPECT_THAT(*r.writes, ElementsAre("rule=0 sec=0 level=0 note="));
}

// A form waiting for its answer must not change: esc does not close it and typed text does not
// reach the note. The flag is set by hand, so no write is running here.
TEST(SysopForm, BusyIgnoresKeysAndHasNoHints) {
  staffRig r;
  auto f = r.form({stepNote, stepConfirm});
  f->busy = true;
  r.key("esc");
  r.type("x");
  EXPECT_EQ(r.m().overlay, f);
  EXPECT_EQ(f->note.text(), "");
  EXPECT_THAT(f->hints(), IsEmpty());
  EXPECT_FALSE(f->textFocus());
}

// Each option's hint is its own, whatever its label shares with another's: words taken from two
// labels that start alike read as other phrases ("w slow mode: space" as "press space").
TEST(SysopChooser, HintsAreTheOptionsOwnWords) {
  sysopChooser ch;
  ch.opts = {{.key = "w", .hint = "slow thread", .label = "slow mode: space out posting in this thread"},
             {.key = "W", .hint = "slow nuvrel", .label = "slow mode for the whole nuvrel Kitchen / Pantry"},
             {.key = "x", .hint = "suspend here", .label = "suspend teo from posting in Kitchen / Pantry only"}};
  EXPECT_THAT(ch.hints(), ElementsAre("w slow thread", "W slow nuvrel", "x suspend here", "esc cancel"));
}

// Covers both kinds of option: one with form puts a new form in the overlay, one with pick runs a
// function and leaves the overlay to it.
TEST(SysopChooser, KeysHintsAndView) {
  staffRig r;
  // Shared, because the option keeps its own copy of the lambda and the test has to see the count.
  auto picked = std::make_shared<int>(0);
  auto c = std::make_shared<sysopChooser>();
  c->head = "Post #5";
  c->opts = {
      {.key = "h",
       .hint = "hide",
       .label = "hide the post under a rule (it can be restored)",
       .form = [](Model&) { return newSysopForm("Hide", {stepConfirm}); }},
      {.key = "x", .hint = "remove", .label = "remove the post (it is never shown again)", .pick = [picked](Model&) {
         ++*picked;
         return term::Cmd{};
       }}};
  r.m().overlay = c;
  EXPECT_THAT(c->hints(), ElementsAre("h hide", "x remove", "esc cancel"));
  EXPECT_EQ(c->title(), "Sysop");
  EXPECT_EQ(c->screenName(), "SYSOP");
  const std::string v = r.view(100, 20);
  EXPECT_THAT(v, HasSubstr("  h  hide the post under a rule"));
  EXPECT_THAT(v, HasSubstr("Press the key of what to do. Every action is confirmed and logged in public."));
  // Keys match by case: "H" is not "h", so the chooser is still there to take the x.
  r.key("H");
  r.key("x");
  EXPECT_EQ(*picked, 1);
  EXPECT_EQ(r.m().overlay, c) << "a pick that opens nothing leaves the chooser";
  // The form takes the chooser's place in the single overlay, which is why esc then leaves nothing
  // open.
  r.key("h");
  ASSERT_NE(r.m().overlay, nullptr);
  EXPECT_EQ(r.m().overlay->title(), "Hide");
  r.key("esc");
  EXPECT_EQ(r.m().overlay, nullptr) << "the chooser does not come back";
  r.m().overlay = c;
  r.key("esc");
  EXPECT_EQ(r.m().overlay, nullptr);
}

}  // namespace
}  // namespace nuvrel::tui::testing
