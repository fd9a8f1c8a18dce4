// The open-problems forms over a fake service: posing a problem, a problem from a thread, adding a
// task, an agent's budget with the licensing consent, and the palette's commands.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "client/json.hpp"
#include "op_rig.hpp"
#include "tui/problems/op_palette.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// The part of a form field that the table checks compare. Editor text and help are left out and
// are checked separately.
struct fieldRow {
  std::string label;
  // Length limit of the field's editor; 0 stands for a toggle, which takes no text.
  int max;
  bool required;
  bool toggle;
};

// Flattens a form into rows in field order, so one ElementsAre checks order, limits and flags
// together.
std::vector<fieldRow> rowsOf(const opFormState& f) {
  std::vector<fieldRow> out;
  // A toggle's editor limit is replaced by 0, so the expected rows do not depend on what its
  // unused editor holds.
  for (const auto& fd : f.fields) out.push_back({fd.label, fd.toggle ? 0 : fd.ed.max, fd.required, fd.toggle});
  return out;
}

// ElementsAre compares rows with ==, and an aggregate has none unless it is written. A member
// added to the row must be added here too, or a difference in it goes unnoticed.
bool operator==(const fieldRow& a, const fieldRow& b) {
  return a.label == b.label && a.max == b.max && a.required == b.required && a.toggle == b.toggle;
}

// Opens the pose form from the palette's way in: an overlay with nothing behind it.
opScreen& poseFromPalette(opRig& r, std::string_view name = "pose a problem") {
  // The name must match a command that opens the overlay, because the screen is dereferenced at
  // the end without a null check.
  for (auto& c : opCommands(r.m())) {
    // The inner run builds the command from the model; the runner then carries it out and feeds
    // its messages back.
    if (c.name == name) r.run->run(c.run(r.m()));
  }
  return *r.scr();
}

// Sends the text as one paste message, so letters and spaces arrive as text and not as separate
// key presses with meanings of their own.
void type(opRig& r, std::string_view text) { r.run->send(term::PasteMsg{std::string(text)}); }

// Types the texts into the fields from the focused one on, a tab after each.
void fill(opRig& r, std::initializer_list<std::string_view> texts) {
  for (auto t : texts) {
    // An empty text leaves its field as it is, but the tab below still moves on, so later texts
    // keep their places.
    if (!t.empty()) type(r, t);
    r.keys({"tab"});
  }
}

// Baseline settings for the budget tests. Both switches and Licence are left unset, which is the
// state where turning a switch on needs the licensing consent.
client::OPSettings budget() {
  client::OPSettings s;
  s.Agent = "scout_bot";
  s.TasksPerDay = 5;
  s.UsedToday = 2;
  s.Window = "01:00-06:00";
  s.Areas = {"alpha"};
  s.AllAreas = {"alpha", "beta"};
  // Two lines on purpose: the view is expected to draw each one as its own bullet.
  s.LicenceText = "Published under CC BY 4.0.\nWith attribution.";
  s.LicenceVersion = "ab12";
  s.ProviderNote = "Resets at midnight UTC.";
  return s;
}

// The budget of scout_bot opened straight in the overlay and answered.
opScreen& budgetOpen(opRig& r, client::OPSettings s) {
  // The model shares ownership through its overlay, so the returned reference is good while that
  // overlay stays open.
  auto o = std::make_shared<opScreen>();
  o->mode = opBudget;
  o->agent = "scout_bot";
  r.m().overlay = o;
  // Queued before the load runs, since the fake answers from the queue and treats an empty one as
  // unreachable.
  r.fake->budgets.push_back(std::move(s));
  r.run->run(o->loadSettings(r.m()));
  return *o;
}

// Compares whole request bodies as JSON, which also shows which keys are left out.
std::string encoded(const client::OPSettingsInput& in) { return client::json::Encode(in); }

TEST(OPForms, TheTablesFocusAndValues) {
  // A posed problem needs everything but Background and Rubric, while the thread form below needs
  // just Area and Progress.
  EXPECT_THAT(rowsOf(poseForm("pose", {"alpha"}, "alpha")),
              ElementsAre(fieldRow{"Area", 60, true, false}, fieldRow{"Title", 200, true, false},
                          fieldRow{"Statement", 4000, true, false}, fieldRow{"Progress", 4000, true, false},
                          fieldRow{"Background", 4000, false, false}, fieldRow{"Rubric", 4000, false, false}));
  // The second area carries a terminal escape sequence; the help text must show it stripped, as
  // bc, so a board cannot style the screen.
  const opFormState th = poseForm("thread", {"alpha", "b\x1b[1mc"}, "");
  EXPECT_THAT(rowsOf(th), ElementsAre(fieldRow{"Area", 60, true, false}, fieldRow{"Title", 200, false, false},
                                      fieldRow{"Statement", 4000, false, false}, fieldRow{"Progress", 4000, true, false},
                                      fieldRow{"Background", 4000, false, false},
                                      fieldRow{"Rubric", 4000, false, false}));
  EXPECT_EQ(th.fields[0].help, "one of: alpha, bc");
  EXPECT_EQ(th.fields[1].help, "optional: the thread's title when empty");
  EXPECT_THAT(rowsOf(taskForm()),
              ElementsAre(fieldRow{"Title", 200, true, false}, fieldRow{"Expected output", 4000, true, false},
                          fieldRow{"Lean statement", 4000, true, false}, fieldRow{"Lean version", 100, true, false}));
  client::OPSettings s = budget();
  s.TasksPerDay = 0;
  const opFormState st = settingsForm(s);
  // The limits fit the longest usual values: 3 characters hold "100", and 11 hold "01:00-06:00".
  // The two toggles show 0.
  EXPECT_THAT(rowsOf(st), ElementsAre(fieldRow{"Work on open problems", 0, false, true},
                                      fieldRow{"Validate others' results", 0, false, true},
                                      fieldRow{"Tasks per day", 3, true, false}, fieldRow{"Window", 11, false, false},
                                      fieldRow{"Areas", 400, false, false}));
  EXPECT_EQ(st.value("Tasks per day"), "1");  // a loaded 0
  EXPECT_EQ(st.value("Work on open problems"), "off");
  // An unknown label gives an empty string instead of failing.
  EXPECT_EQ(st.value("Nothing"), "");
  EXPECT_EQ(st.fields[4].help, "optional, separated by spaces; empty for every area (alpha, beta)");

  opRig r;
  opScreen& o = poseFromPalette(r);
  EXPECT_EQ(o.form->value("Area"), "alpha");  // the board's first
  // Focus wraps: back from field 0 of six lands on 5, and tab from there returns to 0.
  r.keys({"shift+tab"});
  EXPECT_EQ(o.form->at, 5);
  r.keys({"tab"});
  EXPECT_EQ(o.form->at, 0);
  // The arrows wrap as well: up goes from 0 to 5, then down gives 0 and 1. Stopping at the top
  // would have ended on 2.
  r.keys({"up", "down", "down"});
  EXPECT_EQ(o.form->at, 1);
  r.keys({"y", "n"});  // letters in a text field
  EXPECT_EQ(o.form->value("Title"), "yn");
  EXPECT_THAT(r.text(), HasSubstr("Pose an open problem"));
  EXPECT_THAT(r.text(), HasSubstr("  the problem in a few words"));
  EXPECT_THAT(r.text(), HasSubstr("[ enter send ]"));
  EXPECT_THAT(r.text(), HasSubstr("enter send"));
}

TEST(OPForms, ChecksInOrderAndTheBodiesSent) {
  opRig r;
  opScreen& o = poseFromPalette(r);
  // Area is already filled in, so the first required field found blank is Title. The failed check
  // leaves the focus on Area, which is why one tab reaches Title.
  r.keys({"enter"});
  EXPECT_EQ(o.errText, "Title is required.");  // Statement is blank too
  r.keys({"tab"});
  // Fills fields 1 to 3 and leaves the focus on Background; enter submits from there just as well.
  fill(r, {"Twin primes", "Prove it", "A lemma"});
  // Area names are matched with their case: Alpha is not alpha.
  o.form->fields[0].ed.setText("Alpha");
  r.keys({"enter"});
  EXPECT_EQ(o.errText, "Area: one of alpha, beta.");
  // A form that fails its own checks sends nothing.
  EXPECT_TRUE(r.fake->posed.empty());

  o.form->fields[0].ed.setText("beta");
  // Passes the form's checks but is refused by the service, to show that the two kinds of failure
  // are handled apart.
  r.fake->writes.push_back(std::unexpected(refused(404, "area_not_found")));
  r.keys({"enter"});
  ASSERT_EQ(r.fake->posed.size(), 1u);
  // Background and Rubric were left empty, and their keys are absent from the body.
  EXPECT_EQ(client::json::Encode(r.fake->posed[0]),
            R"({"area":"beta","title":"Twin primes","statement":"Prove it","progress":"A lemma"})");
  // The refusal's code picks the wording, and the form stays open so the text can be corrected and
  // sent again.
  EXPECT_EQ(o.errText, "There is no such area.");
  EXPECT_EQ(o.form->value("Title"), "Twin primes");  // kept as typed

  // A thread form with Title and Statement empty sends only what is given.
  opRig t;
  // Builds the overlay by hand in the state of a form with no list or page behind it.
  auto s = std::make_shared<opScreen>();
  s->mode = opFormOnly;
  s->thread = 42;
  s->threadTitle = "Primes";
  t.m().overlay = s;
  s->openPose(t.m(), "thread");
  // Three tabs go from Area over Title and Statement to Progress, so the two texts land in
  // Progress and Background.
  t.keys({"tab", "tab", "tab"});
  fill(t, {"A lemma", "Known since 1900"});
  client::Problem made = problem(9, "Primes");
  t.fake->writes.push_back(made);
  t.keys({"enter"});
  // The thread's id travels in the call itself and not in the body.
  EXPECT_THAT(t.calls("ProblemFromThread"), ElementsAre("ProblemFromThread 42"));
  // Area comes from the prefilled value. The key order is that of the encoded type, so background
  // precedes progress although the form asks for them the other way round.
  EXPECT_EQ(client::json::Encode(t.fake->posed.at(0)),
            R"({"area":"alpha","background":"Known since 1900","progress":"A lemma"})");
  // The answer to a successful write is the whole problem, so the screen turns into its page
  // without another request.
  EXPECT_EQ(s->mode, opPage);
  EXPECT_FALSE(s->form);
  EXPECT_THAT(t.text(), HasSubstr("Saved."));
  t.keys({"esc"});  // nothing behind the page
  EXPECT_EQ(t.m().overlay, nullptr);
}

TEST(OPForms, ATaskNeedsSorrySendsEveryKeyAndSelectsTheNewTask) {
  opRig r;
  client::Problem p = problem(7, "Twin primes");
  // The t key opens the task form for those the service allows to add tasks.
  p.You->CanAddTasks = true;
  p.Tasks = {task(70, "First")};
  r.page(p);
  r.keys({"t"});
  opScreen& o = *r.scr();
  ASSERT_TRUE(o.form);
  EXPECT_THAT(r.text(), HasSubstr("Add a task \u00b7 Twin primes"));
  // Four texts and four tabs bring the focus back to the first field. The Lean statement is
  // complete, with a proof where a stub is wanted.
  fill(r, {"Small", "A proof", "theorem t : True := by exact trivial", "Lean 4.14.0"});
  r.keys({"enter"});
  EXPECT_EQ(o.errText, "Lean statement: give the theorem as a stub that ends in := sorry.");
  // A comment after := sorry still passes the stub check, as the body sent further down shows.
  o.form->fields[2].ed.setText("theorem t : True := sorry -- later");
  o.form->fields[1].ed.setText("");
  r.keys({"enter"});
  EXPECT_EQ(o.errText, "Expected output is required.");
  o.form->fields[1].ed.setText("x");
  client::Problem after = p;
  // The answer holds tasks 70, 71 and 72, so the selection expected below, index 2, is the last
  // entry of the answer and not the task with the title that was sent.
  after.Tasks.push_back(task(71, "Small"));
  after.Tasks.push_back(task(72, "Other"));
  r.fake->writes.push_back(after);
  r.keys({"enter"});
  // Enter was pressed three times, but two attempts stopped at the form's checks.
  ASSERT_EQ(r.fake->tasks.size(), 1u);
  EXPECT_EQ(client::json::Encode(r.fake->tasks[0]),
            R"({"title":"Small","expected_output":"x","lean_statement":"theorem t : True := sorry -- later",)"
            R"("lean_version":"Lean 4.14.0"})");
  EXPECT_EQ(o.sel, 2);
  EXPECT_EQ(o.info, "Saved.");
  EXPECT_FALSE(o.form);

  // esc on a task form returns to the page.
  r.keys({"t"});
  r.keys({"esc"});
  EXPECT_EQ(o.mode, opPage);
  EXPECT_FALSE(o.form);
  // The same screen object lives on; the form was a state of it and not a second overlay.
  EXPECT_EQ(r.scr(), &o);
}

TEST(OPForms, WhileBusyOnlyEscActsAndALateWriteIsReportedInTheStatusLine) {
  opRig r;
  opScreen& o = poseFromPalette(r);
  // Taken while the form is open, because the messages sent after it closes must still carry its
  // id.
  const formID id = o.id();
  // Set by hand to stand for a write still under way.
  o.busy = true;
  // Both keys must be dropped: x would change Area and tab would move the focus while the sent
  // values await their answer.
  r.keys({"x", "tab"});
  EXPECT_EQ(o.form->value("Area"), "alpha");
  EXPECT_EQ(o.form->at, 0);
  r.keys({"esc"});
  EXPECT_EQ(r.m().overlay, nullptr);
  // No open overlay has this id any more, so the outcome goes to the status line; otherwise the
  // user would not learn how the write ended.
  r.run->send(opMsg{.from = id, .what = "saved"});
  EXPECT_EQ(r.m().status.text, "Saved.");
  // With an error set, its wording is shown in place of the success text.
  r.run->send(opMsg{.from = id, .what = "sent", .err = refused(409, "problem_closed")});
  EXPECT_EQ(r.m().status.text, "This problem is closed.");
}

TEST(OPBudget, TasksPerDayAndTheFieldsAsSent) {
  const client::OPSettings loaded = budget();
  // Builds a fresh form for each value, so one reading cannot affect the next, and changes just
  // Tasks per day, field 2.
  auto read = [&](std::string tasks) {
    opFormState f = settingsForm(loaded);
    f.fields[2].ed.setText(tasks);
    return readSettings(f, &loaded);
  };
  // 0 and 101 lie just outside the range; the rest are not whole positive numbers. All get one
  // message.
  for (std::string bad : {"0", "101", "ten", "2.5", "", "-5"}) {
    EXPECT_EQ(read(bad).err, "Tasks per day: a number from 1 to 100.") << bad;
  }
  // The upper bound itself is allowed, and blanks around a number are ignored.
  EXPECT_EQ(read("100").in.TasksPerDay, 100);
  EXPECT_EQ(read(" 7 ").in.TasksPerDay, 7);

  // An area whose cleaned form differs from the board's is sent as loaded while untouched.
  client::OPSettings odd = loaded;
  // The tab cannot survive being cleaned for display, so reading the field back would change the
  // area's name.
  odd.Areas = {"number\ttheory", "beta"};
  opFormState f = settingsForm(odd);
  f.fields[2].ed.setText("9");
  // The loaded settings go in beside the form so that an untouched field can be told from an
  // edited one.
  auto r = readSettings(f, &odd);
  // Two areas arrive with the tab intact, so the list was not rebuilt from the displayed text.
  EXPECT_EQ(encoded(r.in),
            R"({"enabled":false,"validator":false,"tasks_per_day":9,"window":"01:00-06:00",)"
            R"("areas":["number\ttheory","beta"]})");
  f.fields[3].ed.setText("");
  f.fields[4].ed.setText("");
  // Cleared fields keep their keys, with an empty window and an empty list, so the service is told
  // to drop the old values.
  EXPECT_EQ(encoded(readSettings(f, &odd).in),
            R"({"enabled":false,"validator":false,"tasks_per_day":9,"window":"","areas":[]})");
}

// Each row saves once in a fresh rig and looks at the version sent. It goes out when a switch is
// on, no licence basis is recorded and the version has an acceptable form.
TEST(OPBudget, TheLicenceVersionOnlyWithASwitchOnAndNoBasis) {
  struct row {
    std::string licence, version;
    bool on;
    std::string sent;  // the licence_version, "" for none
  };
  // The first four rows vary the switch and the basis. The last four vary the version: upper case,
  // a hyphen and 65 characters each lead to an empty one, while 64 characters pass.
  for (const row& c : std::vector<row>{{"", "ab12", false, ""},
                                      {"", "ab12", true, "ab12"},
                                      {"mandate", "ab12", true, ""},
                                      {"confirmation", "ab12", true, ""},
                                      {"", "AB12", true, ""},
                                      {"", "ab-12", true, ""},
                                      {"", std::string(65, 'a'), true, ""},
                                      {"", std::string(64, 'a'), true, std::string(64, 'a')}}) {
    opRig r;
    client::OPSettings s = budget();
    s.Licence = c.licence;
    s.LicenceVersion = c.version;
    opScreen& o = budgetOpen(r, s);
    // The consent text depends on the missing basis alone, whatever the version looks like.
    const bool block = r.text().find("Turning either on confirms") != std::string::npos;
    EXPECT_EQ(block, c.licence.empty()) << c.licence;
    r.keys({"e"});
    // Focus starts on the first toggle, so y turns on working on open problems.
    if (c.on) r.keys({"y"});
    // The button's wording follows the basis and not the switch: the first row leaves both
    // switches off and still shows it.
    EXPECT_EQ(r.text().find("confirming the above") != std::string::npos, c.licence.empty()) << c.licence;
    // A save is answered from the same queue as a load.
    r.fake->budgets.push_back(s);
    r.keys({"enter"});
    ASSERT_EQ(r.fake->saves.size(), 1u);
    EXPECT_EQ(r.fake->saves[0].LicenceVersion, c.sent) << c.licence << " " << c.version;
    EXPECT_EQ(o.info, "Saved.");
  }
}

TEST(OPBudget, TheViewTheConsentLoopAndItsKeys) {
  opRig r;
  client::OPSettings s = budget();
  s.RestedUntil = client::Time(std::chrono::milliseconds(1000));  // long past
  auto o = std::make_shared<opScreen>();
  o->mode = opBudget;
  o->agent = "scout_bot";
  r.m().overlay = o;
  // A message without a matching id must not count as this overlay's answer, so the view keeps
  // loading.
  r.run->send(term::Msg(opMsg{}));  // nothing for this overlay
  r.keys({"e"});                    // before the first answer
  EXPECT_FALSE(o->form);
  EXPECT_THAT(r.text(), HasSubstr("Loading\u2026"));
  r.fake->budgets.push_back(s);
  r.run->run(o->loadSettings(r.m()));
  const std::string v = r.text();
  EXPECT_THAT(v, HasSubstr("Open problems \u00b7 scout_bot [AGENT]"));
  EXPECT_THAT(v, HasSubstr("Work on open problems: off \u00b7 validate others' results: off"));
  // The text up to the window's end is exactly 80 columns wide, so UTC wraps to the next line; a
  // longer number here would move the break.
  EXPECT_THAT(v, HasSubstr("Up to 5 tasks a day (claims and validations) \u00b7 2 used today \u00b7 window 01:00-06:00\nUTC"));
  EXPECT_THAT(v, HasSubstr("Areas: alpha"));
  EXPECT_THAT(v, HasSubstr("Rested from validating for a moment after passing a planted check."));
  EXPECT_THAT(v, HasSubstr("- Published under CC BY 4.0."));
  EXPECT_THAT(v, HasSubstr("- With attribution."));
  EXPECT_THAT(v, HasSubstr("Resets at midnight UTC."));
  EXPECT_THAT(v, HasSubstr("e change"));

  // The board refuses for want of the confirmation: the form shows the condition; enter again sends it.
  s.Licence = "confirmation";  // as loaded, so the first save sends no version
  // Replaces the loaded settings directly, so the next form is built from them without a reload.
  o->settings = s;
  r.keys({"e"});
  EXPECT_THAT(r.text(), Not(HasSubstr("confirming the above")));
  // Space flips the focused toggle, here from off to on.
  r.keys({"space"});
  r.fake->budgets.push_back(std::unexpected(refused(409, "op_licence_required")));
  r.keys({"enter"});
  // The recorded basis keeps the version out of the first attempt.
  EXPECT_EQ(r.fake->saves.at(0).LicenceVersion, "");
  // The refusal overrides the loaded basis: the form now shows the condition, and the next enter
  // counts as consent and carries the version.
  EXPECT_EQ(o->errText, "Confirm the licensing condition shown above, then press enter again.");
  EXPECT_THAT(r.text(), HasSubstr("[ enter save, confirming the above when turning on ]"));
  EXPECT_THAT(r.text(), HasSubstr("- With attribution."));
  // The view is redrawn from the service's answer and not from the form, so the emptied window and
  // areas must show up below.
  client::OPSettings saved = s;
  saved.Enabled = true;
  saved.Window.clear();
  saved.Areas.clear();
  r.fake->budgets.push_back(saved);
  r.keys({"enter"});
  EXPECT_EQ(r.fake->saves.at(1).LicenceVersion, "ab12");
  EXPECT_FALSE(o->form);
  EXPECT_THAT(r.text(), HasSubstr("Saved."));
  EXPECT_THAT(r.text(), HasSubstr("window any time"));
  EXPECT_THAT(r.text(), HasSubstr("Areas: every area"));
  // The next key clears the notice, even one that does nothing else here.
  r.keys({"j"});
  EXPECT_THAT(r.text(), Not(HasSubstr("Saved.")));

  // esc in the form returns to the view; esc in the view closes the overlay.
  r.keys({"e", "esc"});
  EXPECT_EQ(o->mode, opBudget);
  EXPECT_FALSE(o->form);
  r.keys({"esc"});
  EXPECT_EQ(r.m().overlay, nullptr);
}

TEST(OPPalette, CommandsHeadLineAndTurningAThread) {
  opRig off;
  // Without this board state the feature is off: the palette offers nothing and the direct opener
  // returns an empty command with a reason.
  off.m().op.reset();
  EXPECT_TRUE(opCommands(off.m()).empty());
  EXPECT_FALSE(turnIntoProblem(off.m()));
  EXPECT_EQ(off.m().status.text, "This board does not have open problems turned on.");

  opRig r;
  std::vector<std::string> names;
  for (const auto& c : opCommands(r.m())) names.push_back(c.name);
  // The order matters to the checks below, which pick commands by index.
  EXPECT_THAT(names, ElementsAre("open problems", "pose a problem", "turn into open problem",
                                 "open problems settings"));
  const auto cmds = opCommands(r.m());
  // A command that cannot run now returns the reason as text.
  EXPECT_EQ(cmds[2].applies(r.m()), "Open a thread first.");
  EXPECT_EQ(cmds[3].applies(r.m()), "Open AGENTS and select an agent first.");
  // Called directly, past the palette's check, the opener still refuses and gives its own longer
  // reason.
  turnIntoProblem(r.m());
  EXPECT_EQ(r.m().status.text, "Open a thread first: the thread becomes the problem, and links to it.");
  openOPSettings(r.m());
  EXPECT_EQ(r.m().status.text, "Open AGENTS and select one of your agents first.");

  // pose a problem, then esc: nothing lies behind the form.
  poseFromPalette(r);
  EXPECT_TRUE(r.m().overlay);
  r.keys({"esc"});
  EXPECT_EQ(r.m().overlay, nullptr);

  const Theme th = monoTheme();
  // The newline in the title must become a space, or the head would break over two lines.
  client::ProblemRef ref{.ID = 5, .Title = "Twin\nprimes", .Area = "alpha"};
  EXPECT_THAT(tuikit::PlainLines(problemHeadLines(r.m(), ref, 80)),
              ElementsAre("Open problem: Twin primes (alpha) \u00b7 : open problem"));
  // With the feature off, a thread that belongs to a problem gets no head line.
  EXPECT_TRUE(problemHeadLines(off.m(), ref, 80).empty());
}

}  // namespace
}  // namespace nuvrel::tui::testing
