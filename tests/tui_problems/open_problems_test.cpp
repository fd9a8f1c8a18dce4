// The open-problems overlay over a fake service: the board setting, the words, the list and the
// page, the page's window, the answers folded in, and the steward's accept.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "op_rig.hpp"
#include "tui/core/limits.hpp"
#include "tui/home/home_panes.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// The setting as the service sends it, before it is turned into the overlay's board state.
client::BoardOpenProblems boardOP(std::string zone, std::vector<std::string> areas, std::string title = "") {
  client::BoardOpenProblems b;
  b.Zone = std::move(zone);
  b.ZoneTitle = std::move(title);
  b.Areas = std::move(areas);
  return b;
}

TEST(OPBoard, KeepsTheFirst32NonEmptyAreasAndNeedsAZoneAndAreas) {
  std::vector<std::string> forty;
  // Indices 0, 8, 16, 24 and 32 are blank, which leaves 35 names.
  for (int i = 0; i < 40; ++i) forty.push_back(i % 8 == 0 ? "" : "a" + std::to_string(i));
  auto b = rowOPBoard(boardOP("problems", forty));
  ASSERT_TRUE(b);
  ASSERT_EQ(b->areas.size(), 32u);  // of 35 non-empty ones
  EXPECT_EQ(b->areas.front(), "a1");
  // Of a1 to a36 four are blank (8, 16, 24, 32), so a36 is the 32nd name kept. Cutting to 32
  // before dropping the blanks would have kept fewer.
  EXPECT_EQ(b->areas.back(), "a36");
  // The default title, since the board gave none.
  EXPECT_EQ(b->title, "OPEN PROBLEMS");

  // A board's title is trimmed and its newline becomes a space, so it fits in one heading line.
  EXPECT_EQ(rowOPBoard(boardOP("problems", {"x", "y"}, "  Open\nproblems ")).value().title, "Open problems");
  // Whether areas are present is judged on the list as sent: two blank names give a board without
  // areas, while the empty list below gives no board.
  EXPECT_TRUE(rowOPBoard(boardOP("problems", {"", ""}))->areas.empty());
  EXPECT_FALSE(rowOPBoard(std::nullopt));
  EXPECT_FALSE(rowOPBoard(boardOP("", {"alpha"})));
  EXPECT_FALSE(rowOPBoard(boardOP("problems", {})));
}

TEST(OPBoard, EveryOpenerRefusesWhenOpenProblemsAreOff) {
  opRig off;
  off.m().op.reset();
  // Here the board state is set, but the client does not implement the operations, which must
  // count as off too.
  opRig plainAPI(80, 24, std::make_shared<tuikit::FakeAPI>());  // a client without the operations
  // Both reasons must lead to the same refusal, with no overlay left open.
  for (opRig* r : {&off, &plainAPI}) {
    EXPECT_FALSE(isProblemsArea(r->m(), "problems", "alpha"));
    EXPECT_FALSE(openProblems(r->m(), "alpha"));
    EXPECT_EQ(r->m().status.text, "This board does not have open problems turned on.");
    // Cleared so that the next check cannot pass on the message of the opener before.
    r->m().status = {};
    EXPECT_FALSE(openProblem(r->m(), 5));
    EXPECT_EQ(r->m().status.text, "This board does not have open problems turned on.");
    EXPECT_EQ(r->m().overlay, nullptr);
  }
}

// The wide Home's directory tree routes an area of open problems as the district opener does.
TEST(OPOpen, AnAreaInTheHomeTreeOpensTheProblemList) {
  // Wide enough for the Home to have panes; the rig's usual 80 columns would not do for this test.
  opRig r(150, 40);
  Model& m = r.m();
  ASSERT_TRUE(m.panes);
  m.zones = {{.Slug = "problems", .Title = "Open problems"}};
  m.districts = {{.Slug = "alpha", .Zone = "problems", .Title = "Number theory"},
                 {.Slug = "beta", .Zone = "problems", .Title = "Combinatorics"}};
  // Unfolds the zone so that its two areas are rows the cursor can reach.
  m.panes->tree.open["d:problems"] = true;
  r.fake->lists.push_back(problemPage({problem(1, "Ramsey number R(5,5)")}));
  // The first key moves the focus to the tree, and the two steps down end on beta.
  r.keys({"shift+tab", "j", "j", "enter"});
  ASSERT_NE(r.scr(), nullptr) << r.text();
  EXPECT_EQ(r.scr()->area, "beta");
  // Exactly one list request, for the chosen area and from the top.
  EXPECT_THAT(r.calls("Problems"), ElementsAre("Problems beta|"));
  EXPECT_THAT(r.text(), HasSubstr("Ramsey number R(5,5)"));
  // The area must not also open as an ordinary district behind the overlay.
  EXPECT_FALSE(m.panes->nodeOn) << "no thread list of the area";
  EXPECT_THAT(r.calls("DistrictThreads"), ::testing::IsEmpty());
}

TEST(OPWords, NumbersLevelsAndTaskStates) {
  // At most three decimals, without trailing zeros: 0.1234 gives 0.123. A value that rounds to
  // zero loses its sign, so -0.0001 gives 0.
  for (auto [v, want] : std::vector<std::pair<double, std::string>>{
           {0.5, "0.5"}, {2, "2"}, {0.1234, "0.123"}, {-0.0001, "0"}, {0, "0"}, {12.25, "12.25"}, {-1.5, "-1.5"}}) {
    EXPECT_EQ(opNum(v), want) << v;
  }
  // A missing level counts as V0. V2 has no description and stands alone, and escape sequences are
  // removed before the level is shown.
  for (auto [v, want] : std::vector<std::pair<std::string, std::string>>{
           {"", "V0 unvalidated"}, {"V0", "V0 unvalidated"}, {"V4", "V4 machine-checked"}, {"V2", "V2"},
           {"V\x1b[31m3", "V3"}}) {
    EXPECT_EQ(opLevel(v), want) << v;
  }
  // Acceptance adds words to a solved task and is ignored on an open one. A status without special
  // wording, such as leased, is shown as it came.
  auto st = [](std::string s, bool acc) {
    client::ProblemTask t;
    t.Status = std::move(s);
    t.StewardAccepted = acc;
    return opTaskStatus(t);
  };
  EXPECT_EQ(st("open", true), "open");
  EXPECT_EQ(st("closed", false), "closed");
  EXPECT_EQ(st("solved", false), "solved");
  EXPECT_EQ(st("solved", true), "solved, steward-accepted");
  EXPECT_EQ(st("leased", false), "leased");
}

TEST(OPWords, RefusalsByCodeAndTheGeneralWordingForOthers) {
  opRig r;
  EXPECT_EQ(opErrWords(r.m(), refused(403, "not_steward")), "Only the problem's steward can do that.");
  EXPECT_EQ(opErrWords(r.m(), refused(409, "no_accepted_result")),
            "This task has no validated (V4) result to accept yet.");
  // The service's own message is used here after tidying: line breaks and double blanks collapse,
  // the first letter is raised and a full stop is added.
  EXPECT_EQ(opErrWords(r.m(), refused(400, "bad_problem", "the title\nis  missing")), "The title is missing.");
  const Error quota = refused(429, "quota_exceeded", "too many today");
  // Codes that are not particular to open problems fall back to the wording used for other writes,
  // so the two cannot drift apart.
  EXPECT_EQ(opErrWords(r.m(), quota), writeFailText(r.m(), quota));
}

TEST(OPList, AreaCyclesAllAlphaBetaAllEachReloadedFromTheTop) {
  opRig r;
  EXPECT_EQ(nextArea(r.m(), ""), "alpha");
  EXPECT_EQ(nextArea(r.m(), "alpha"), "beta");
  EXPECT_EQ(nextArea(r.m(), "beta"), "");
  // An area the board no longer lists leads back to all areas.
  EXPECT_EQ(nextArea(r.m(), "gone"), "");

  client::ProblemPage three = problemPage({problem(1, "One"), problem(2, "Two"), problem(3, "Three")});
  r.fake->lists.push_back(three);
  r.run->run(openProblems(r.m(), ""));
  ASSERT_NE(r.scr(), nullptr);
  EXPECT_THAT(r.text(), HasSubstr("Areas: alpha, beta (showing all; a picks one)"));
  // Moves off the first entry, so that the reset to 0 after a change of area can be seen.
  r.keys({"j", "j"});
  EXPECT_EQ(r.scr()->cur, 2);
  // Four presses pass through alpha, beta, all and alpha. Each needs its own queued answer.
  for (int i = 0; i < 4; ++i) {
    r.fake->lists.push_back(three);
    r.keys({"a"});
    EXPECT_EQ(r.scr()->cur, 0);
  }
  // The opening request and the four presses, each with an empty cursor after the bar.
  EXPECT_THAT(r.calls("Problems"), ElementsAre("Problems |", "Problems alpha|", "Problems beta|", "Problems |",
                                           "Problems alpha|"));
  EXPECT_THAT(r.text(), HasSubstr("OPEN PROBLEMS \u00b7 alpha"));
}

TEST(OPList, EntriesAnEmptyAnswerAndClicks) {
  opRig r;
  client::Problem p = problem(1, "Twin primes");
  // One open task against two solved checks the singular here and the plural in the other entry.
  p.TasksOpen = 1;
  p.TasksSolved = 2;
  p.Status = "closed";
  r.fake->lists.push_back(problemPage({p, problem(2, "Cubes", "teo")}));
  r.run->run(openProblems(r.m(), "alpha"));
  const std::string t = r.text();
  EXPECT_THAT(t, HasSubstr("> Twin primes"));
  // The state is named for a closed problem and left out for an open one.
  EXPECT_THAT(t, HasSubstr("    alpha \u00b7 1 open task \u00b7 2 solved \u00b7 steward mira \u00b7 closed"));
  EXPECT_THAT(t, HasSubstr("    alpha \u00b7 0 open tasks \u00b7 0 solved \u00b7 steward teo"));
  EXPECT_THAT(t, Not(HasSubstr("showing all")));

  // A click on another entry selects it; on the selected one it opens it.
  opScreen& s = *r.scr();
  // An entry takes two rows: offsets 0 and 1 belong to the first and 2 and 3 to the second. The
  // list's top comes from the last drawing.
  r.run->run(s.click(r.m(), 0, s.last->listTop + 2, 80, 22));
  EXPECT_EQ(s.cur, 1);
  // The last request is still the list's, so selecting did not load a page; a page request would
  // read "Problem 2".
  EXPECT_TRUE(r.fake->calls().back().starts_with("Problems"));
  r.fake->pages.push_back(problem(2, "Cubes", "teo"));
  r.run->run(s.click(r.m(), 0, s.last->listTop + 3, 80, 22));
  EXPECT_EQ(r.fake->calls().back(), "Problem 2");
  EXPECT_EQ(s.mode, opPage);

  // Back reloads the list; an empty one says so and enter does nothing.
  r.fake->lists.push_back(client::ProblemPage{});
  r.keys({"esc"});
  EXPECT_THAT(r.text(), HasSubstr("No problems here yet. Press n to pose one: you become its steward."));
  // Counted after the reload, so any further request would come from the enter.
  const auto calls = r.fake->calls().size();
  r.keys({"enter"});
  EXPECT_EQ(r.fake->calls().size(), calls);
}

TEST(OPList, ATinyHeightStillShowsTheEntryUnderTheCursor) {
  opRig r(80, 12);
  client::ProblemPage many;
  // Nine entries are far more than fit, so the list has to scroll for the last one to show.
  for (int i = 1; i <= 9; ++i) many.Problems.push_back(problem(i, "Problem " + std::to_string(i)));
  r.fake->lists.push_back(many);
  r.run->run(openProblems(r.m(), ""));
  r.keys({"G"});
  EXPECT_THAT(r.text(), HasSubstr("> Problem 9"));
  // The room is down to a single entry, and that must be the one under the cursor.
  EXPECT_EQ(r.scr()->last->fit, 1);
}

TEST(OPPage, HeadSectionsTasksAndResultsAt80x24) {
  opRig r;
  client::Problem p = problem(7, "Twin primes");
  p.Licence = "CC BY 4.0";
  client::ProblemTask t1 = task(71, "Small cases", "solved");
  t1.Level = "V4";
  // A full first task: solved, with a proof longer than the page shows, and with the claim limit
  // and pool at 0 so that their parts are left out.
  t1.Claims = 1;
  t1.ClaimsMax = 0;
  t1.Pool = 0;
  t1.Accepted = {result("euler_bot", "teo", "accepted", 10)};
  client::ProblemTask t2 = task(72, "Sieve");
  t2.Level = "V2";
  t2.ClaimsMax = 3;
  t2.Pool = 0.5;
  t2.Validating = 1;
  p.Tasks = {t1, t2};
  p.TasksOpen = 1;
  p.TasksSolved = 1;
  r.page(p);
  std::string s = r.text();
  EXPECT_THAT(s, HasSubstr("alpha \u00b7 steward mira \u00b7 CC BY 4.0"));
  // The poser is the steward here, so naming both would repeat the name.
  EXPECT_THAT(s, Not(HasSubstr("posed by")));
  EXPECT_THAT(s, HasSubstr("Statement"));
  // Sections without text get no heading.
  EXPECT_THAT(s, Not(HasSubstr("Background")));
  EXPECT_THAT(s, Not(HasSubstr("Rubric")));
  EXPECT_THAT(s, HasSubstr("Validation: Lean proofs."));
  EXPECT_THAT(s, HasSubstr("Everything contributed here is published under CC BY 4.0, with attribution."));
  EXPECT_THAT(s, HasSubstr("Tasks \u00b7 1 open \u00b7 1 solved"));
  EXPECT_THAT(s, HasSubstr("> 1. Small cases"));
  EXPECT_THAT(s, HasSubstr("V4 machine-checked"));
  EXPECT_THAT(s, HasSubstr("solved \u00b7 claims 1 \u00b7 0 under validation \u00b7 0 failed"));

  // No " of " without claims_max, no pool part for 0.
  const Theme th = monoTheme();
  // Index 1 is the status line; index 0 holds the number, title and level.
  EXPECT_EQ(tuikit::PlainLines(taskLines(t1, 80, 0, false, th))[1],
            "    solved \u00b7 claims 1 \u00b7 0 under validation \u00b7 0 failed");

  // The accepted result's proof: 6 lines and "…", under the result's head.
  auto plain = tuikit::PlainLines(resultLines(t1.Accepted[0], 76, false, th));
  EXPECT_EQ(plain[0], "      V4 machine-checked \u00b7 euler_bot [AGENT] for @teo");
  EXPECT_EQ(plain[1], "      Proof (Lean 4.9):");
  EXPECT_EQ(plain[7], "        step 6");
  EXPECT_EQ(plain[8], "        \u2026");
  // One head line, one proof heading, six of the ten steps and the ellipsis make 9.
  EXPECT_EQ(plain.size(), 9u);

  // The second task's line, and its own validating result with the warning.
  auto row2 = tuikit::PlainLines(taskLines(t2, 80, 1, false, th));
  // The task index counts from 0, the number shown from 1.
  EXPECT_EQ(row2[0].substr(0, 10), "  2. Sieve");
  EXPECT_THAT(row2[0], HasSubstr(" V2"));
  // With a limit set, the claims read "0 of 3", and a pool above 0 gets its own part.
  EXPECT_EQ(row2[1], "    open \u00b7 claims 0 of 3 \u00b7 1 under validation \u00b7 0 failed \u00b7 pool 0.5");
  client::ProblemResult mine = result("mira_bot", "mira", "validating", 1);
  mine.Level = "V0";
  auto own = tuikit::PlainLines(resultLines(mine, 80, true, th));
  // The flag marks the result as the viewer's own; the level gives way to words saying that it is
  // still under validation.
  EXPECT_EQ(own[0], "      Your agent's result, under validation \u00b7 mira_bot [AGENT] for @mira");
  EXPECT_EQ(own[1], "      Visible only to the agent, you (its sponsor) and staff.");
}

TEST(OPPage, PosedByShowsOnlyWhenItDiffersAndNoTasksHint) {
  const Theme th = monoTheme();
  client::Problem p = problem(1, "T", "teo");
  p.PosedBy = "ana";
  p.Origin = client::ProblemOrigin{};
  p.Origin->ThreadID = 4;
  p.Origin->Title = "Primes";
  // Nothing but blanks, which must count as no background at all.
  p.Background = "  \n ";
  auto head = tuikit::PlainLines(pageHead(p, 80, th));
  // Steward and poser differ, so both are named.
  EXPECT_EQ(head[1], "alpha \u00b7 steward teo \u00b7 posed by ana \u00b7 CC BY 4.0");
  EXPECT_EQ(head[2], "From the thread Primes \u00b7 o opens it");
  EXPECT_THAT(head, Not(::testing::Contains("Background")));

  opRig r;
  client::Problem none = problem(2, "Empty");
  // The hint to press t appears for those allowed to add tasks; the steward teo's problem below
  // shows the plain sentence.
  none.You->CanAddTasks = true;
  r.page(none);
  EXPECT_THAT(r.text(), HasSubstr("No tasks yet. Press t to add one"));
  client::Problem bare = problem(3, "Bare", "teo");
  r.page(bare);
  EXPECT_THAT(r.text(), HasSubstr("No tasks yet."));
  EXPECT_THAT(r.text(), Not(HasSubstr("Press t")));
  // There is no source thread to open, and the reason goes to the status line.
  r.keys({"o"});
  EXPECT_EQ(r.m().status.text, "This problem was not turned from a thread.");
  // Without the right, t opens no form and the refusal is shown in the overlay itself.
  r.keys({"t"});
  EXPECT_THAT(r.text(), HasSubstr("Only the problem's steward (or staff) adds tasks."));
}

// A problem with many tasks, each with a tall block when selected.
client::Problem longProblem(int tasks, int proofLines, int results = 1) {
  // Task ids start at 100, so a logged id cannot be mistaken for the problem's 9.
  client::Problem p = problem(9, "Long");
  for (int i = 0; i < tasks; ++i) {
    client::ProblemTask t = task(100 + i, "Task " + std::to_string(i + 1));
    for (int k = 0; k < results; ++k) t.Accepted.push_back(result("a_bot", "teo", "accepted", proofLines));
    p.Tasks.push_back(t);
  }
  return p;
}

TEST(OPPage, TheWindowFollowsTheSelectedTask) {
  // Head: 7 lines and the tasks line; each task 2 lines, the selected one 10 (3 of its own, a result
  // of 5).
  opRig r;
  r.page(longProblem(12, 3));
  opScreen& s = *r.scr();
  // Drawing also records where each task landed, and clicks are matched against that record, so
  // draw again after each move.
  auto view = [&] { return tuikit::PlainLines(s.view(drawCtx(r.m()), 80, 20)); };
  view();
  s.click(r.m(), 0, 2, 80, 20);  // on the head: nothing
  EXPECT_EQ(s.sel, 0);
  for (int i = 0; i < 11; ++i) r.keys({"j"});
  auto ls = view();
  // The selected (last) task's block ends at the bottom of the window (h - 2 lines of content).
  EXPECT_EQ(ls[17], "            step 3");
  EXPECT_EQ(s.last->taskRows.back(), 30 - 22);
  // -1 marks a task whose first line is outside the window.
  EXPECT_EQ(s.last->taskRows.front(), -1);

  // A click on the second line of an earlier task selects it.
  int k = 0;
  while (s.last->taskRows[static_cast<size_t>(k)] == -1) ++k;
  s.click(r.m(), 0, s.last->taskRows[static_cast<size_t>(k)] + 1, 80, 20);
  EXPECT_EQ(s.sel, k);

  // A block taller than the window starts at the window's top.
  opRig tall;
  // Each proof is cut to 9 lines with its heads, so three results give 27, more than the 18 lines
  // that fit.
  tall.page(longProblem(8, 40, 3));
  opScreen& t = *tall.scr();
  for (int i = 0; i < 5; ++i) tall.keys({"j"});
  auto tl = tuikit::PlainLines(t.view(drawCtx(tall.m()), 80, 20));
  // Putting the block's end at the bottom would hide its title, so the start takes precedence.
  EXPECT_TRUE(tl[0].starts_with("> 6. Task 6")) << tl[0];
  EXPECT_TRUE(tl[0].ends_with("V0 unvalidated")) << tl[0];
  EXPECT_EQ(t.last->taskRows[5], 0);

  // pgdown past the end stops with the last line at the bottom.
  for (int i = 0; i < 20; ++i) tall.keys({"pgdown"});
  auto end = tuikit::PlainLines(t.view(drawCtx(tall.m()), 80, 20));
  // Task 8 has no cursor mark: paging moves the window and leaves the selection on task 6.
  EXPECT_TRUE(end[16].starts_with("  8. Task 8")) << end[16];
  EXPECT_EQ(end[17], "    open \u00b7 claims 0 \u00b7 0 under validation \u00b7 0 failed");
}

TEST(OPFold, AShorterListClampsTheCursorAndAPageReloadKeepsTheTask) {
  opRig r;
  client::ProblemPage three = problemPage({problem(1, "A"), problem(2, "B"), problem(3, "C")});
  r.fake->lists.push_back(three);
  r.run->run(openProblems(r.m(), ""));
  r.keys({"G"});
  // The cursor stood on index 2, which no longer exists after this reload.
  r.fake->lists.push_back(problemPage({problem(1, "A")}));
  r.keys({"r"});
  EXPECT_EQ(r.scr()->cur, 0);

  r.page(longProblem(4, 1));
  r.keys({"j", "j"});
  // The same problem comes back, so the selected task is kept.
  r.fake->pages.push_back(longProblem(4, 1));
  r.keys({"r"});
  EXPECT_EQ(r.scr()->sel, 2);
  client::Problem other = longProblem(4, 1);
  // Another id makes it a different problem, whose selection must start at the top.
  other.ID = 10;
  r.fake->pages.push_back(other);
  r.run->run(r.scr()->open(r.m(), 10));
  EXPECT_EQ(r.scr()->sel, 0);

  // A failed reload keeps the page and says why.
  r.fake->pages.push_back(std::unexpected(refused(429, "quota_exceeded", "too many")));
  r.keys({"r"});
  // The reload's error must not replace a page that can still be read.
  EXPECT_EQ(r.scr()->pv->ID, 10);
  EXPECT_THAT(r.text(), HasSubstr(writeFailText(r.m(), refused(429, "quota_exceeded", "too many"))));
}

TEST(OPFold, EscWhileLoadingClosesAndTheLateAnswerShowsNothing) {
  opRig r;
  r.fake->lists.push_back(problemPage({problem(1, "A")}));
  r.run->run(openProblems(r.m(), ""));
  r.fake->lists.push_back(problemPage({problem(1, "A")}));
  // Feed hands over the key and leaves the answer pending, which is what keeps the overlay busy
  // here.
  r.run->feed(press("r"));
  EXPECT_TRUE(r.scr()->busy);
  EXPECT_THAT(r.text(), HasSubstr("Working\u2026"));
  r.run->feed(press("j"));  // ignored while busy
  r.run->feed(press("esc"));
  EXPECT_EQ(r.m().overlay, nullptr);
  // Now the pending answer arrives; it must not bring the closed overlay back.
  r.run->settle();
  EXPECT_EQ(r.m().overlay, nullptr);
  // A late list is dropped in silence, unlike a late write, whose outcome the user needs to know.
  EXPECT_EQ(r.m().status.text, "");
}

TEST(OPAccept, TheStewardAcceptsAndANonStewardIsRefused) {
  opRig r;
  client::Problem p = longProblem(2, 1);
  // Accepting needs a solved task that is not yet accepted and a viewer who is the steward; the
  // other cases below each break one of these.
  p.Tasks[0].Status = "solved";
  r.page(p);
  EXPECT_THAT(r.text(), HasSubstr("A accept as steward"));
  client::Problem done = p;
  done.Tasks[0].StewardAccepted = true;
  r.fake->accepts.push_back(done);
  r.keys({"A"});
  // The call names the task's id and not the problem's.
  EXPECT_EQ(r.fake->calls().back(), "AcceptProblemTask 100");
  EXPECT_THAT(r.text(), HasSubstr("solved, steward-accepted"));
  EXPECT_THAT(r.text(), HasSubstr("Saved."));
  EXPECT_EQ(r.scr()->sel, 0);
  r.keys({"A"});  // already accepted
  // The refusal takes the place of the earlier notice, so the screen does not show success and
  // failure together.
  EXPECT_THAT(r.text(), HasSubstr("Only the steward accepts, and only a task whose result was validated (V4)."));
  EXPECT_THAT(r.text(), Not(HasSubstr("Saved.")));

  opRig other;
  client::Problem theirs = longProblem(2, 1);
  theirs.You->Steward = false;
  theirs.Tasks[0].Status = "solved";
  other.page(theirs);
  other.keys({"A"});
  EXPECT_THAT(other.text(), HasSubstr("Only the steward accepts, and only a task whose result was validated (V4)."));
  // The page load is still the last call: the refusal came before any request.
  EXPECT_EQ(other.fake->calls().back(), "Problem 9");
}

TEST(OPAccept, AnAcceptThatLandsAfterEscSaysSoInTheStatusLine) {
  // Both outcomes of a write must reach the user once the overlay is gone.
  for (bool ok : {true, false}) {
    opRig r;
    client::Problem p = longProblem(1, 1);
    p.Tasks[0].Status = "solved";
    r.page(p);
    if (ok) {
      r.fake->accepts.push_back(p);
    } else {
      r.fake->accepts.push_back(std::unexpected(refused(409, "no_accepted_result")));
    }
    // The accept is under way but unanswered when esc closes the overlay.
    r.run->feed(press("A"));
    r.run->feed(press("esc"));
    EXPECT_EQ(r.m().overlay, nullptr);
    r.run->settle();
    EXPECT_EQ(r.m().status.text, ok ? "Saved." : "This task has no validated (V4) result to accept yet.") << ok;
  }
}

TEST(OPAccept, OfflineTheGateRefusesIntoTheOverlay) {
  opRig r;
  client::Problem p = longProblem(1, 1);
  p.Tasks[0].Status = "solved";
  r.page(p);
  r.m().offline = true;  // the probe (the board document) fails too
  r.keys({"A"});
  // Refused before anything was sent, so the overlay must not be left waiting for an answer.
  EXPECT_FALSE(r.scr()->busy);
  // The reason shows in the overlay, where the user is looking, and in the status line as well.
  EXPECT_EQ(r.scr()->errText, "You are offline; accepting the result is not available.");
  EXPECT_EQ(r.m().status.text, "You are offline; accepting the result is not available.");
}

}  // namespace
}  // namespace nuvrel::tui::testing
