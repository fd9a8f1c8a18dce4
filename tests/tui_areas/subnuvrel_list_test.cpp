// The SUBNUVRELS screen: the filter editor, answers in any order, paging, items, drawing and eligibility.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "term/key.hpp"
#include "term/messages.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/crumbs.hpp"
#include "tui/core/model.hpp"
#include "tui/core/view.hpp"
#include "tui/reading/reader.hpp"
#include "tui/reading/thread_list.hpp"
#include "tui_areas/areas_fixture.hpp"
#include "tui_kit/crumbs.hpp"
#include "tui_kit/keypress.hpp"
#include "tui_kit/runner.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Checks the SUBNUVRELS screen, mostly by calling the list's own methods against a test board. The
// rig puts one list for kitchen/pantry on the stack and finishes its first load. Methods such as
// key, typed and reload change the list at once and return a command that fetches when it is run,
// so a test can hold a command back to choose the order of answers. Pages are looked up by the
// request's text: sort, limit, cursor and filter. Later tests cover rows, columns and eligibility
// texts, and the last one the crumbs that lead back to these screens.
client::SubnuvrelPage subnuvrelPage(std::vector<std::string> slugs, std::string next = {}, int64_t threads = 1) {
  client::SubnuvrelPage p;
  for (auto& s : slugs) {
    p.Subnuvrels.push_back(subRecord(s));
    p.Subnuvrels.back().ThreadCount = threads;
  }
  p.NextCursor = std::move(next);
  return p;
}

// Opening the screen already makes one such call, so the tests compare counts from before and
// after a step.
int listCalls(areaBoard& b) {
  int n = 0;
  for (const auto& c : b.calls()) n += c.starts_with("ListSubnuvrels") ? 1 : 0;
  return n;
}

// A SUBNUVRELS screen of kitchen / pantry on top, its first page in.
struct subsRig : areaRig {
  explicit subsRig(client::SubnuvrelPage first = subnuvrelPage({"jam", "tea"})) {
    // The page has to be on the board before the init command runs, or the first load would not
    // find it.
    board->trees["kitchen/pantry"] = std::move(first);
    list = newSubnuvrelList("kitchen", "Kitchen", "pantry", "active");
    m().stack.push_back(list);
    run(list->init(m()));
  }
  std::shared_ptr<subnuvrelList> list;
};

TEST(SubnuvrelFilter, TypingKeepsLowerCaseLettersDigitsDashesAndBlanksAndALongPasteIsIgnoredWhole) {
  subsRig r;
  Model& m = r.m();
  r.list->key(m, keyFilter, {});
  ASSERT_TRUE(r.list->capturing());
  for (char c : std::string("Foo Bar!")) {
    // Of the eight characters typed, F and B are lower-cased and the exclamation mark is dropped,
    // which leaves "foo bar" with its blank.
    term::KeyPressMsg k;
    k.text = std::string(1, c);
    k.code = static_cast<char32_t>(c);
    r.run(r.list->typed(m, k));
  }
  EXPECT_EQ(r.list->filter, "foo bar");
  EXPECT_THAT(r.board->calls(), Contains("ListSubnuvrels kitchen/pantry sort=active limit=100 q=foo bar"));

  int before = listCalls(*r.board);
  // The filter holds at most 60 characters. A paste that would go over is dropped whole, not cut,
  // and loads nothing; the next one, 7 + 53, just fits and accounts for the single extra call.
  r.run(r.list->typed(m, term::PasteMsg{std::string(54, 'x')}));  // 7 + 54 = 61
  EXPECT_EQ(r.list->filter, "foo bar");
  r.run(r.list->typed(m, term::PasteMsg{std::string(53, 'x')}));  // exactly 60
  EXPECT_EQ(r.list->filter.size(), 60u);
  EXPECT_EQ(listCalls(*r.board), before + 1);
}

TEST(SubnuvrelFilter, BackspaceOnEmptyLoadsNothingAndEscClearsThenLeaves) {
  subsRig r;
  Model& m = r.m();
  r.list->key(m, keyFilter, {});
  int before = listCalls(*r.board);
  r.run(r.list->typed(m, press("backspace")));
  EXPECT_EQ(listCalls(*r.board), before);
  r.run(r.list->typed(m, press("esc")));
  EXPECT_FALSE(r.list->editing);
  EXPECT_EQ(listCalls(*r.board), before) << "esc on an empty filter only ends editing";

  r.list->key(m, keyFilter, {});
  r.run(r.list->typed(m, term::PasteMsg{"ja"}));
  // Enter ends the editing and keeps the filter, whereas esc would clear it.
  r.run(r.list->typed(m, press("enter")));
  EXPECT_FALSE(r.list->editing);
  EXPECT_EQ(r.list->filter, "ja");
  EXPECT_THAT(joined(r.list->view(drawCtx(m), 80, 10)), HasSubstr("/ja  esc clears"));
  // Counted again, because typing "ja" has loaded a page since the last count.
  before = listCalls(*r.board);
  // Back takes two steps while a filter is set: the first clears it and loads the full list, the
  // second leaves the screen.
  r.run(r.list->key(m, keyBack, {}));
  EXPECT_EQ(r.list->filter, "");
  EXPECT_EQ(listCalls(*r.board), before + 1);
  EXPECT_EQ(m.stack.back(), r.list);
  r.run(r.list->key(m, keyBack, {}));
  EXPECT_NE(m.stack.back(), r.list);
}

TEST(SubnuvrelPages, AnAnswerOfAnEarlierLoadIsDroppedWhateverItWas) {
  struct Case {
    std::string name;
    std::function<term::Cmd(subsRig&)> stale;
  };
  // Each case starts a load and returns its command without running it, so that its answer can be
  // made to arrive late.
  const std::vector<Case> cases = {
      {"first page of the earlier sort", [](subsRig& r) { return r.list->reload(r.m()); }},
      {"first page of the earlier filter",
       [](subsRig& r) {
         r.list->editing = true;
         return r.list->typed(r.m(), term::PasteMsg{"j"});
       }},
      {"load more", [](subsRig& r) { return r.list->key(r.m(), keyMore, {}); }},
  };
  for (const Case& c : cases) {
    // The cursor "c2" gives the load-more case a next page to ask for.
    subsRig r(subnuvrelPage({"jam", "tea"}, "c2"));
    r.board->pages["kitchen/pantry sort=active limit=100 cursor=c2"] = subnuvrelPage({"old"});
    r.board->pages["kitchen/pantry sort=active limit=100 q=j"] = subnuvrelPage({"old"});
    r.board->pages["kitchen/pantry sort=new limit=100"] = subnuvrelPage({"fresh"});
    term::Cmd stale = c.stale(r);
    // The filter case has left "j" behind. It is cleared so that the sort below asks for the page
    // stored without a filter.
    r.list->editing = false;
    r.list->filter.clear();
    term::Cmd now = r.list->key(r.m(), keySort, {});
    EXPECT_EQ(r.m().status.text, "Subnuvrels newest.") << c.name;
    // The newer load is answered first and the older one after it. If the late answer were taken,
    // "old" or the first page's rows would show up beside or instead of "fresh".
    r.run(std::move(now));
    r.run(std::move(stale));
    ASSERT_EQ(r.list->rows.size(), 1u) << c.name;
    EXPECT_EQ(r.list->rows[0].Slug, "fresh") << c.name;
    // A dropped answer must not leave the list waiting either, since a set flag would block load
    // more.
    EXPECT_FALSE(r.list->loading || r.list->more) << c.name;
  }
}

TEST(SubnuvrelPages, TwoListsOfOneNuvrelKeepTheirOwnPages) {
  subsRig r(subnuvrelPage({"jam"}));
  r.board->pages["kitchen/pantry sort=new limit=100"] = subnuvrelPage({"fresh"});
  // Same district and nuvrel as the first list, but another sort: the rows belong to each list and
  // not to a record shared by nuvrel.
  auto second = newSubnuvrelList("kitchen", "Kitchen", "pantry", "new");
  r.m().stack.push_back(second);
  r.run(second->init(r.m()));
  ASSERT_EQ(second->rows.size(), 1u);
  EXPECT_EQ(second->rows[0].Slug, "fresh");
  ASSERT_EQ(r.list->rows.size(), 1u);
  EXPECT_EQ(r.list->rows[0].Slug, "jam") << "the first list kept its own page";
}

TEST(SubnuvrelPages, SortCyclesThroughTheThreeAndLoadMoreWaitsForIdleAndANextCursor) {
  subsRig r(subnuvrelPage({"jam"}, "c2"));
  Model& m = r.m();
  std::vector<std::string> notices;
  // Three presses go from active through new and name back to active, so the sort below is again
  // the one the stored next page is keyed by.
  for (int i = 0; i < 3; ++i) {
    r.run(r.list->key(m, keySort, {}));
    notices.push_back(m.status.text);
  }
  EXPECT_THAT(notices, ElementsAre("Subnuvrels newest.", "Subnuvrels by name.", "Subnuvrels most active."));
  EXPECT_EQ(r.list->sort, "active");

  r.board->pages["kitchen/pantry sort=active limit=100 cursor=c2"] = subnuvrelPage({"tea"});
  // The command is held back so that the list stays in its loading state for the next check.
  term::Cmd first = r.list->reload(m);
  EXPECT_FALSE(r.list->key(m, keyMore, {})) << "a first page is under way";
  r.run(std::move(first));
  term::Cmd more = r.list->key(m, keyMore, {});
  ASSERT_TRUE(more);
  EXPECT_FALSE(r.list->key(m, keyMore, {})) << "a next page is under way";
  r.run(std::move(more));
  EXPECT_EQ(r.list->rows.size(), 2u);
  // An empty cursor marks the last page, and from then on load more returns no command.
  EXPECT_EQ(r.list->next, "");
  EXPECT_FALSE(r.list->key(m, keyMore, {})) << "the last page is in";
  EXPECT_THAT(r.board->calls(), Contains("ListSubnuvrels kitchen/pantry sort=active limit=100 cursor=c2"));
}

TEST(SubnuvrelItems, GeneralOnlyWithEverythingInAndTheButtonOnlyForAnOpenOrUnknownNuvrel) {
  struct Case {
    std::string name;
    bool nuvrelLoaded, open;
    int64_t nuvrelThreads;
    std::string next, filter;
    std::vector<int> kinds;
  };
  // The general row needs threads that the rows do not account for: of 5 in the nuvrel, jam and
  // tea hold 1 each, which leaves 3; of 2, none are left. With a filter or further pages the sum
  // is incomplete, so the row is left out. The button goes when the nuvrel is known to be closed,
  // not when it is unknown.
  const std::vector<Case> cases = {
      {"nuvrel not loaded", false, false, 0, "", "", {subAll, subOne, subOne, subButton}},
      {"threads outside the subnuvrels", true, true, 5, "", "", {subAll, subGeneral, subOne, subOne, subButton}},
      {"no threads outside", true, true, 2, "", "", {subAll, subOne, subOne, subButton}},
      {"more pages to come", true, true, 5, "c2", "", {subAll, subOne, subOne, subButton}},
      {"a filter set", true, true, 5, "", "te", {subAll, subOne, subButton}},
      {"closed nuvrel", true, false, 5, "", "", {subAll, subGeneral, subOne, subOne}},
  };
  for (const Case& c : cases) {
    subsRig r;
    if (c.nuvrelLoaded) {
      client::Nuvrel n = nuv("pantry", "Pantry");
      n.ThreadCount = c.nuvrelThreads;
      n.SubnuvrelsOpen = c.open;
      noteNuvrels(r.m(), districtRecord("kitchen", {n}));
    }
    r.list->next = c.next;
    // Set without a load, so the rows are still jam and tea. That "te" leaves just tea shows that
    // the items are also filtered in the list itself.
    r.list->filter = c.filter;
    std::vector<int> kinds;
    for (const subItem& it : r.list->items(r.m())) kinds.push_back(it.kind);
    EXPECT_EQ(kinds, c.kinds) << c.name;
  }
}

// A nuvrel without subnuvrels keeps the keys that act on the list; the button row has nothing to
// subscribe to.
TEST(SubnuvrelItems, HintsOnlyForWhatTheRowsAndTheSelectedItemAllow) {
  subsRig r(subnuvrelPage({}));
  Model& m = r.m();
  auto hints = r.list->hints(drawCtx(m));
  EXPECT_THAT(hints, Contains("S subscribe")) << "the whole nuvrel, on its first row";
  EXPECT_THAT(hints, Contains("s sort"));
  EXPECT_THAT(hints, Contains("/ filter"));
  // Without subnuvrels the items are the whole-nuvrel row at 0 and the button at 1.
  r.list->cursor = 1;
  ASSERT_EQ(r.list->selected(m)->kind, subButton);
  EXPECT_THAT(r.list->hints(drawCtx(m)), Not(Contains("S subscribe")));
}

// The rows beside the reader column from r's list at width w, the heading first.
std::vector<std::string> rowsAt(subsRig& r, int w) {
  Model& m = r.m();
  // A reader column beside the list makes its rows one line high, which the check on rowH
  // confirms.
  m.geo.readerW = 45;
  r.list->sync(m, w, 20);
  EXPECT_EQ(r.list->rowH, 1);
  std::vector<std::string> out;
  for (const auto& l : tuikit::PlainLines(r.list->view(drawCtx(m), w, 20))) {
    // Blank lines are dropped, so index 0 is the heading, 1 the whole-nuvrel row and 2 the first
    // subnuvrel.
    if (l.find_first_not_of(' ') != std::string::npos) out.push_back(l);
  }
  return out;
}

// From 60 cells a one-line row carries the subnuvrel's title, in a column of its own that starts at
// the same cell on every row; the counts keep theirs.
TEST(SubnuvrelDrawing, TitlesFromWidth60StandInOneColumn) {
  subsRig r(subnuvrelPage({"jam", "preserves"}, "", 1234));
  for (int w : {60, 59}) {
    SCOPED_TRACE(w);
    const auto rows = rowsAt(r, w);
    ASSERT_GE(rows.size(), 4u);
    const size_t jam = rows[2].find("jam title"), preserves = rows[3].find("preserves title");
    // The two sides of the limit: at 60 cells both titles show and start at the same offset, at 59
    // neither does.
    if (w == 60) {
      EXPECT_NE(jam, std::string::npos) << rows[2];
      EXPECT_EQ(jam, preserves) << rows[2] << "\n" << rows[3];
    } else {
      EXPECT_EQ(jam, std::string::npos) << rows[2];
      EXPECT_EQ(preserves, std::string::npos) << rows[3];
    }
    // The same ending at both widths shows that the title takes its room from the blanks and does
    // not move the counts.
    EXPECT_TRUE(rows[2].ends_with(" 1234     -")) << rows[2];
    EXPECT_TRUE(rows[3].ends_with(" 1234     -")) << rows[3];
  }
}

// The columns are the list's: a long name is cut where the name column ends (never below the button's
// label, which stays whole), and the marks, each whole or gone, stand in one column after the names
// where the list has room for them beside the counts.
TEST(SubnuvrelDrawing, ALongNameAndTheMarksKeepTheListsColumns) {
  // The middle name is the long one, 26 cells with its "s/", and the rows carry both kinds of
  // mark.
  client::SubnuvrelPage p = subnuvrelPage({"jam", "preserves-and-marmalades", "tea"});
  p.Subnuvrels[0].New = true;
  p.Subnuvrels[1].Held = true;
  p.Subnuvrels[2].Held = true;
  subsRig r(p);
  struct Case {
    int w;
    std::vector<std::string> want;
  };
  const std::string button = "     [ New subnuvrel ]";
  // At 31 cells the long name is cut and no mark fits. At 45 "new" fits, but "waiting for review"
  // does not and is left out whole. At 59 both fit in one column, and the width is still below the
  // 60 from which titles would appear.
  const std::vector<Case> cases{
      {31,
       {"Subnuvrels        threads  last", ">[ ] All of pantry      0     -", " [ ] s/jam              1     -",
        " [ ] s/preserves-and-m\u2026 1     -", " [ ] s/tea              1     -", button}},
      {45,
       {"Subnuvrels                      threads  last", ">[ ] All of pantry                    0     -",
        " [ ] s/jam                       new  1     -", " [ ] s/preserves-and-marmalades       1     -",
        " [ ] s/tea                            1     -", button}},
      {59,
       {"Subnuvrels                                    threads  last",
        ">[ ] All of pantry                                  0     -",
        " [ ] s/jam                       new                1     -",
        " [ ] s/preserves-and-marmalades  waiting for review 1     -",
        " [ ] s/tea                       waiting for review 1     -", button}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    EXPECT_THAT(rowsAt(r, c.w), ElementsAreArray(c.want));
  }
}

// At 80 columns the list beside the reader column has 31 cells: the count column gives its blanks,
// all but one, to a name that needs them, and the name is cut only where the row is full.
TEST(SubnuvrelDrawing, ANameTakesTheCountColumnsBlanksBeforeItIsCut) {
  subsRig r(subnuvrelPage({"jam"}, "", 4));
  Model& m = r.m();
  struct Case {
    std::string title;
    std::string want;
  };
  // The count stands in cell 25 of each row: 5 cells of lead, the name, then blanks. "All of Pain"
  // leaves 8 blanks, "All of Paintings" 3. The last title is too long and is cut after a whole
  // word, so it too ends with 3.
  const std::vector<Case> cases = {
      {"Pain", ">[ ] All of Pain        4     -"},
      {"Painting", ">[ ] All of Painting    4     -"},
      {"Paintings", ">[ ] All of Paintings   4     -"},
      {"Painting and Drawing", ">[ ] All of Painting\u2026   4     -"},
  };
  for (const Case& c : cases) {
    // Puts the nuvrel straight into the model as loaded, so the first row takes its title from
    // here.
    zst(m, "kitchen") = {.rows = {{.Slug = "pantry", .Title = c.title, .Threads = 4}}, .loaded = true};
    // The size goes in as a message, so the width of the reader column comes from the real layout
    // and is not set by hand.
    r.send(term::WindowSizeMsg{80, 24});
    ASSERT_GT(m.geo.readerW, 0);
    const std::string frame = r.r->run->text();
    // The bar after the row pins its full width: a row one cell too long or too short would not
    // match.
    EXPECT_THAT(frame, HasSubstr(c.want + " \u2502")) << frame;
  }
}

TEST(SubnuvrelDrawing, EmptyTextsByState) {
  struct Case {
    std::string name;
    std::function<void(subnuvrelList&)> set;
    std::string want;
  };
  // The rig's list is already loaded, so the loading, offline and failed cases have to clear that
  // flag first. The filter case keeps both rows, neither of which matches "zz".
  const std::vector<Case> cases = {
      {"loading", [](subnuvrelList& l) { l.loaded = false, l.loading = true; }, "Loading…"},
      {"offline", [](subnuvrelList& l) { l.loaded = false, l.offline = true; },
       "You are offline; the subnuvrel list is not available."},
      {"failed", [](subnuvrelList& l) { l.loaded = false, l.failed = true; }, "Could not load the subnuvrels."},
      {"filter matches nothing", [](subnuvrelList& l) { l.filter = "zz"; }, "No subnuvrel matches \"zz\"."},
      {"rows", [](subnuvrelList&) {}, ""},
      {"none at all", [](subnuvrelList& l) { l.rows.clear(); }, "No subnuvrels here yet."},
  };
  for (const Case& c : cases) {
    subsRig r;
    c.set(*r.list);
    EXPECT_EQ(r.list->emptyText(), c.want) << c.name;
  }
}

TEST(SubnuvrelEligibility, ReasonsOrTheirCodesTheWaitAndTheWeeksAllowance) {
  using E = client::SubnuvrelEligibility;
  E blocked;
  blocked.Reasons = {{.Code = "trust", .Message = "Your trust is 2; 5 is needed."}, {.Code = "too_new"}};
  blocked.NextAt = client::Time(std::chrono::milliseconds(1'767'225'600'000));  // 2026-01-01 00:00 UTC
  E allowed;
  allowed.Eligible = true;
  allowed.PerWeek = 3;
  allowed.CreatedThisWeek = 2;
  allowed.MaxStewarded = 4;
  // Five created against an allowance of three would come to -2; the text stops at 0 and uses the
  // plural. Having none left does not make mayStartSubnuvrel false, because the record is still
  // eligible.
  E spent = allowed;
  spent.CreatedThisWeek = 5;
  // Eligible keeps its default here, so the exemption alone permits a start, and no lines are
  // shown.
  E exempt;
  exempt.Exempt = true;
  struct Case {
    std::string name;
    std::optional<E> elig;
    std::vector<std::string> want;
    bool may;
  };
  const std::vector<Case> cases = {
      {"no answer yet", std::nullopt, {}, true},
      {"blocked",
       blocked,
       {"You cannot start a subnuvrel yet:", "- Your trust is 2; 5 is needed.", "- too_new",
        "Waiting is enough: you can start one from 2026-01-01 00:00 UTC."},
       false},
      {"one more this week", allowed, {"You may start 1 more subnuvrel this week, and steward up to 4."}, true},
      {"none left", spent, {"You may start 0 more subnuvrels this week, and steward up to 4."}, true},
      {"exempt", exempt, {}, true},
  };
  for (const Case& c : cases) {
    areaRig r;
    // An unset value stands for no answer yet: it gives no lines and does not hold the member
    // back.
    areasOf(r.m()).subElig = c.elig;
    EXPECT_EQ(tuikit::PlainLines(eligibilityLines(r.m(), 80)), c.want) << c.name;
    EXPECT_EQ(mayStartSubnuvrel(r.m()), c.may) << c.name;
  }
}

TEST(SubnuvrelDetail, ACoveredSubnuvrelSaysThroughTheNuvrelAndTheButtonExplainsWhyNot) {
  subsRig r;
  Model& m = r.m();
  client::Nuvrel open = nuv("pantry", "Pantry", true);
  open.SubnuvrelsOpen = true;
  noteNuvrels(m, districtRecord("kitchen", {open}));
  m.geo.readerW = 0;
  auto items = r.list->items(m);
  // With no threads outside the subnuvrels there is no general row, so index 1 is s/jam. It is
  // covered by the nuvrel's subscription, which its box shows as "~".
  r.list->cursor = 1;
  std::string detail = joined(r.list->detail(drawCtx(m), 60, 30));
  EXPECT_THAT(detail, HasSubstr("Subscribed: through Kitchen / Pantry"));
  EXPECT_THAT(detail, HasSubstr("You still see it through Kitchen / Pantry."));
  r.list->sync(m, 80, 20);
  EXPECT_THAT(joined(r.list->view(drawCtx(m), 80, 20)), HasSubstr(">[~] s/jam"));

  // A default record means not eligible. The button is still there as the last item, but its row
  // now says that a start is not possible.
  areasOf(m).subElig = client::SubnuvrelEligibility{};
  r.list->cursor = static_cast<int>(items.size()) - 1;
  EXPECT_THAT(joined(r.list->detail(drawCtx(m), 60, 30)), HasSubstr("New subnuvrel in Kitchen / Pantry"));
  EXPECT_THAT(joined(r.list->view(drawCtx(m), 80, 20)), HasSubstr("You cannot start one yet: enter shows why."));
  // S on general only explains.
  client::Nuvrel n = nuv("pantry", "Pantry");
  // Nine threads against two in the rows bring the general row in at index 1, so the same cursor
  // position now means general and no longer s/jam. The empty command shows that the key sends
  // nothing.
  n.ThreadCount = 9;
  noteNuvrels(m, districtRecord("kitchen", {n}));
  r.list->cursor = 1;
  EXPECT_FALSE(r.list->key(m, keySubscribe, {}));
  EXPECT_EQ(m.status.text, "General has no subscription of its own. Subscribe to the whole nuvrel on the first row.");
}

}  // namespace
}  // namespace nuvrel::tui::testing

namespace nuvrel::tui::testing {
namespace {

TEST(SubnuvrelCrumbs, TheTrailAndTheNuvrelCrumbsLeadBackToTheScreens) {
  areaRig r;
  Model& m = r.m();
  noteNuvrels(m, districtRecord("kitchen", {nuv("pantry", "Pantry")}));
  auto nuvrels = newNuvrelList("kitchen", "Kitchen");
  auto subs = newSubnuvrelList("kitchen", "Kitchen", "pantry", "new");
  m.stack.push_back(nuvrels);
  m.stack.push_back(subs);
  std::vector<crumb> trail = crumbs(drawCtx(m));
  EXPECT_THAT(crumbTexts(trail), ElementsAre("Indoors", "Kitchen", "Pantry"));
  // A crumb points to the screen already on the stack, so going back returns to that same list.
  // The last crumb is the screen on show and leads nowhere.
  EXPECT_EQ(trail[1].to, nuvrels.get());
  EXPECT_FALSE(trail[2].clickable());
  EXPECT_EQ(headerSuffix(drawCtx(m)), " · newest");
  EXPECT_EQ(subs->location(m), "Kitchen / Pantry · newest");

  auto list = newSubnuvrelThreadList(m, "kitchen", "Kitchen", "pantry", "jam");
  m.stack.push_back(list);
  trail = crumbs(drawCtx(m));
  ASSERT_EQ(trail.size(), 4u);
  EXPECT_EQ(trail[2].to, subs.get()) << "the nuvrel crumb of a subnuvrel's list";

  auto& rd = m.reader.emplace();
  // With the focus on the reader, the trail is built from the head of the open thread. Its crumbs
  // still have to find the three lists on the stack, by the keys set below.
  m.focus = paneReader;
  rd.head.DistrictKey = "kitchen";
  rd.head.Nuvrel = "Pantry";
  rd.head.NuvrelKey = "pantry";
  rd.head.Subnuvrel = "s/jam";
  rd.head.SubnuvrelKey = "jam";
  trail = crumbs(drawCtx(m));
  ASSERT_EQ(trail.size(), 4u);
  EXPECT_EQ(trail[1].to, nuvrels.get()) << "a thread in a nuvrel: the district crumb";
  EXPECT_EQ(trail[2].to, subs.get()) << "a thread in a subnuvrel: the nuvrel crumb";
  EXPECT_EQ(trail[3].to, list.get());
}

}  // namespace
}  // namespace nuvrel::tui::testing
