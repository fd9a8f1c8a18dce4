// The debate chooser of the reader: who gets which option, the refusals of key d, the forms' steps,
// questions and writes, the reloads after a move, and the debate-place switch of the palette.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "client/errors.hpp"
#include "tui/areas/state.hpp"
#include "tui/core/palette.hpp"
#include "tui/reading/reader.hpp"
#include "tui/reading/thread_list.hpp"
#include "tui/reading/reading.hpp"
#include "tui/staff/brigade.hpp"
#include "tui_staff/staff_fixture.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Only the ID and author are set, so a row counts as an ordinary reply until a test marks it as
// muted or as an agent's.
postRow debateRow(int64_t id, std::string author) {
  postRow p{.ID = id, .Author = std::move(author)};
  return p;
}

// FromThreadID is fixed at 104 because that is the thread open() builds. A thread of 0 stands for
// a move with no thread number to show.
client::MovePointer pointer(int64_t id, int64_t thread, int64_t count, bool undo) {
  return {.ID = id, .ThreadID = thread, .FromThreadID = 104, .Count = count, .From = "Kitchen / Pantry", .CanUndo = undo};
}

struct debateRig : staffRig {
  debateRig() {
    // The fake board and the model get the same district, so a later fetch from the board agrees
    // with what the model already holds.
    board->districts["kitchen"] = districtRecord("kitchen", {nuv("pantry", "Pantry")});
    send(nuvrelsMsg{.district = "kitchen", .nuv = board->districts["kitchen"]});
  }
  // Thread #104 "Jam" by the author in kitchen/pantry, loaded, with posts 10 (first, the author's),
  // 11 by teo, 12 by mira (the member), the selection on the given post.
  readerState& open(const std::string& author, int64_t selected, bool staff) {
    m().mod->role = staff ? "sysop" : "";
    // emplace() destroys any earlier reader, so a reference kept from a previous open() dangles
    // after a second call.
    auto& rd = m().reader.emplace();
    rd.head.ID = 104;
    rd.head.Title = "Jam";
    rd.head.Author = author;
    rd.head.DistrictKey = "kitchen";
    rd.head.NuvrelKey = "pantry";
    rd.posts = {debateRow(10, author), debateRow(11, "teo"), debateRow(12, "mira")};
    rd.loaded = true;
    // The selection is an index into posts, not a post ID: asking for post 11 gives sel 1. An ID
    // outside 10 to 12 would leave the default selection.
    for (size_t i = 0; i < rd.posts.size(); ++i) {
      if (rd.posts[i].ID == selected) rd.sel = static_cast<int64_t>(i);
    }
    if (selected == 0) rd.sel = -1;
    // An engaged debate with a Place means the place is turned on. Tests reset it for a place
    // without one, and they write through rd.brig, so it has to exist by the time open() returns.
    rd.brig.emplace().debate = client::ThreadDebate{.Place = "Pantry debate"};
    m().focus = paneReader;
    return rd;
  }
  // The options are computed afresh from the model on each call, so a test can change the reader
  // between calls without opening the chooser. Their order is part of what is compared.
  std::vector<std::string> keys() {
    std::vector<std::string> out;
    for (const sysopOpt& o : debateChoices(m(), *m().reader)) out.push_back(o.key);
    return out;
  }
  // Presses the option's key in the chooser opened by key d.
  void choose(const std::string& k) {
    // openDebate returns a command that run() carries out. The assertion below leaves only this
    // helper when it fails, not the calling test, which is why some callers check form() again.
    run(openDebate(m(), *m().reader));
    ASSERT_NE(std::dynamic_pointer_cast<sysopChooser>(m().overlay.share()), nullptr) << status();
    key(k);
  }
  // Null both when no overlay is open and when the overlay is of another type, such as the chooser
  // itself. The returned pointer shares ownership, so a test can keep a form after its overlay
  // closes.
  std::shared_ptr<sysopForm> form() { return std::dynamic_pointer_cast<sysopForm>(m().overlay.share()); }
};

TEST(DebateOptions, FollowWhoTheMemberIsAndWhatIsSelected) {
  struct row {
    const char* what;
    std::string author;
    int64_t selected;
    bool staff;
    std::vector<std::string> keys;
  };
  // The member is mira in each row. b needs her own reply and r needs someone else's, so post 12
  // gives one and post 11 the other; staff also get b on another's reply. Post 10 gives neither,
  // since moving the first post would mean moving the thread.
  const row rows[] = {
      {"the author, another's reply", "mira", 11, false, {"t", "r"}},
      {"the author, own reply", "mira", 12, false, {"t", "b"}},
      {"a member, another's reply", "teo", 11, false, {"s", "r"}},
      {"a member, own reply", "teo", 12, false, {"b", "s"}},
      {"staff who did not write it, own reply", "teo", 12, true, {"t", "b", "s", "f"}},
      {"staff, another's reply", "teo", 11, true, {"t", "b", "s", "r", "f"}},
      {"the first post selected", "teo", 10, true, {"t", "s", "f"}},
      {"nothing selected", "mira", 0, false, {"t"}},
  };
  for (const row& c : rows) {
    debateRig r;
    r.open(c.author, c.selected, c.staff);
    EXPECT_THAT(r.keys(), ElementsAreArray(c.keys)) << c.what;
  }
}

TEST(DebateOptions, MutedAndAgentRowsAreNoReply) {
  // Unmarked, this same setup gives t and r, as the table above shows. Either mark on post 11
  // alone takes r away.
  for (bool agents : {false, true}) {
    debateRig r;
    readerState& rd = r.open("mira", 11, false);
    if (agents)
      rd.posts[1].AQ = aqHead;
    else rd.posts[1].Muted = postMute::user;
    EXPECT_THAT(r.keys(), ElementsAreArray({"t"})) << agents;
  }
}

TEST(DebateOptions, ListingsKeepOnlyTheUndos) {
  debateRig r;
  readerState& rd = r.open("mira", 11, true);
  // The role is staff and the debate place is on, so without this flag t, b, s, r and f would
  // show. Only the numbered undo of the branch survives.
  rd.head.Market = true;
  rd.brig->branches = {pointer(1, 300, 2, true)};
  EXPECT_THAT(r.keys(), ElementsAreArray({"1"}));
}

TEST(DebateOptions, InADebatePlaceOnlyMovesBack) {
  debateRig r;
  readerState& rd = r.open("mira", 11, true);
  // Here the way back is the single MovedFrom pointer under the key u, not a numbered branch, and
  // its label names the origin instead of the post count of 4.
  rd.brig->debate = client::ThreadDebate{.InDebatePlace = true, .MovedFrom = pointer(9, 104, 4, true)};
  EXPECT_THAT(r.keys(), ElementsAreArray({"u"}));
  const auto opts = debateChoices(r.m(), rd);
  EXPECT_EQ(opts[0].label, "back: move it back to Kitchen / Pantry");
  // Being staff does not bring the option back: CanUndo alone decides, and nothing else is offered
  // inside a debate place.
  rd.brig->debate->MovedFrom->CanUndo = false;
  EXPECT_THAT(r.keys(), IsEmpty());
}

TEST(DebateOptions, NineBranchesAtMost) {
  debateRig r;
  readerState& rd = r.open("teo", 0, false);
  // With no debate place the move and suggest options vanish, leaving just the numbered undos to
  // compare.
  rd.brig->debate.reset();
  // It comes first on purpose: if it used up a number, key 1 would no longer mean #200.
  rd.brig->branches.push_back(pointer(50, 0, 1, false));  // not undoable: no number
  // Ten undoable branches, #200 to #209, compete for the single-digit keys. 1 to 9 go to #200 to
  // #208 in order, and #209 gets none.
  for (int i = 0; i < 10; ++i) rd.brig->branches.push_back(pointer(60 + i, 200 + i, 3, true));
  EXPECT_THAT(r.keys(), ElementsAreArray({"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
  const auto opts = debateChoices(r.m(), rd);
  EXPECT_EQ(opts[0].label, "back: move the 3 posts in #200 back here");
  EXPECT_EQ(opts[8].label, "back: move the 3 posts in #208 back here");
}

TEST(DebateOptions, StewardSwitchesOnlyALoadedSubnuvrelThatIsNoDebatePlace) {
  debateRig r;
  readerState& rd = r.open("teo", 0, false);
  rd.brig->debate.reset();
  rd.head.SubnuvrelKey = "jam";
  EXPECT_THAT(r.keys(), IsEmpty()) << "detail not loaded";
  // The subscript creates the entry, and info refers to it inside the model, so the later edits
  // are seen by the next debateChoices call.
  subInfo& info = areasOf(r.m()).subDetails["jam"];
  info.d.Slug = "jam";
  info.d.CanManage = true;
  info.loaded = true;
  EXPECT_THAT(r.keys(), ElementsAreArray({"o"}));
  EXPECT_EQ(debateChoices(r.m(), rd)[0].label, "on: turn on a debate place for s/jam");
  // A non-empty DebateFor marks the subnuvrel as being a debate place itself, which outweighs
  // CanManage.
  info.d.DebateFor = "Kitchen / Pantry";
  EXPECT_THAT(r.keys(), IsEmpty()) << "a debate place has none of its own";
  // Outside a subnuvrel a steward of nothing switches nothing; staff switch the nuvrel's.
  rd.head.SubnuvrelKey = "";
  EXPECT_THAT(r.keys(), IsEmpty());
  r.m().mod->role = "sysop";
  EXPECT_EQ(debateChoices(r.m(), rd)[0].label, "on: turn on a debate place for Kitchen / Pantry");
}

// Each step adds a condition and leaves the earlier ones standing, so a new message proves its
// check comes before the previous ones. The order tested is therefore: no thread open, still
// loading, general area, no debate place.
TEST(DebateKey, RefusalsFirstMatchWins) {
  debateRig r;
  readerState& rd = r.open("teo", 0, false);
  rd.brig->debate.reset();
  r.run(openDebate(r.m(), rd));
  EXPECT_EQ(r.status(), "This place has no debate place turned on.");
  EXPECT_EQ(r.m().overlay, nullptr);
  for (const std::string general : {"", "none"}) {
    rd.head.NuvrelKey = general;
    r.run(openDebate(r.m(), rd));
    EXPECT_EQ(r.status(), "A district's general area has no debate place.");
  }
  // NuvrelKey is still "none" and debate still empty, so both earlier refusals would also fit.
  rd.loaded = false;
  r.run(openDebate(r.m(), rd));
  EXPECT_EQ(r.status(), "The thread is still loading.");
  rd.conv.emplace();
  r.run(openDebate(r.m(), rd));
  EXPECT_EQ(r.status(), "Open a thread first.");
}

TEST(DebateChooser, AuthorMovesTheWholeThread) {
  debateRig r;
  // The list under the reader gives the finished move something to reload, which the last
  // expectation looks for.
  r.m().stack.push_back(newNuvrelThreadList(r.m(), "kitchen", "Kitchen", "pantry"));
  r.open("mira", 11, false);
  r.run(openDebate(r.m(), *r.m().reader));
  auto c = std::dynamic_pointer_cast<sysopChooser>(r.m().overlay.share());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->screenName(), "DEBATE");
  EXPECT_EQ(c->title(), "Debate place");
  // The width of 200 keeps the long sentences on one line, so that HasSubstr can match them whole.
  const std::string v = r.view(200);
  EXPECT_THAT(v, HasSubstr("Thread #104: Jam"));
  EXPECT_THAT(v, HasSubstr("t  thread: move this whole thread to Pantry debate"));
  EXPECT_THAT(v, HasSubstr("Nothing is hidden or deleted: a move keeps every post, author and time."));
  r.key("t");
  ASSERT_NE(r.form(), nullptr);
  EXPECT_EQ(r.form()->head, "Move to the debate place");
  EXPECT_THAT(r.view(200), HasSubstr("Move thread #104 to Pantry debate? It keeps its posts, authors and times; a "
                                     "pointer stays here for a week. y/n"));
  r.key("y");
  // post=0 stands for the whole thread, and the note is empty because the author is never asked
  // for one.
  EXPECT_THAT(r.board->calls(), Contains("MoveToDebate 104 post=0 note="));
  EXPECT_EQ(r.status(), "Thread moved to Pantry debate.");
  EXPECT_EQ(r.m().overlay, nullptr);
  EXPECT_THAT(r.board->calls(), Contains(HasSubstr("DistrictThreads kitchen nuvrel=pantry"))) << "the list on top";
}

TEST(DebateChooser, MemberFormClosesOnNStaffFormStepsBackToTheNote) {
  debateRig r;
  r.open("mira", 11, false);
  r.choose("t");
  r.key("n");
  EXPECT_EQ(r.m().overlay, nullptr) << "confirm is a member's first step";

  // Opening again replaces the reader and switches the role to staff, whose form starts with a
  // note step before the question.
  r.open("teo", 12, true);
  r.choose("b");
  ASSERT_NE(r.form(), nullptr);
  EXPECT_THAT(r.view(), HasSubstr("Note for the public log"));
  r.type("off topic");
  r.key("enter");
  EXPECT_THAT(r.view(200), HasSubstr("Move post #12 and the replies under it to Pantry debate? They become a new "
                                     "thread there, \"Re: Jam\"; everyone whose reply moves is told. y/n"));
  r.key("n");
  ASSERT_NE(r.form(), nullptr);
  EXPECT_THAT(r.view(), HasSubstr("Note for the public log"));
  // Enter without retyping goes on with the note kept from before, as note=off topic in the write
  // shows.
  r.key("enter");
  r.key("y");
  EXPECT_THAT(r.board->calls(), Contains("MoveToDebate 104 post=12 note=off topic"));
  EXPECT_EQ(r.status(), "Moved to Pantry debate.");
}

TEST(DebateChooser, ASuggestionReloadsNothing) {
  debateRig r;
  r.m().stack.push_back(newNuvrelThreadList(r.m(), "kitchen", "Kitchen", "pantry"));
  r.open("teo", 11, false);
  r.choose("r");
  EXPECT_EQ(r.form()->head, "Suggest a move");
  EXPECT_THAT(r.view(200), HasSubstr("Suggest moving post #11 and the replies under it to Pantry debate? Its author is "
                                     "told privately and decides; staff see it too. y/n"));
  // Counted after the form is open, so the difference covers just the answer y. A reload of the
  // list on the stack would show up as a second call.
  const size_t before = r.board->calls().size();
  r.key("y");
  EXPECT_EQ(r.status(), "Suggested. The author decides; nobody sees who suggested it.");
  const auto calls = r.board->calls();
  ASSERT_EQ(calls.size(), before + 1) << ::testing::PrintToString(calls);
  EXPECT_EQ(calls.back(), "SuggestMove 104 post=11");
}

TEST(DebateChooser, ABranchWithoutAThreadNumberMovesBack) {
  debateRig r;
  readerState& rd = r.open("teo", 0, false);
  // With thread 0 the spot after "in" stays empty, hence the two spaces in the expected texts. The
  // undo still works because it is sent with the pointer's own ID, 77.
  rd.brig->branches = {pointer(77, 0, 2, true)};
  const auto opts = debateChoices(r.m(), rd);
  EXPECT_EQ(opts.back().label, "back: move the 2 posts in  back here") << "no number without a thread";
  r.choose("1");
  EXPECT_EQ(r.form()->head, "Move it back");
  EXPECT_THAT(r.view(), HasSubstr("Move the 2 posts in  back into this thread? y/n"));
  r.key("y");
  EXPECT_THAT(r.board->calls(), Contains("UndoMove 77 note="));
  EXPECT_EQ(r.status(), "Moved back.");
}

TEST(DebateChooser, SwitchFromASubnuvrelThreadSendsOnlyTheSubnuvrel) {
  debateRig r;
  readerState& rd = r.open("teo", 0, true);
  rd.brig->debate.reset();
  // The head still carries kitchen and pantry, yet the request must leave both empty: the
  // subnuvrel takes precedence over the nuvrel.
  rd.head.SubnuvrelKey = "jam";
  r.choose("o");
  ASSERT_NE(r.form(), nullptr);
  EXPECT_EQ(r.form()->head, "Debate place");
  r.type("calm down");
  r.key("enter");
  EXPECT_THAT(r.view(200), HasSubstr("Turn on a debate place for s/jam? It is a subnuvrel beside it, with no steward, "
                                     "for arguments about s/jam itself. It is logged. y/n"));
  r.key("y");
  const auto calls = r.board->calls();
  EXPECT_THAT(calls, Contains("SetDebatePlace district= nuvrel= subnuvrel=jam enabled=yes note=calm down"));
  EXPECT_THAT(calls, Contains("GetSubnuvrel jam")) << "its detail reloads";
  EXPECT_EQ(r.status(), "Debate place turned on.");
}

// Returns a copy, since the list lives only as long as the loop. An unknown name gives an empty
// command whose run is unset, which the caller has to check.
paletteCmd command(Model& m, const std::string& name) {
  for (paletteCmd& c : brigadeCommands(m)) {
    if (c.name == name) return c;
  }
  return {};
}

TEST(DebatePlaceCommands, TargetTheFocusedThreadsPlace) {
  debateRig r;
  // Both commands are fetched before a reader exists. applies() looks at the model when called and
  // returns the refusal text, or an empty string when the command can run.
  const paletteCmd on = command(r.m(), "debate place on"), off = command(r.m(), "debate place off");
  ASSERT_TRUE(on.run && off.run);
  const std::string first = "Open a subnuvrel or a nuvrel (its list or a thread in it) first.";
  EXPECT_EQ(on.applies(r.m()), first) << "home, no reader";
  readerState& rd = r.open("teo", 0, false);
  rd.head.NuvrelKey = "none";
  EXPECT_EQ(off.applies(r.m()), first) << "a general area";
  rd.head.NuvrelKey = "pantry";
  EXPECT_EQ(off.applies(r.m()), "");
  r.run(off.run(r.m()));
  ASSERT_NE(r.form(), nullptr);
  // Enter on an empty note is accepted, so the write goes out with note= and nothing after it.
  r.key("enter");
  EXPECT_THAT(r.view(200), HasSubstr("Turn off the debate place of Kitchen / Pantry? Its threads stay readable; "
                                     "nothing more can be posted or moved there. It is logged. y/n"));
  r.key("y");
  EXPECT_THAT(r.board->calls(), Contains("SetDebatePlace district=kitchen nuvrel=pantry subnuvrel= enabled=no note="));
  EXPECT_EQ(r.status(), "Debate place turned off.");
}

TEST(DebateResults, ARefusalStaysInTheFormAndALateSuccessReachesTheStatusLine) {
  debateRig r;
  r.open("mira", 11, false);
  auto refusal = std::make_shared<client::APIError>();
  refusal->Status = 409;
  refusal->Code = "already_in_debate_place";
  // Set before the form sends its write, so the y below gets the refusal. The form stays open and
  // shows the error code as a sentence.
  r.board->brigadeErr = Error(refusal);
  r.choose("t");
  r.key("y");
  ASSERT_NE(r.form(), nullptr);
  EXPECT_EQ(r.form()->errText, "This thread is already in a debate place.");
  // The member walked away from a form whose write then succeeded.
  auto f = r.form();
  // f keeps the form alive after the overlay is gone. The success text comes from the form named
  // in the message, so it reaches the status line with no overlay open.
  r.m().overlay.reset();
  r.send(sysopDoneMsg{.from = f});
  EXPECT_EQ(r.status(), "Thread moved to Pantry debate.");
}

}  // namespace
}  // namespace nuvrel::tui::testing
