// Fitting the pane, the widths of the columns, and every drawn line at its exact width.
#include <chrono>
#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/vecutil.hpp"
#include "term/width.hpp"
#include "tui/agents/agents.hpp"
#include "tui/core/density.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/fit.hpp"
#include "tui/draw/line.hpp"
#include "e2e/vtscreen.hpp"
#include "tui_kit/cuts.hpp"
#include "tui_list/list_fixture.hpp"

namespace nuvrel::tui {

struct threadListTest {
  static void forget(threadList& l) {
    l.last.edit().drawn_.clear();
    l.cols_.drop();
  }
};

namespace testing {
namespace {

using ::testing::ElementsAre;

std::string trimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

TEST(ListFit, RowsThatFitThePane) {
  Deps d;
  d.Config.UI.Density = "comfortable";
  rig r(d);
  Model& m = r.m();
  auto l = newDistrictList(m, "garden", "Garden");
  l->slow.emplace().IntervalSeconds = 30;
  l->sync(m, 60, 20);
  EXPECT_EQ(l->rowH, 1);
  EXPECT_EQ(l->gap, 1);
  EXPECT_EQ(l->brigN, 1);
  EXPECT_EQ(l->fit, 9) << "(20 + 1 - 1 button - 1 slow mode - 0) / 2";
  l->sync(m, 60, 1);
  EXPECT_EQ(l->fit, 1) << "a tiny pane still has one row";

  auto hot = newThreadList(m, listHot, "", "Hot");
  l->sync(m, 56, 20);
  hot->sync(m, 56, 20);
  EXPECT_EQ(l->rowH, 1);
  EXPECT_EQ(hot->rowH, 2);
  l->sync(m, 55, 20);
  hot->sync(m, 80, 20);
  EXPECT_EQ(l->rowH, 2);
  EXPECT_EQ(hot->rowH, 1);
}

// A listing search the member set is wrapped whole at the foot, its keys after it, and the rows
// above give it the lines it takes.
TEST(ListFit, AListingSearchWrapsAtTheFootAndTheRowsGiveItRoom) {
  Deps d;
  d.Config.UI.Density = "comfortable";
  rig r(d);
  Model& m = r.m();
  auto l = newDistrictList(m, "garden", "Garden");
  l->ls = {.status = "available", .min = 1000, .max = 5000, .cur = "EUR"};
  l->sync(m, 60, 20);
  EXPECT_EQ(l->fit, 9) << "(20 + 1 - 1 button - 1 foot line) / 2";
  l->sync(m, 30, 22);
  EXPECT_EQ(l->fit, 6) << "(22 + 1 - 1 button - 2 foot lines) / 3";
  std::vector<std::string> text;
  for (const auto& line : l->view(drawCtx(m), 30, 22)) text.push_back(trimRight(stripEscapes(line)));
  ASSERT_EQ(text.size(), 22u);
  EXPECT_THAT(std::vector(text.end() - 2, text.end()),
              ElementsAre("listings available, 10 EUR to", "50 EUR  (u status, $ price)"));
  l->ls.max.reset();
  l->ls.min = 123456789;
  EXPECT_THAT(l->searchLines(20), ElementsAre("listings available,", "from 1234567.89 EUR", "(u status, $ price)"))
      << "keys that do not fit beside the last line go on their own";
}

TEST(ListFit, GapFollowsTheTerminalHeight) {
  rig r;
  Model& m = r.m();
  m.h = 29;
  EXPECT_EQ(threadGap(m), 0);
  m.h = 30;
  EXPECT_EQ(threadGap(m), 1);
  m.d.Config.UI.Density = "compact";
  EXPECT_EQ(threadGap(m), 0);
}

TEST(ListCols, AuthorAndDistrictWidths) {
  EXPECT_EQ(oneLineCols(120, true, 0, 0), std::make_pair(18, 20));
  EXPECT_EQ(oneLineCols(80, true, 0, 0), std::make_pair(12, 12));
  EXPECT_EQ(oneLineCols(56, false, 0, 0), std::make_pair(12, 0));
}

threadRow withTrail(std::vector<placeCrumb> t) {
  threadRow r;
  r.PlaceTrail = std::move(t);
  return r;
}

TEST(ListCols, ShortPlaceAndFittedPlace) {
  EXPECT_EQ(placeShort(withTrail({})), "");
  EXPECT_EQ(placeShort(withTrail({{"us", "USA"}, {"us/ny", "New York"}})), "New York");
  EXPECT_EQ(placeShort(withTrail({{"us", "USA"}, {"us/ny", "New York"}, {"us/ny/bk", "Brooklyn"}})), "Brooklyn, NY");
  EXPECT_EQ(placeShort(withTrail({{"us", "USA"}, {"us/nyc1", "New York"}, {"us/nyc1/bk", "Brooklyn"}})),
            "Brooklyn, New York");

  const std::string dot = " \u00b7 ";
  EXPECT_EQ(fitPlace("m", "garden", "roses", 40), "m" + dot + "garden / roses");
  EXPECT_EQ(fitPlace("m", "garden", "roses", 10), "m" + dot + "garden") << "the first place alone";
  EXPECT_EQ(fitPlace("m", "garden", "roses", 9), "m" + dot + "gard\u2026") << "cut to a readable part";
  EXPECT_EQ(fitPlace("m", "garden", "roses", 8), "m") << "or left out, never a bare \u2026 or a fragment";
  EXPECT_EQ(fitPlace("abc", "", "a long second place", 11), "abc") << "four letters, the blank not counted";
  EXPECT_EQ(fitPlace("abc", "", "a long second place", 12), "abc") << "a word cut keeps four letters of its own";
  EXPECT_EQ(fitPlace("abc", "", "a long second place", 13), "abc" + dot + "a long…");
}

threadRow rowOf(int64_t id, std::string title, std::string author) {
  threadRow r;
  r.ID = id;
  r.Title = std::move(title);
  r.Author = std::move(author);
  r.District = "garden";
  r.Nuvrel = "Roses";
  r.Replies = 1234;
  r.Last = 1;
  return r;
}

std::vector<threadRow> mixedRows() {
  std::vector<threadRow> rs;
  rs.push_back(rowOf(1, "漢字のタイトルがとても長い場合の表示を確かめる", "山田太郎"));
  threadRow agent = rowOf(2, "An agent's answer", "helper_bot");
  agent.Bot = true;
  agent.For = "someone_with_a_long_name";
  agent.Ad = "[AD\u00b7OWNER]";
  rs.push_back(agent);
  threadRow ad = rowOf(3, "Sponsored", "brand");
  ad.ThreadAd = "[AD]";
  ad.Unread = 12;
  ad.Pinned = true;
  ad.Question = "answering";
  rs.push_back(ad);
  threadRow listing = rowOf(4, "Spade for sale", "tom");
  listing.Listing = listingRow{.Kind = "amount", .Minor = 1250, .Currency = "USD", .Status = "pending"};
  listing.Feedback = feedbackRow{.Status = "fixed", .Version = "1.2"};
  listing.Subnuvrel = "s/tools";
  listing.PlaceTrail = {{"us", "USA"}, {"us/ny", "New York"}, {"us/ny/bk", "Brooklyn"}};
  rs.push_back(listing);
  return rs;
}

// Every kind of list holding the rows in a place-scoped district, at every width from 20 to 200; stops
// at the first fatal failure.
void eachListAndWidth(Model& m, const std::vector<threadRow>& rows, const std::string& more,
                      const std::function<void(threadList&, listKind, int)>& f) {
  m.districts.push_back(districtRow{.Slug = "garden", .Title = "Garden", .NuvrelCount = 2, .PlaceScoped = true});
  for (listKind kind : {listDistrict, listHot, listHome, listMix}) {
    auto l = newThreadList(m, kind, kind == listDistrict ? "garden" : "", "L");
    l->setRows(rows, more);
    l->loading = false;
    for (int w = 20; w <= 200 && !::testing::Test::HasFatalFailure(); ++w) f(*l, kind, w);
  }
}

TEST(ListRows, EveryLineIsExactlyTheWidth) {
  rig r;
  Model& m = r.m();
  eachListAndWidth(m, mixedRows(), "more", [&](threadList& l, listKind kind, int w) {
    l.cursor = w % 4;
    l.sync(m, w, 40);
    auto lines = l.view(drawCtx(m), w, 40);
    ASSERT_EQ(lines.size(), 40u);
    for (const auto& line : lines)
      ASSERT_EQ(widthOf(line.bytes()), w) << "kind " << kind << " w " << w << ": " << stripEscapes(line);
    for (const auto& line : l.detail(drawCtx(m), w, 12))
      ASSERT_EQ(widthOf(line.bytes()), w) << w << ": " << stripEscapes(line);
  });
}

// A list keeps its drawn rows: after each change it draws what a list that kept nothing draws,
// and each change shows.
TEST(ListRows, KeptRowsFollowEveryChange) {
  rig r;
  Model& m = r.m();
  m.districts.push_back(districtRow{.Slug = "garden", .Title = "Garden", .NuvrelCount = 2, .PlaceScoped = true});
  auto l = newDistrictList(m, "garden", "Garden");
  std::vector<threadRow> rows = mixedRows();
  rows[0].Last = std::chrono::duration_cast<std::chrono::milliseconds>(
                     (r.clock->now() - std::chrono::minutes(30)).time_since_epoch())
                     .count();
  rows[2].Title = "\u2764\ufe0f " + rows[2].Title;  // one cell a code point at a time, two as a cluster
  l->setRows(rows, "");
  l->loading = false;
  int w = 160;
  struct Step {
    std::string name;
    std::function<void()> change;
  };
  std::vector<Step> steps{
      {"the first drawing", [] {}},
      {"the cursor moved", [&] { l->cursor = 2; }},
      // Rows written in place say so (touched), as every writer of rows does.
      {"a title changed in place", [&] {
         l->rows[1].Title = "Renamed with a title longer than any other of the list";
         l->touched();
       }},
      {"new replies", [&] {
         l->rows[3].Unread = 123;
         l->touched();
       }},
      {"an hour passed", [&] { r.clock->set(r.clock->now() + std::chrono::hours(1)); }},
      {"the pane lost the keys", [&] { l->blur = true; }},
      {"another theme", [&] { m.d.Theme = std::make_shared<const Theme>(monoTheme()); }},
      {"code point widths", [&] { term::SetWidthMode(term::WidthMode::CodePoint); }},
      {"a narrower pane", [&] { w = 50; }},
      {"the list narrowed to a nuvrel", [&] { l->nuvrel = "Roses"; }},
  };
  lines before;
  for (const auto& step : steps) {
    step.change();
    l->sync(m, w, 20);
    lines kept = l->view(drawCtx(m), w, 20);
    threadListTest::forget(*l);
    EXPECT_EQ(kept, l->view(drawCtx(m), w, 20)) << step.name;
    EXPECT_NE(kept, before) << step.name << " changed nothing drawn";
    before = kept;
  }
  term::SetWidthMode(term::WidthMode::Grapheme);
}

// The second line of a two-line row gives up whole items before it cuts one down to a bare "…": the
// place after the age is shown whole, readably cut ("gar…") or not at all, and a count or a price goes
// with its word or not at all ("4 repli…" never).
TEST(ListRows, TheSecondLineNeverEndsInABareEllipsis) {
  rig r;
  Model& m = r.m();
  m.districts.push_back(districtRow{.Slug = "garden", .Title = "Garden", .NuvrelCount = 2, .PlaceScoped = true});
  for (listKind kind : {listDistrict, listHot, listHome}) {
    auto l = newThreadList(m, kind, kind == listDistrict ? "garden" : "", "L");
    std::vector<threadRow> rows = mixedRows();
    rows.push_back(rowOf(9, "A count beside a long name", "a_rather_long_handle"));
    rows.back().Replies = 4;
    for (const threadRow& row : rows) {
      for (int w = 20; w < l->oneLineFrom(); ++w) {
        const auto lines = l->rowLines(drawCtx(m), w, false, row);
        ASSERT_EQ(lines.size(), 2u);
        const std::string meta = trimRight(stripEscapes(lines[1]));
        if (!meta.ends_with("\u2026")) continue;
        const std::string last =
            meta.substr(meta.rfind(" \u00b7 ") == std::string::npos ? 0 : meta.rfind(" \u00b7 ") + 4);
        EXPECT_GE(term::Width(last), readableCells) << "kind " << kind << " w " << w << ": " << meta;
        EXPECT_FALSE(std::ranges::any_of(last, [](char c) { return c >= '0' && c <= '9'; }))
            << "kind " << kind << " w " << w << ": " << meta;
      }
    }
  }
}

// Rows whose texts hold figures: a handle, its for text and a title with digits, counts and a price.
std::vector<threadRow> figureRows() {
  threadRow agent = rowOf(1, "Steel frame touring bicycle, a long ride report", "helper-bot");
  agent.Bot = true;
  agent.For = "alice";
  agent.Replies = 23;
  agent.Unread = 4;
  threadRow figures = rowOf(2, "Which allocator for a 64-bit build in 2027?", "rover2024");
  figures.Listing = listingRow{.Kind = "amount", .Minor = 45000, .Currency = "EUR", .Status = "pending"};
  figures.Subnuvrel = "s/tools";
  figures.PlaceTrail = {{"us", "USA"}, {"us/ny", "New York"}, {"us/ny/bk", "Brooklyn"}};
  threadRow acting = rowOf(3, "Bookshelf", "shelf_bot");
  acting.Bot = true;
  acting.For = "member_1987";
  return {agent, figures, acting};
}

// Every text a row is drawn from, word by word, for tuikit::BadCut.
std::vector<std::string> textsOf(const drawCtx& dc, const threadRow& r) {
  return {r.Title, r.Author, "[AGENT] > * \u00b7 / [+] new", forText(r.For), r.District, r.Nuvrel, r.Subnuvrel,
          placeShort(r), listingColumn(r.Listing), plural(r.Replies, "reply", "replies"), std::to_string(r.Unread),
          dc.ageNow(r.Last), r.Src};
}

// A figure is whole or gone with its words, and a name, a title or a column's text cut inside a word
// keeps four letters of it, in every list at every width.
TEST(ListRows, FiguresStayWholeAndCutsStayReadableAtEveryWidth) {
  rig r;
  Model& m = r.m();
  eachListAndWidth(m, figureRows(), "", [&](threadList& l, listKind kind, int w) {
    for (const threadRow& row : l.rows) {
      for (const auto& line : l.rowLines(drawCtx(m), w, false, row)) {
        const std::string text = stripEscapes(line);
        ASSERT_EQ(tuikit::BadCut(text, textsOf(drawCtx(m), row)), "") << "kind " << kind << " w " << w << ": " << text;
      }
    }
  });
}

// The list as a terminal shows it, below its button line and the lines above its rows: where its
// columns do not line up, or a row is cut while they leave room.
std::string columnFault(threadList& l, Model& m, int w, int h) {
  l.sync(m, w, h);
  const lines shown = l.view(drawCtx(m), w, h);
  e2e::VTScreen s(w, h + 1);
  for (size_t y = 0; y < shown.size(); ++y) s.Write("\x1b[" + std::to_string(y + 1) + ";1H" + shown[y].bytes());
  std::vector<term::Color> roles;
  for (auto role : {&Theme::Dim, &Theme::Accent}) {
    roles.push_back((modelTheme(m).*role).fg().For(term::DefaultProfile()));
  }
  return e2e::ColumnFault(s, {.x0 = 0, .y0 = l.btnRows() + l.brigN, .x1 = w, .y1 = h}, roles,
                          w >= l.oneLineFrom() ? 1 : 2);
}

// A list sizes its columns once over its rows: every row starts a column at the same cell, the room
// the columns do not need goes to the title, and a row is cut only where its column is spent, in every
// kind of list at every width; with room for every text nothing is cut.
TEST(ListRows, ColumnsLineUpAndCutOnlyWhenTheListHasNoRoom) {
  rig r;
  Model& m = r.m();
  const term::Profile was = term::DefaultProfile();
  term::SetDefaultProfile(term::Profile::TrueColor);
  std::vector<threadRow> rows = figureRows();
  vecutil::Append(rows, mixedRows());
  for (size_t i = 0; i < rows.size(); ++i) rows[i].ID = static_cast<int64_t>(i + 1);
  rows.push_back(rowOf(20, "Steel frame touring bicycle with racks, fenders, dynamo lights and a new chain", "tom"));
  rows.back().Listing = listingRow{.Kind = "amount", .Minor = 45000, .Currency = "EUR"};
  rows.push_back(rowOf(21, "Short", "tom"));
  rows.back().Src = "hot";
  rows.push_back(rowOf(22, "Shorter", "ana"));
  rows.back().Unread = 3;
  // From the narrowest list column on (28 cells less its rule).
  eachListAndWidth(m, rows, "", [&](threadList& l, listKind kind, int w) {
    if (w < 27) return;
    ASSERT_EQ(columnFault(l, m, w, 24), "") << "kind " << kind << " w " << w;
  });
  // Room for every text: nothing is cut.
  for (listKind kind : {listDistrict, listHome, listHot}) {
    auto l = newThreadList(m, kind, kind == listDistrict ? "garden" : "", "L");
    l->setRows(figureRows(), "");
    l->sync(m, 200, 20);
    for (const auto& line : l->view(drawCtx(m), 200, 20)) {
      EXPECT_THAT(stripEscapes(line), ::testing::Not(::testing::HasSubstr("\u2026"))) << "kind " << kind;
    }
  }
  term::SetDefaultProfile(was);
}

// A Hot list keeps the place of the covered mark on every row while one of its rows shows it; when the
// subscriptions change, the list sizes its columns again.
TEST(ListRows, AHotListKeepsTheCoveredMarksPlaceWhileARowShowsIt) {
  rig r;
  Model& m = r.m();
  m.districts.push_back(districtRow{.Slug = "garden", .Title = "Garden"});
  m.districts.push_back(districtRow{.Slug = "kitchen", .Title = "Kitchen"});
  auto hot = newThreadList(m, listHot, "", "Hot");
  std::vector<threadRow> rows{rowOf(1, "Roses in May", "tom"), rowOf(2, "Bread", "ana")};
  rows[0].DistrictKey = "garden";
  rows[1].DistrictKey = "kitchen";
  rows[1].District = "kitchen";
  hot->setRows(rows, "");
  auto drawn = [&] {
    hot->sync(m, 120, 10);
    std::vector<std::string> out;
    for (const auto& line : hot->view(drawCtx(m), 120, 10)) {
      if (std::string text = stripEscapes(line); text.find("garden") != std::string::npos ||
                                                 text.find("kitchen") != std::string::npos) {
        out.push_back(std::move(text));
      }
    }
    return out;
  };
  std::vector<std::string> shown = drawn();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_THAT(shown[0], ::testing::Not(::testing::HasSubstr("[+]")));
  EXPECT_EQ(shown[0].find("garden"), shown[1].find("kitchen"));
  const size_t before = shown[0].find("garden");
  m.districts[0].Subscribed = true;
  ++m.coverGen;
  shown = drawn();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_THAT(shown[0], ::testing::HasSubstr(" [+] "));
  EXPECT_EQ(shown[0].find("garden"), shown[1].find("kitchen"));
  EXPECT_EQ(shown[0].find("garden"), before) << "the title gives the mark its cells";
}

TEST(ListRows, OneLineRowReadsLeftToRight) {
  rig r;
  Model& m = r.m();
  auto l = newThreadList(m, listHome, "", "Home");
  threadRow row = rowOf(1, "Hello", "tom");
  row.Unread = 2;
  auto lines = l->rowLines(drawCtx(m), 100, true, row);
  ASSERT_EQ(lines.size(), 1u);
  std::string text = stripEscapes(lines[0]);
  EXPECT_EQ(text.substr(0, 7), "> Hello");
  EXPECT_NE(text.find(" 2 new"), std::string::npos);
  EXPECT_NE(text.find("garden / Roses"), std::string::npos);
  EXPECT_LT(text.find("garden"), text.find("tom"));
  EXPECT_EQ(l->rowLines(drawCtx(m), 79, false, row).size(), 2u);
}

TEST(ListRows, FilterLineAndEmptyTexts) {
  rig r;
  Model& m = r.m();
  auto l = newDistrictList(m, "garden", "Garden");
  l->setRows({rowOf(1, "a", "b")}, "20");
  l->filter = "tom";
  EXPECT_EQ(trimRight(stripEscapes(l->filterLine(m, 40))), "/tom  esc clears  L load more");
  EXPECT_EQ(widthOf(l->filterLine(m, 40).bytes()), 40);
  l->editing = true;
  EXPECT_EQ(stripEscapes(l->filterLine(m, 10)), "/tom_     ");
  l->editing = false;
  l->refilter(0);
  EXPECT_THAT(l->emptyText(m), ElementsAre("No threads match the filter.", "", "Press L to load more threads."));
  l->next.clear();
  EXPECT_THAT(l->emptyText(m), ElementsAre("No threads match the filter."));

  auto home = newThreadList(m, listHome, "", "Home");
  home->loading = true;
  EXPECT_THAT(home->emptyText(m), ElementsAre("Loading\u2026"));
  home->setRows({}, "");
  EXPECT_THAT(home->emptyText(m),
              ElementsAre("Your feed is empty.", "", "Press gb to browse and subscribe to districts."));
  home->pane = true;
  home->sync(m, 30, 10);
  auto lines = home->view(drawCtx(m), 30, 10);
  EXPECT_EQ(stripEscapes(lines[0]).substr(0, 6), "  You ") << "a pane's empty text is indented";
}

TEST(ListDetail, TheSelectedThreadInFull) {
  rig r;
  Model& m = r.m();
  auto l = newDistrictList(m, "garden", "Garden");
  threadRow row = rowOf(1, "Roses", "tom");
  row.Subnuvrel = "s/red";
  row.Tags = {"a", "b"};
  row.Boosts = 1;
  row.Created = 0;
  l->setRows({row}, "");
  std::vector<std::string> text;
  for (const auto& line : l->detail(drawCtx(m), 40, 9)) text.push_back(trimRight(stripEscapes(line)));
  EXPECT_THAT(text, ElementsAre("Roses", "by tom", "garden / Roses / s/red \u00b7 -", "#a #b",
                                "1234 replies \u00b7 1 boost", "", "Press enter to read this thread.", "", ""));
  l->setRows({}, "");
  EXPECT_EQ(trimRight(stripEscapes(l->detail(drawCtx(m), 60, 1)[0])), "Select a thread and press enter to read it.");
}

}  // namespace
}  // namespace testing
}  // namespace nuvrel::tui
