// MANAGE NUVRELS: reordering through the service, the add and edit form, the delete question and
// the folding of their results.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tui/areas/area_cmds.hpp"
#include "tui/areas/manage.hpp"
#include "tui/core/busy.hpp"
#include "tui/core/press.hpp"
#include "tui/core/stack.hpp"
#include "tui/staff/sysop_form.hpp"
#include "tui_areas/areas_fixture.hpp"
#include "tui_kit/fake_api.hpp"
#include "tui_kit/probe_cases.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::Contains;
using ::testing::ContainsRegex;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Drives the nuvrel management screen and its forms by key presses and clicks, against a fake
// board that notes every nuvrel write. The rig opens the screen on a kitchen district with rows a,
// b, c and so on; tests then compare the noted writes, the model's rows, the status line and the
// form on top. A pressed key is carried through to its answer. Tests about the time in between
// feed a key instead, change something while the request is out, and settle afterwards.
std::string commaJoined(const std::vector<std::string>& v) {
  std::string out;
  for (const auto& s : v) out += (out.empty() ? "" : ",") + s;
  return out;
}

// The area board with the nuvrel writes: each noted with its arguments; `fail` refuses them.
struct manageBoard : areaBoard {
  // One error for all the nuvrel writes of this fake; empty means success. Reads of the district
  // are not affected, so the list can still load while writes fail.
  Error fail{};
  // A reorder answers with this order when set, else with the order asked for.
  std::vector<std::string> answerOrder{};

  // Answers with the stored row for a known slug and makes one up for an unknown slug. The kitchen
  // district must exist, as at throws without it.
  client::Nuvrel made(const std::string& slug) const {
    for (const auto& n : districts.at("kitchen").Nuvrels) {
      if (n.Slug == slug) return n;
    }
    return nuv(slug, slug + " title");
  }
  Result<std::vector<client::Nuvrel>> ReorderNuvrels(const Context&, std::string_view d,
                                                     const std::vector<std::string>& order) override {
    // Noted before the refusal, so a refused attempt still counts as a write.
    note("ReorderNuvrels " + std::string(d) + " " + commaJoined(order));
    if (fail) return std::unexpected(fail);
    std::vector<client::Nuvrel> out;
    // Only the answer is reordered; the stored district keeps its order, so loading it again would
    // bring the old one back.
    for (const auto& s : answerOrder.empty() ? order : answerOrder) out.push_back(made(s));
    return out;
  }
  Result<client::Nuvrel> CreateNuvrel(const Context&, std::string_view d, std::string_view slug,
                                      std::string_view title, std::string_view blurb) override {
    note("CreateNuvrel " + std::string(d) + " " + std::string(slug) + "|" + std::string(title) + "|" +
         std::string(blurb));
    if (fail) return std::unexpected(fail);
    // The newline at the end lets a test see that a title from the service is folded to one line
    // before it is shown.
    return nuv(std::string(slug), std::string(title) + "\n");
  }
  Result<client::Nuvrel> PatchNuvrel(const Context&, std::string_view d, std::string_view n,
                                     const std::optional<std::string>& title,
                                     const std::optional<std::string>& blurb) override {
    // "<absent>" separates a field that was not sent from one sent as an empty string.
    note("PatchNuvrel " + std::string(d) + " " + std::string(n) + " title=" + title.value_or("<absent>") +
         " blurb=" + blurb.value_or("<absent>"));
    if (fail) return std::unexpected(fail);
    return made(std::string(n));
  }
  Result<std::vector<client::District>> Districts(const Context&, std::string_view) override {
    note("Districts");
    return std::vector<client::District>{};
  }
  Result<client::Nuvrel> SetNuvrelSubnuvrels(const Context&, std::string_view d, std::string_view n, bool open,
                                             int64_t max) override {
    note("SetNuvrelSubnuvrels " + std::string(d) + " " + std::string(n) + (open ? " open" : " closed") + " max=" +
         std::to_string(max));
    if (fail) return std::unexpected(fail);
    // Works on a copy: the answer has the new setting while the stored nuvrel keeps the old one.
    client::Nuvrel out = made(std::string(n));
    out.SubnuvrelsOpen = open;
    out.MaxSubnuvrels = max;
    return out;
  }
  Status DeleteNuvrel(const Context&, std::string_view d, std::string_view n, bool move) override {
    note("DeleteNuvrel " + std::string(d) + " " + std::string(n) + (move ? " move_threads" : ""));
    if (fail) return std::unexpected(fail);
    return {};
  }
};

struct manageRig : areaRig {
  // The base constructor has already built a rig on a plain area board; this one replaces it. Rows
  // are named by single letters, so more than 26 would run past 'z'.
  explicit manageRig(int rows = 5, bool staff = false) : mb(std::make_shared<manageBoard>()) {
    Deps d;
    d.Handle = "mira";
    r = std::make_unique<rig>(std::move(d), mb);
    // The base's pointer must follow, or base code would read a board that the new runner never
    // calls.
    board = mb;
    std::vector<client::Nuvrel> ns;
    for (int i = 0; i < rows; ++i) {
      // Row 0 is slug "a", title "Na" with 0 threads, row 2 is "c", "Nc" with 2 threads. The
      // delete tests rely on the row number being the thread count.
      std::string s(1, static_cast<char>('a' + i));
      client::Nuvrel n = nuv(s, "N" + s);
      n.Blurb = "about " + s;
      n.ThreadCount = i;
      ns.push_back(n);
    }
    // mira is both the steward and the signed-in member, so she may manage the nuvrels without a
    // staff role.
    mb->districts["kitchen"] = districtRecord("kitchen", ns, "mira");
    m().districts = {{.Slug = "kitchen", .Zone = "indoors", .Title = "Kitchen"}};
    // The staff state exists in either case; only the role inside it tells staff from steward.
    m().mod.emplace();
    if (staff) m().mod->role = "sysop";
    run(openNuvrelAdmin(m(), "kitchen", "Kitchen"));
  }
  // Throws when another screen is on top, so a test that has left the screen must use top itself.
  nuvrelAdmin& admin() { return dynamic_cast<nuvrelAdmin&>(top(m())); }
  void press(std::string_view name) { send(term::KeyPressMsg{keyFor(name)}); }
  // Sends one key per byte, so the text has to be plain ASCII.
  void type(std::string_view text) {
    for (char c : text) press(std::string(1, c));
  }
  std::vector<std::string> writes() const {
    std::vector<std::string> out;
    for (const auto& c : mb->calls()) {
      // "Nuvrel " with its space matches the create, patch and delete notes but neither
      // "ReorderNuvrels" nor "SetNuvrelSubnuvrels", which need prefixes of their own. District
      // reads are left out.
      if (c.find("Nuvrel ") != std::string::npos || c.starts_with("ReorderNuvrels") || c.starts_with("SetNuvrel")) {
        out.push_back(c);
      }
    }
    return out;
  }
  std::vector<std::string> titles() {
    std::vector<std::string> out;
    for (const auto& row : zst(m(), "kitchen").rows) out.push_back(row.Title);
    return out;
  }
  // Null when no form or one of another type is showing. The pointer shares ownership, so a test
  // can still read a form after it has closed.
  template <class T>
  std::shared_ptr<T> over() {
    return std::dynamic_pointer_cast<T>(m().overlay.share());
  }
  std::shared_ptr<manageBoard> mb;
};

TEST(NuvrelAdmin, ThePaletteCommandOpensItOnceForAManager) {
  manageRig r;
  // Leaves the management screen that the rig opened, so that no district is in view.
  r.run(pop(r.m()));
  // Looks the command up afresh on each use and gives an empty one back if it is not offered.
  auto manage = [&]() -> paletteCmd {
    for (auto& c : nuvrelCommands(r.m())) {
      if (c.name == "manage nuvrels") return c;
    }
    return {};
  };
  EXPECT_EQ(manage().applies(r.m()), "Open a district or its nuvrel list first.");
  r.run(push(r.m(), newNuvrelList("kitchen", "Kitchen")));
  // An empty answer means that the command can run here; any other text is the reason it cannot.
  ASSERT_EQ(manage().applies(r.m()), "");
  r.run(manage().run(r.m()));
  ASSERT_TRUE(dynamic_cast<nuvrelAdmin*>(&top(r.m())));
  EXPECT_EQ(r.admin().location(r.m()), "Manage nuvrels \u00b7 Kitchen");
  const size_t depth = r.m().stack.size();
  r.run(manage().run(r.m()));
  EXPECT_EQ(r.m().stack.size(), depth) << "not again over itself";
  r.mb->districts["kitchen"].Steward = "teo";
  // Both the board and the model are changed, so neither a reload nor the rows already held still
  // name mira as steward.
  zst(r.m(), "kitchen").steward = "teo";
  r.run(pop(r.m()));
  EXPECT_EQ(manage().applies(r.m()), "Only staff can manage a district's nuvrels.");
}

TEST(NuvrelAdmin, ReorderMovesOnlyWhatHasANeighbourAndSendsTheWholeOrder) {
  struct Case {
    std::string name;
    int cursor;
    std::string key;
    std::vector<std::string> writes;
    int cursorAfter;
  };
  // J on row 3 swaps c with d, giving a,b,d,c,e, and the cursor goes along from 2 to 3. At either
  // end there is no neighbour, so nothing is sent.
  const std::vector<Case> cases = {
      {"K on the first row", 0, "K", {}, 0},
      {"J on the last row", 4, "J", {}, 4},
      {"J on row 3 of 5", 2, "J", {"ReorderNuvrels kitchen a,b,d,c,e"}, 3},
      {"K on row 2", 1, "K", {"ReorderNuvrels kitchen b,a,c,d,e"}, 0},
  };
  for (const Case& c : cases) {
    manageRig r;
    r.admin().cursor = c.cursor;
    r.press(c.key);
    EXPECT_EQ(r.writes(), c.writes) << c.name;
    EXPECT_EQ(r.admin().cursor, c.cursorAfter) << c.name;
    EXPECT_FALSE(r.admin().busy) << c.name;
  }
}

TEST(NuvrelAdmin, TheRowsAndCursorComeFromTheAnswerAndNothingMovesWhileOneIsOut) {
  manageRig r;
  r.mb->answerOrder = {"e", "a", "b", "d", "c"};  // the service's say, not the one asked for
  r.admin().cursor = 2;
  // Fed without settling, so the request is out and its answer has not been handled.
  r.r->run->feed(term::KeyPressMsg{keyFor("J")});
  EXPECT_TRUE(r.admin().busy);
  EXPECT_THAT(r.titles(), ElementsAre("Na", "Nb", "Nc", "Nd", "Ne")) << "nothing moves before the answer";
  // Both keys arrive while the screen is busy and must be ignored, not queued for later.
  r.r->run->feed(term::KeyPressMsg{keyFor("J")});
  r.r->run->feed(term::KeyPressMsg{keyFor("K")});
  r.r->run->settle();
  EXPECT_EQ(r.writes().size(), 1u) << "K and J wait for the reorder in flight";
  EXPECT_FALSE(r.admin().busy);
  EXPECT_THAT(r.titles(), ElementsAre("Ne", "Na", "Nb", "Nd", "Nc"));
  EXPECT_EQ(r.admin().cursor, 3);
  EXPECT_EQ(r.m().status.text, "Moved Nc.");
}

// The rows keep the list's columns: the title takes the room the slugs and counts leave, the counts
// are right-aligned in one column, and where the titles lack room the slug is cut readably (never
// "p…") before the title is.
TEST(NuvrelAdmin, TheRowsKeepTheListsColumns) {
  manageRig r(2);
  // Edits the rows in the model directly, so the widths below do not depend on what the board
  // served.
  auto& rows = zst(r.m(), "kitchen").rows;
  rows[0].Title = "Marmalade jar";
  rows[0].Slug = "preserves";
  rows[1].Title = "Tea";
  rows[1].Slug = "tea";
  rows[1].Threads = 12;
  struct Case {
    int w;
    std::string first, second;
  };
  // At 40 columns everything fits. At 32 and 29 the slug shrinks to 8 and then 5 columns while the
  // title stays whole; at 27 the title is cut to 10, which leaves the slug 6.
  for (const Case& c : std::vector<Case>{
           {40, ">  1. Marmalade jar    preserves       0", "   2. Tea              tea            12"},
           {32, ">  1. Marmalade jar  preserv\u2026  0", "   2. Tea            tea      12"},
           {29, ">  1. Marmalade jar  pres\u2026  0", "   2. Tea            tea   12"},
           {27, ">  1. Marmalade\u2026  prese\u2026  0", "   2. Tea         tea    12"}}) {
    const auto body = tuikit::PlainLines(r.admin().view(drawCtx(r.m()), c.w, 6));
    // Finds the row by its title, so the lines above it do not matter; "Marmalade" survives even
    // the narrowest cut.
    const auto at =
        std::ranges::find_if(body, [](const std::string& l) { return l.find("Marmalade") != std::string::npos; });
    ASSERT_NE(at, body.end()) << c.w;
    ASSERT_NE(at + 1, body.end()) << c.w;
    EXPECT_EQ(*at, c.first) << c.w;
    EXPECT_EQ(*(at + 1), c.second) << c.w;
  }
}

TEST(NuvrelAdmin, AFailedOrRefusedReorderClearsBusyAndLeavesTheOrder) {
  {
    manageRig r;
    // Offline with the board still down: the attempt to reach it fails, so the reorder itself is
    // never sent.
    r.m().offline = true;
    r.mb->down = true;
    r.admin().cursor = 1;
    r.press("K");
    EXPECT_FALSE(r.admin().busy);
    EXPECT_THAT(r.writes(), IsEmpty());
    EXPECT_EQ(r.m().status.text, "You are offline; reordering the nuvrels is not available.");
  }
  {
    manageRig r;
    // The service answers but refuses: the rows stay and its own message is shown.
    r.mb->fail = tuikit::Refusal(409, "conflict", "the order changed meanwhile");
    r.admin().cursor = 1;
    r.press("K");
    EXPECT_FALSE(r.admin().busy);
    EXPECT_THAT(r.titles(), ElementsAre("Na", "Nb", "Nc", "Nd", "Ne"));
    EXPECT_THAT(r.m().status.text, HasSubstr("order changed meanwhile"));
  }
  {
    manageRig r;
    // The model believes it is online until this write fails to reach the board, which must switch
    // it to offline.
    r.mb->fail = client::testkit::Unreachable("ReorderNuvrels");
    r.admin().cursor = 1;
    r.press("K");
    EXPECT_TRUE(r.m().offline);
    EXPECT_EQ(r.m().status.text, "You are offline; reordering the nuvrels is not available.");
  }
}

TEST(NuvrelAdmin, ALateReorderAnswerAfterLeavingStillReplacesTheRows) {
  manageRig r;
  r.admin().cursor = 0;
  r.r->run->feed(term::KeyPressMsg{keyFor("J")});
  // The screen goes away while its request is still out.
  r.run(pop(r.m()));
  ASSERT_EQ(dynamic_cast<nuvrelAdmin*>(&top(r.m())), nullptr);
  r.r->run->settle();
  // The rows live in the model and not in the screen, so the answer still has a place to land.
  EXPECT_THAT(r.titles(), ElementsAre("Nb", "Na", "Nc", "Nd", "Ne"));
}

TEST(NuvrelAdmin, HintsAndTheStaffKeyFollowTheRowsAndTheRole) {
  struct Case {
    std::string name;
    int rows;
    bool staff;
    std::vector<std::string> has, hasNot;
  };
  // Adding needs no row, editing and deleting need one, reordering needs two, and the subnuvrel
  // key needs a row as well as a staff role.
  const std::vector<Case> cases = {
      {"none", 0, true, {"n add"}, {"enter edit", "D delete", "K/J reorder", "O subnuvrels"}},
      {"one", 1, false, {"enter edit", "D delete"}, {"K/J reorder", "O subnuvrels"}},
      {"two, staff", 2, true, {"K/J reorder", "O subnuvrels"}, {}},
  };
  for (const Case& c : cases) {
    manageRig r(c.rows, c.staff);
    auto hints = r.admin().hints(drawCtx(r.m()));
    for (const auto& h : c.has) EXPECT_THAT(hints, Contains(h)) << c.name;
    for (const auto& h : c.hasNot) EXPECT_THAT(hints, Not(Contains(h))) << c.name;
  }
  manageRig empty(0);
  EXPECT_THAT(empty.r->run->text(), HasSubstr("This district has no nuvrels yet."));
  // Keys that act on the selected row must open nothing when there is no row.
  for (const char* k : {"enter", "e", "D", "O"}) {
    empty.press(k);
    EXPECT_EQ(empty.m().overlay, nullptr) << k;
  }
  manageRig steward;
  steward.press("O");
  // The steward gets a reason and not silence, although the hints leave this key out.
  EXPECT_EQ(steward.m().status.text, "Only staff can open or close a nuvrel to subnuvrels.");
  EXPECT_EQ(steward.m().overlay, nullptr);
}

TEST(NuvrelForm, SubmitChecksTheFieldsInOrderAndPutsTheFocusOnTheFirstBlank) {
  manageRig r;
  r.press("n");
  auto f = r.over<nuvrelForm>();
  ASSERT_TRUE(f);
  for (int w : {80, 100, 120, 200}) {
    EXPECT_THAT(tuikit::PlainLines(f->view(drawCtx(r.m()), w, 30)), Contains(ContainsRegex("^  Title  [0-9]+ left$")))
        << "the counters stand beside their labels, not at the end of a wide row: " << w;
  }
  // Position 3 is Save; 0, 1 and 2 are the slug, title and blurb editors.
  f->at = 3;
  r.press("enter");
  EXPECT_EQ(f->errText, "Give the nuvrel a slug first: lower-case letters, digits and hyphens.");
  EXPECT_EQ(f->at, 0);
  // The space and '&' are dropped while typing, so "a b&c" leaves "abc".
  r.type("a b&c");
  EXPECT_EQ(f->slugEd.text(), "abc") << "the slug keeps only letters, digits, - and _";
  // Enter moves on from a field and submits only on Save: the first three presses go from the slug
  // to Save, and the fourth submits and stops at the blank title.
  r.press("enter");
  r.press("enter");
  r.press("enter");
  r.press("enter");
  EXPECT_EQ(f->errText, "Give the nuvrel a title first.");
  EXPECT_EQ(f->at, 1);
  r.type("Pans");
  f->at = 3;
  r.press("enter");
  EXPECT_EQ(f->errText, "Give the nuvrel a blurb first: one line saying what it is for.");
  EXPECT_EQ(f->at, 2);
  EXPECT_THAT(r.writes(), IsEmpty());
  // The blanks at both ends must be gone from the request below.
  r.type("  Pots and pans ");
  r.press("enter");
  r.press("enter");
  EXPECT_THAT(r.writes(), ElementsAre("CreateNuvrel kitchen abc|Pans|Pots and pans"));
  EXPECT_EQ(r.m().status.text, "Added the nuvrel Pans.") << "the answer's title, folded to one line";
  EXPECT_EQ(r.m().overlay, nullptr);
  EXPECT_THAT(r.mb->calls(), Contains("District kitchen"));
}

TEST(NuvrelForm, TheSlugTakesAtMost32Bytes) {
  manageRig r;
  r.press("n");
  auto f = r.over<nuvrelForm>();
  r.type(std::string(32, 'x'));
  // The 33rd character is dropped as it is typed, and the 32 before it stay.
  r.type("y");
  EXPECT_EQ(f->slugEd.text(), std::string(32, 'x'));
}

TEST(NuvrelForm, AnEditSendsOnlyWhatChangedAndNamesTheOldTitle) {
  struct Case {
    std::string name;
    std::string titleTyped, blurbTyped;
    std::vector<std::string> writes;
    std::string status;
  };
  // Typing goes to the end of the old text, so "!" gives "about b!". A trailing blank alters the
  // field and a request goes out, but once trimmed the title equals the old one and is sent as
  // absent. Untouched fields send no request.
  const std::vector<Case> cases = {
      {"blurb only", "", "!", {"PatchNuvrel kitchen b title=<absent> blurb=about b!"}, "Saved the nuvrel Nb."},
      {"a trailing blank on the title", " ", "", {"PatchNuvrel kitchen b title=<absent> blurb=<absent>"},
       "Saved the nuvrel Nb."},
      {"nothing", "", "", {}, "Nothing changed."},
  };
  for (const Case& c : cases) {
    manageRig r;
    r.admin().cursor = 1;
    r.press("e");
    auto f = r.over<nuvrelForm>();
    ASSERT_TRUE(f) << c.name;
    EXPECT_EQ(f->title(), "Edit nuvrel");
    r.type(c.titleTyped);
    // An edit starts on the title, so one step down reaches the blurb and a second one reaches
    // Save.
    r.press("down");
    r.type(c.blurbTyped);
    r.press("down");
    r.press("enter");
    EXPECT_EQ(r.writes(), c.writes) << c.name;
    EXPECT_EQ(r.m().status.text, c.status) << c.name;
    EXPECT_EQ(r.m().overlay, nullptr) << c.name;
  }
}

TEST(NuvrelForm, FocusWrapsAndEscapeWithInputAsksFirst) {
  manageRig r;
  r.press("n");
  auto f = r.over<nuvrelForm>();
  r.press("up");
  EXPECT_EQ(f->at, 3) << "up on the first field goes to Save";
  EXPECT_THAT(f->hints(), ElementsAre("enter save", "tab next", "esc cancel"));
  r.press("down");
  EXPECT_EQ(f->at, 0) << "down on Save goes to the first field";
  r.press("shift+tab");
  EXPECT_EQ(f->at, 3);
  r.press("tab");
  EXPECT_EQ(f->at, 0);
  // With something typed, escape asks first: n goes back to the same form with its text, and y
  // closes it.
  r.type("x");
  r.press("esc");
  EXPECT_TRUE(f->ask);
  EXPECT_THAT(r.r->run->text(), HasSubstr("Discard? y/n"));
  r.press("n");
  EXPECT_FALSE(f->ask);
  // Compared by pointer, so a new form that merely looked alike would fail.
  EXPECT_EQ(r.m().overlay, f);
  r.press("esc");
  r.press("y");
  EXPECT_EQ(r.m().overlay, nullptr);
}

TEST(NuvrelForm, TheSlugNoteShowsOnlyOnTallScreensAndAFailureStaysInTheForm) {
  manageRig r;
  r.press("n");
  auto f = r.over<nuvrelForm>();
  const std::string note = "Lower-case letters, digits and hyphens.";
  auto joinedView = [&](int h) {
    std::string s;
    for (const auto& l : f->view(drawCtx(r.m()), 60, h)) s += stripEscapes(l) + "\n";
    return s;
  };
  // The note needs a height of 14; at 13 it gives way so that the fields and Save keep their room.
  EXPECT_THAT(joinedView(14), HasSubstr(note));
  EXPECT_THAT(joinedView(13), Not(HasSubstr(note)));
  r.mb->fail = tuikit::Refusal(409, "slug_taken", "that slug is taken in this district");
  r.type("a");
  // Sets the texts directly, because only the service's refusal is under test here and not the
  // typing.
  f->titleEd.setText("T");
  f->blurbEd.setText("B");
  f->at = 3;
  r.press("enter");
  // The form must stay open and stop being busy, so that the member can change the slug and try
  // again.
  EXPECT_EQ(r.m().overlay, f);
  EXPECT_FALSE(f->busy);
  EXPECT_THAT(f->errText, HasSubstr("slug is taken"));
}

// The slug's note is a sentence: on a narrow form it wraps, whole.
TEST(NuvrelForm, TheSlugNoteReadsWholeOnANarrowForm) {
  manageRig r;
  r.press("n");
  EXPECT_THAT(tuikit::Words(r.over<nuvrelForm>()->view(drawCtx(r.m()), 40, 14)),
              HasSubstr("Lower-case letters, digits and hyphens. It cannot be changed later."));
}

TEST(NuvrelForm, ClicksFocusAFieldAndTheSaveLabelSubmits) {
  manageRig r;
  r.press("n");
  auto f = r.over<nuvrelForm>();
  // Draws the form at the same size that the clicks below pass in.
  f->view(drawCtx(r.m()), 60, 20);
  // Lines: heading, slug label, editor, the note on two lines, title label, editor, blurb label, editor, Save.
  r.run(f->click(r.m(), 5, 6, 60, 20));
  EXPECT_EQ(f->at, 1) << "a click on the title editor";
  r.run(f->click(r.m(), 12, 9, 60, 20));
  EXPECT_EQ(f->at, 1) << "beside the Save label";
  EXPECT_THAT(f->errText, IsEmpty());
  // Column 3 is on the label and submits like enter does, so the empty slug is reported and gets
  // the focus.
  r.run(f->click(r.m(), 3, 9, 60, 20));
  EXPECT_EQ(f->errText, "Give the nuvrel a slug first: lower-case letters, digits and hyphens.");
  EXPECT_EQ(f->at, 0);
  f->busy = true;
  r.run(f->click(r.m(), 5, 5, 60, 20));
  EXPECT_EQ(f->at, 0) << "nothing while busy";
}

TEST(NuvrelAdmin, AClickOnARowSelectsIt) {
  manageRig r;
  auto items = r.admin().listItems(drawCtx(r.m()), 40, 20);
  ASSERT_TRUE(items);
  EXPECT_EQ(items->itemAt(0), std::nullopt) << "the column header";
  ASSERT_EQ(items->itemAt(3), 2);
  ASSERT_TRUE(r.admin().pickItem(r.m(), 2));
  EXPECT_EQ(r.admin().cursor, 2);
  manageRig empty(0);
  EXPECT_FALSE(empty.admin().listItems(drawCtx(empty.m()), 40, 20)) << "no rows, nothing to click";
}

TEST(NuvrelSubsChooser, StaffOpenCloseOrCapANuvrelAfterAQuestion) {
  struct Case {
    std::string name;
    bool open;
    std::vector<std::string> keys;
    std::string question, write, status;
  };
  const std::string place = "Kitchen / Nb";
  // Opening or closing sends the old cap of 7 along, and a new cap sends the old open state along,
  // because one request holds both. A cap of -3 is sent as 0, which means no cap.
  const std::vector<Case> cases = {
      {"close an open one", true, {"o"}, "Close " + place + " to new subnuvrels? The ones it has stay. y/n",
       "SetNuvrelSubnuvrels kitchen b closed max=7", "Closed to new subnuvrels."},
      {"open a closed one", false, {"o"}, "Open " + place + " to new subnuvrels? y/n",
       "SetNuvrelSubnuvrels kitchen b open max=7", "Open to new subnuvrels."},
      {"cap of 12", true, {"c", "1", "2", "enter"}, "Let " + place + " have at most 12 subnuvrels? y/n",
       "SetNuvrelSubnuvrels kitchen b open max=12", "Cap set."},
      {"cap of 0 takes it off", false, {"c", "0", "enter"}, "Take the cap off " + place + "? y/n",
       "SetNuvrelSubnuvrels kitchen b closed max=0", "Cap set."},
      {"a negative cap takes it off", true, {"c", "-", "3", "enter"}, "Take the cap off " + place + "? y/n",
       "SetNuvrelSubnuvrels kitchen b open max=0", "Cap set."},
  };
  for (const Case& c : cases) {
    manageRig r(3, true);
    auto& b = r.mb->districts["kitchen"].Nuvrels[1];
    b.SubnuvrelsOpen = c.open;
    b.MaxSubnuvrels = 7;
    // The screen loaded its rows before the board was changed, so they must be fetched again for
    // the chooser to see the new state.
    r.run(cmdNuvrels(r.m(), "kitchen", true));
    r.admin().cursor = 1;
    r.press("O");
    auto ch = r.over<sysopChooser>();
    ASSERT_TRUE(ch) << c.name;
    EXPECT_EQ(ch->head, "Subnuvrels in " + place) << c.name;
    EXPECT_EQ(ch->opts.at(0).label,
              std::string(c.open ? "close" : "open") + " it to new subnuvrels (existing ones stay)")
        << c.name;
    for (const auto& k : c.keys) r.press(k);
    auto f = r.over<sysopForm>();
    ASSERT_TRUE(f) << c.name;
    // The lines are joined by commas, so the question is found only if it fits on one line; the
    // width of 120 leaves room for that.
    EXPECT_THAT(commaJoined(tuikit::PlainLines(f->view(drawCtx(r.m()), 120, 12))), HasSubstr(c.question)) << c.name;
    EXPECT_THAT(r.writes(), IsEmpty()) << c.name << ": nothing before the question is answered";
    // Opening the screen already loaded the district, so only the calls after this point can prove
    // a reload.
    const auto before = static_cast<std::ptrdiff_t>(r.mb->calls().size());
    r.press("y");
    EXPECT_THAT(r.writes(), ElementsAre(c.write)) << c.name;
    const auto calls = r.mb->calls();
    EXPECT_THAT(std::vector<std::string>(calls.begin() + before, calls.end()), Contains("District kitchen"))
        << c.name << ": the nuvrels load again";
    EXPECT_EQ(r.m().status.text, c.status) << c.name;
    EXPECT_EQ(r.m().overlay, nullptr) << c.name;
  }
  {
    manageRig r(3, true);
    r.press("O");
    r.press("c");
    auto f = r.over<sysopForm>();
    ASSERT_TRUE(f);
    EXPECT_THAT(commaJoined(tuikit::PlainLines(f->view(drawCtx(r.m()), 120, 12))),
                HasSubstr("Most subnuvrels (0 = no cap; now 0)"));
    // The field accepts the letter, and the check comes on enter: the form stays on the same step
    // with an error.
    r.type("1x");
    r.press("enter");
    EXPECT_EQ(f->errText, "Enter a whole number.") << "the level step refuses what is not a whole number";
    EXPECT_EQ(f->cur(), sysopStep::stepLevel);
  }
  manageRig r(3, true);
  r.mb->fail = tuikit::Refusal(409, "nuvrel_busy", "try later");
  r.press("O");
  r.press("o");
  // The refusal comes after the question was answered, so the form must return to an idle state
  // and keep the reason.
  r.press("y");
  auto f = r.over<sysopForm>();
  ASSERT_TRUE(f);
  EXPECT_FALSE(f->busy);
  EXPECT_THAT(f->errText, Not(IsEmpty())) << "a refusal stays in the form";
}

TEST(NuvrelConfirm, OnlyStaffAskToMoveThreadsAndTheWordingSaysWhatHappens) {
  struct Case {
    std::string name;
    bool staff;
    int row;  // row i holds i threads
    std::string says, write;
  };
  // A request to move threads is made only by staff and only for a nuvrel that has some. The
  // steward's delete still goes out, in its plain form, and leaves the decision to the service.
  const std::vector<Case> cases = {
      {"steward, threads", false, 2, "Only staff can delete a nuvrel that still has threads", "DeleteNuvrel kitchen c"},
      {"staff, threads", true, 2, "They move to the district's general area", "DeleteNuvrel kitchen c move_threads"},
      {"staff, empty", true, 0, "It is empty.", "DeleteNuvrel kitchen a"},
  };
  for (const Case& c : cases) {
    manageRig r(5, c.staff);
    r.admin().cursor = c.row;
    r.press("D");
    ASSERT_TRUE(r.over<nuvrelConfirm>()) << c.name;
    EXPECT_THAT(r.r->run->text(), HasSubstr(c.says)) << c.name;
    r.press("y");
    EXPECT_THAT(r.writes(), ElementsAre(c.write)) << c.name;
    EXPECT_THAT(r.m().status.text, HasSubstr("Deleted the nuvrel")) << c.name;
  }
}

TEST(NuvrelConfirm, AFailureKeepsTheQuestionWithTryAgain) {
  manageRig r;
  r.mb->fail = tuikit::Refusal(409, "nuvrel_not_empty", "only staff can delete a nuvrel that still has threads");
  r.admin().cursor = 2;
  r.press("D");
  auto c = r.over<nuvrelConfirm>();
  r.press("y");
  // The same question stays open, so y can send the request again.
  EXPECT_EQ(r.m().overlay, c);
  EXPECT_FALSE(c->busy);
  EXPECT_THAT(c->errText, HasSubstr("Only staff can delete"));
  EXPECT_THAT(c->hints(), ElementsAre("y try again", "esc close"));
  r.mb->fail = {};
  r.press("y");
  EXPECT_EQ(r.m().overlay, nullptr);
  // The refused attempt and the second one are both noted.
  EXPECT_EQ(r.writes().size(), 2u);
}

TEST(NuvrelConfirm, ADeleteThatSucceedsAfterTheFormWasAbandonedIsStillReported) {
  manageRig r;
  r.admin().cursor = 0;
  r.press("D");
  auto c = r.over<nuvrelConfirm>();
  // Leaves the delete in flight, so the form can be abandoned before the answer arrives.
  r.r->run->feed(term::KeyPressMsg{keyFor("y")});
  ASSERT_TRUE(c->busy);
  dropForm(r.m(), c->id());  // the watchdog let the member give up on it
  r.r->run->settle();
  EXPECT_EQ(r.m().status.text, "Deleted the nuvrel Na.");
  // One load came with the opening of the screen, so a second one shows that the late answer
  // fetched the rows again.
  EXPECT_GE(std::ranges::count(r.mb->calls(), std::string("District kitchen")), 2) << "the nuvrels reload";
}

TEST(NuvrelConfirm, AFailureAfterTheFormWasAbandonedIsDropped) {
  manageRig r;
  r.mb->fail = tuikit::Refusal(409, "nuvrel_not_empty", "still has threads");
  r.admin().cursor = 2;
  r.press("D");
  auto c = r.over<nuvrelConfirm>();
  r.r->run->feed(term::KeyPressMsg{keyFor("y")});
  dropForm(r.m(), c->id());
  // Clears whatever dropping the form may have said, so that any text found below could only come
  // from the late answer.
  r.m().status = {};
  r.r->run->settle();
  EXPECT_EQ(r.m().status.kind, statusNone) << r.m().status.text;
}

// Offline, the save and the delete wait for the board's probe, and the write is built then for the
// form of that id while it still shows: a form closed or replaced meanwhile sends nothing, and a
// refusal is said in the status line alone.
TEST(NuvrelForm, TheProbeFindsTheFormOnlyWhileItShows) {
  struct formCase {
    const char* what;
    bool save;
    std::string write, done, off;
  };
  for (const formCase& f : {formCase{"save", true, "CreateNuvrel kitchen pans|Pans|Pots", "Added the nuvrel Pans.",
                                     "You are offline; saving the nuvrel is not available."},
                            formCase{"delete", false, "DeleteNuvrel kitchen a", "Deleted the nuvrel Na.",
                                     "You are offline; deleting the nuvrel is not available."}}) {
    // Crosses both kinds of form with whether the board answers the probe and whether the form
    // still shows, was closed or was replaced.
    for (const probeCase& c : probeCases()) {
      const std::string what = std::string(f.what) + ", " + c.what;
      manageRig r;
      std::shared_ptr<overlay> asking, other;
      if (f.save) {
        r.press("n");
        // Each tab moves on, so after the three texts the focus is on Save and enter submits.
        for (const char* text : {"pans", "Pans", "Pots"}) {
          r.type(text);
          r.press("tab");
        }
        asking = r.over<nuvrelForm>();
        // The replacement is of the same kind as the form that asked, so telling them apart by
        // type alone would not be enough.
        other = std::make_shared<nuvrelForm>();
      } else {
        r.admin().cursor = 0;
        r.press("D");
        asking = r.over<nuvrelConfirm>();
        other = std::make_shared<nuvrelConfirm>();
      }
      ASSERT_NE(asking, nullptr) << what;
      r.m().offline = true;
      // The model starts offline in all cases; this decides whether the probe finds the board
      // again.
      r.mb->down = !c.up;
      r.r->run->feed(term::KeyPressMsg{keyFor(f.save ? "enter" : "y")});
      ASSERT_FALSE(r.r->run->pending().empty()) << what << ": the probe is on its way";
      if (c.then == leftAs::closed) r.m().overlay.reset();
      if (c.then == leftAs::replaced) r.m().overlay = other;
      if (c.then != leftAs::shows) {
        // Once the overlay has let go, the test's own pointer must be the only owner, which shows
        // that the waiting command does not keep a closed form alive.
        EXPECT_EQ(asking.use_count(), 1) << what << ": the probe on its way holds no form";
      }
      r.m().status = {};
      r.r->run->settle();
      // A write is expected only when the case says that it sends, and then exactly once.
      EXPECT_EQ(r.writes(), c.sends() ? std::vector<std::string>{f.write} : std::vector<std::string>{}) << what;
      // A failed probe is reported whatever became of the form. When the board answers but the
      // form is gone, the status line stays empty.
      EXPECT_EQ(r.m().status.text, !c.up ? f.off : c.sends() ? f.done : "") << what;
      auto errText = [](const std::shared_ptr<overlay>& o) {
        if (auto form = std::dynamic_pointer_cast<nuvrelForm>(o)) return form->errText;
        return std::dynamic_pointer_cast<nuvrelConfirm>(o)->errText;
      };
      EXPECT_EQ(errText(asking), c.formRefused() ? f.off : "") << what;
      EXPECT_EQ(errText(other), "") << what << ": the form in its place is not touched";
      // A replacement stays untouched, a refused form that still shows stays open, and otherwise
      // nothing is showing: the form was closed before the answer or by its own success.
      EXPECT_EQ(r.m().overlay, c.then == leftAs::replaced ? other : c.formRefused() ? asking : nullptr) << what;
    }
  }
}

}  // namespace
}  // namespace nuvrel::tui::testing
