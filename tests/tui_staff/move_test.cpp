// The staff move of the reader's thread into, out of or between subnuvrels: its choices as the loads
// arrive, its question and write, the palette command, and what reloads after a move.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tui/core/palette.hpp"
#include "tui/core/stack.hpp"
#include "tui/reading/reader.hpp"
#include "tui/reading/thread_list.hpp"
#include "tui/reading/reading.hpp"
#include "tui/staff/staff.hpp"
#include "tui_staff/staff_fixture.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Sets only the count. The subnuvrels themselves come from the board's trees, so a nuvrel with a
// count above 0 needs a tree there as well.
client::Nuvrel withSubs(std::string slug, std::string title, int64_t subs) {
  client::Nuvrel n = nuv(std::move(slug), std::move(title));
  n.SubnuvrelCount = subs;
  return n;
}

// Takes the slugs by value, so the loop can move each string out of its own copy.
client::SubnuvrelPage tree(std::vector<std::string> slugs, const std::string& nuvrel) {
  client::SubnuvrelPage p;
  for (auto& s : slugs) p.Subnuvrels.push_back(subRecord(std::move(s), false, "kitchen", nuvrel));
  return p;
}

// A staff rig with one district that covers the cases: pantry with two subnuvrels, cellar with
// one, and attic with none and therefore no tree. Trees are keyed "district/nuvrel".
struct moveRig : staffRig {
  moveRig() {
    board->districts["kitchen"] = districtRecord(
        "kitchen", {withSubs("pantry", "Pantry", 2), withSubs("cellar", "Cellar", 1), withSubs("attic", "Attic", 0)});
    board->trees["kitchen/pantry"] = tree({"jam", "pickles"}, "pantry");
    board->trees["kitchen/cellar"] = tree({"wine"}, "cellar");
  }
  // The thread #104 open in the reader with the keys.
  void openThread(const std::string& nuvrel, const std::string& sub) {
    auto& rd = m().reader.emplace();
    rd.head.ID = 104;
    rd.head.DistrictKey = "kitchen";
    rd.head.NuvrelKey = nuvrel;
    rd.head.SubnuvrelKey = sub;
    // The move needs the reader to have the keys, not just an open thread.
    m().focus = paneReader;
  }
  // Reads the choices straight from the model for the place in nuv_ and sub_. open() fills these
  // in; a test that does not use it must set them itself.
  std::vector<std::string> labels() {
    std::vector<std::string> out;
    for (const auto& c : subMoveChoices(m(), "kitchen", nuv_, sub_)) out.push_back(c.label);
    return out;
  }
  // Goes through the real entry point and runs its loads to the end, so the choices are there when
  // it returns.
  void open(const std::string& nuvrel, const std::string& sub) {
    nuv_ = nuvrel;
    sub_ = sub;
    openThread(nuvrel, sub);
    run(openSubnuvrelMove(m()));
  }
  // Null when no overlay is open or when it is not a staff form.
  std::shared_ptr<sysopForm> form() { return std::dynamic_pointer_cast<sysopForm>(m().overlay.share()); }
  std::string nuv_, sub_;
};

const std::string pantry = "Kitchen / Pantry", cellar = "Kitchen / Cellar";

// A thread without a subnuvrel can be recorded in two ways, and both give the same list: the
// subnuvrels of pantry and cellar, and no entry for moving out.
TEST(SubnuvrelMove, ThreadInNoSubnuvrelIsOfferedEverySubnuvrel) {
  for (const std::string sub : {"", "none"}) {
    moveRig r;
    r.open("pantry", sub);
    ASSERT_NE(r.form(), nullptr);
    EXPECT_EQ(r.form()->head, "Move thread #104");
    EXPECT_THAT(r.labels(), ElementsAre("s/jam  " + pantry, "s/pickles  " + pantry, "s/wine  " + cellar)) << sub;
    EXPECT_THAT(r.view(), Not(HasSubstr("out of s/"))) << sub;
    EXPECT_EQ(subMoveLoading(r.m(), "kitchen", "pantry", sub), "");
  }
}

// The thread's own s/jam is not offered as a target; the entry for moving out comes first in its
// place, under the cursor. The write keeps the nuvrel and leaves the subnuvrel empty.
TEST(SubnuvrelMove, OutOfItsSubnuvrel) {
  moveRig r;
  r.open("pantry", "jam");
  EXPECT_THAT(r.labels(), ElementsAre("out of s/jam (into " + pantry + ")", "s/pickles  " + pantry, "s/wine  " + cellar));
  const std::string v = r.view();
  EXPECT_THAT(v, HasSubstr("Move it into which subnuvrel, or out of its own?"));
  EXPECT_THAT(v, HasSubstr("> out of s/jam (into Kitchen / Pantry)"));
  // The first enter takes the choice under the cursor, the second accepts an empty note.
  r.key("enter");
  r.key("enter");
  EXPECT_THAT(r.view(), HasSubstr("Move thread #104 out of s/jam into its nuvrel? y/n"));
  r.key("y");
  EXPECT_THAT(r.board->calls(), Contains("SysopMoveThreadInto 104 nuvrel=pantry subnuvrel= note="));
  EXPECT_EQ(r.m().overlay, nullptr);
  EXPECT_EQ(r.status(), "Thread moved.");
}

// End goes to s/wine, the last choice. It lies in another nuvrel, so the write has to carry cellar
// and not the thread's own pantry.
TEST(SubnuvrelMove, IntoAnotherSubnuvrelWithANote) {
  moveRig r;
  r.open("pantry", "jam");
  r.key("end");
  r.key("enter");
  r.type("wrong shelf");
  r.key("enter");
  EXPECT_THAT(r.view(), HasSubstr("Move thread #104 into s/wine? y/n"));
  r.key("y");
  EXPECT_THAT(r.board->calls(), Contains("SysopMoveThreadInto 104 nuvrel=cellar subnuvrel=wine note=wrong shelf"));
}

// Builds the form without the command that starts the loads, then hands it the answers one at a
// time to see the states in between.
TEST(SubnuvrelMove, LoadingTextsFollowTheAnswers) {
  moveRig r;
  r.board->trees.erase("kitchen/cellar");  // that tree fails
  // Set by hand because labels() reads it and open() is not used here.
  r.nuv_ = "pantry";
  r.openThread("pantry", "");
  auto f = newSubnuvrelMoveForm(r.m(), "kitchen", 104, "#104", "pantry", "");
  r.m().overlay = f;
  EXPECT_THAT(r.view(), HasSubstr("Loading\u2026"));
  r.key("enter");
  EXPECT_EQ(f->at, 0) << "nothing to choose yet";
  // The nuvrels arrive, then one tree: the other is still to come.
  r.send(nuvrelsMsg{.district = "kitchen", .nuv = r.board->districts["kitchen"]});
  r.send(subTreeMsg{.district = "kitchen", .nuvrel = "pantry", .page = r.board->trees["kitchen/pantry"]});
  auto calls = r.board->calls();
  EXPECT_THAT(calls, Contains(HasSubstr("ListSubnuvrels kitchen/pantry"))) << "the fresh nuvrels start the trees";
  EXPECT_THAT(calls, Not(Contains(HasSubstr("ListSubnuvrels kitchen/attic")))) << "a nuvrel without subnuvrels";
  // The runner answered the trees at once: the failed one is skipped.
  EXPECT_THAT(r.labels(), ElementsAre("s/jam  " + pantry, "s/pickles  " + pantry));
  // A failed tree no longer counts as loading, otherwise the form would wait for it forever.
  EXPECT_EQ(subMoveLoading(r.m(), "kitchen", "pantry", ""), "");

  areaState& a = areasOf(r.m());
  // Marks one tree as loading by hand, to get a view in which the other is already there: the
  // loading line and the choices must show together.
  a.subTrees["kitchen/cellar"] = subTreeState{.loading = true};
  const std::string v = r.view();
  EXPECT_THAT(v, HasSubstr("Loading the subnuvrels\u2026"));
  EXPECT_THAT(v, HasSubstr("> s/jam  " + pantry)) << "the loaded trees' choices below";
}

// The same form tells two failures apart: an unreachable board gives the offline text, any other
// answer such as not found the general one.
TEST(SubnuvrelMove, FailedNuvrelLoads) {
  moveRig r;
  r.board->down = true;
  r.m().overlay = newSubnuvrelMoveForm(r.m(), "kitchen", 104, "#104", "pantry", "");
  r.send(nuvrelsMsg{.district = "kitchen", .err = client::testkit::Unreachable("District"), .quiet = true});
  EXPECT_THAT(r.view(), HasSubstr("You are offline; the nuvrel list is not available."));
  EXPECT_EQ(r.status(), "") << "a quiet load says nothing in the status line";
  r.send(nuvrelsMsg{.district = "kitchen", .err = areaBoard::notFound(), .quiet = true});
  EXPECT_THAT(r.view(), HasSubstr("Could not load the nuvrels."));
}

// With pantry as the only nuvrel and a count of 0 there is nothing to choose. The three keys would
// complete a move elsewhere; here they must not get past the first step.
TEST(SubnuvrelMove, NoSubnuvrelAnywhere) {
  moveRig r;
  r.board->districts["kitchen"] = districtRecord("kitchen", {withSubs("pantry", "Pantry", 0)});
  r.open("pantry", "");
  EXPECT_THAT(r.view(), HasSubstr("This district has no subnuvrel to move it to."));
  r.key("enter");
  r.key("enter");
  r.key("y");
  EXPECT_EQ(r.form()->at, 0);
  EXPECT_THAT(r.board->calls(), Not(Contains(HasSubstr("SysopMoveThreadInto"))));
}

TEST(SubnuvrelMove, PaletteCommand) {
  // Builds a new palette on each call, because the test changes the role in between and the
  // command's presence depends on it.
  auto find = [](Model& m) -> std::optional<paletteCmd> {
    auto p = newPalette(m);
    for (const auto& c : p->cmds) {
      if (c.name == "move thread to subnuvrel") return c;
    }
    return std::nullopt;
  };
  moveRig r;
  // Without the role the command is missing altogether, whereas staff without an open thread still
  // see it, with a reason why it does not apply.
  r.m().mod->role.clear();
  EXPECT_EQ(find(r.m()), std::nullopt) << "absent for a member";
  EXPECT_EQ(moveToSubnuvrelRefusal(r.m()), "Only staff can move a thread.");
  r.m().mod->role = "sysop";
  const auto c = find(r.m());
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(c->note, "Staff: move the open thread into, out of, or to another subnuvrel of its district.");
  EXPECT_EQ(c->applies(r.m()), "Open a thread first.") << "the list has the keys";
  r.openThread("pantry", "jam");
  EXPECT_EQ(c->applies(r.m()), "");
  r.run(doCmd(*c, r.m()));
  ASSERT_NE(r.form(), nullptr) << "the run opens the form";
  r.m().overlay.reset();
  // The thread is still open in the reader, but the list has the keys, so the command no longer
  // applies.
  r.m().focus = paneList;
  EXPECT_EQ(c->applies(r.m()), "Open a thread first.");
}

TEST(SubnuvrelMove, AfterAMoveTheListAndTreesReload) {
  moveRig r;
  // The list of the subnuvrel the thread is about to leave lies on top of the stack, so it is the
  // one that has to reload.
  r.m().stack.push_back(newSubnuvrelThreadList(r.m(), "kitchen", "Kitchen", "pantry", "jam"));
  r.open("pantry", "jam");
  r.key("enter");
  r.key("enter");
  // Opening the form already loaded the district and its trees. Dropping the calls made up to here
  // keeps those from passing as reloads.
  const size_t before = r.board->calls().size();
  r.key("y");
  auto calls = r.board->calls();
  calls.erase(calls.begin(), calls.begin() + static_cast<long>(before));
  EXPECT_THAT(calls, Contains("SysopMoveThreadInto 104 nuvrel=pantry subnuvrel= note="));
  EXPECT_THAT(calls, Contains("District kitchen")) << "the district's nuvrels";
  EXPECT_THAT(calls, Contains(HasSubstr("SubnuvrelThreads jam"))) << "the list on top";
  EXPECT_THAT(calls, Contains(HasSubstr("ListSubnuvrels kitchen/pantry")));
  // Cellar reloads too, although this move stays within pantry.
  EXPECT_THAT(calls, Contains(HasSubstr("ListSubnuvrels kitchen/cellar")));
  EXPECT_EQ(r.status(), "Thread moved.");
}

}  // namespace
}  // namespace nuvrel::tui::testing
