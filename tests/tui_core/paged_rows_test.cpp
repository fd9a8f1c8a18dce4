// The shared bookkeeping of the lists read page by page: pages folded into the rows, the cursor and
// the window kept on their rows, and the filter's view of the rows.
#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tui/core/paged_rows.hpp"

namespace nuvrel::tui::testing {
namespace {

using ::testing::ElementsAreArray;

// The least a paged row needs: an ID that tells rows apart and a text for the filter to search.
struct pagedItem {
  int64_t ID = 0;
  std::string Text{};
};

std::string pagedItemText(const pagedItem& r) { return r.Text; }

// Naming a text function makes the rows searchable, and needle() hands over the words to look for.
// The plain list below names none and shows all its rows.
struct filteredPages : pagedRows<pagedItem, &pagedItem::ID, &pagedItemText> {
  std::string filter{};
  std::string needle() const override { return filter; }
};

struct plainPages : pagedRows<pagedItem, &pagedItem::ID> {};

std::vector<pagedItem> itemsOf(std::initializer_list<int64_t> ids) {
  std::vector<pagedItem> out;
  for (int64_t id : ids) out.push_back({.ID = id, .Text = "item " + std::to_string(id)});
  return out;
}

// Reads through shownCount and shown instead of the rows themselves, so the result is what the
// filter lets through, in display order.
template <class List>
std::vector<int64_t> shownIDs(const List& l) {
  std::vector<int64_t> out;
  for (int i = 0; i < l.shownCount(); ++i) out.push_back(l.shown(i).ID);
  return out;
}

TEST(PagedRows, PagesFoldIntoTheRowsAndTheCursorStaysOnItsRow) {
  struct tc {
    const char* name;
    std::function<void(plainPages&)> fold;
    std::vector<int64_t> rows;
    int64_t selected;
    std::string next;
  };
  // Before each fold: rows 1..6 over a further page "c1", the cursor on 3.
  const tc cases[] = {
      {"a first page takes the rows' place", [](plainPages& l) { l.setRows(itemsOf({9, 3, 8}), "n"); }, {9, 3, 8}, 3,
       "n"},
      {"a first page without the selected row", [](plainPages& l) { l.setRows(itemsOf({9, 8}), ""); }, {9, 8}, 8, ""},
      {"a next page adds only the rows not held", [](plainPages& l) { l.appendRows(itemsOf({6, 7, 2, 8}), "c2"); },
       {1, 2, 3, 4, 5, 6, 7, 8}, 3, "c2"},
      {"a live first page over further pages goes in front of them",
       [](plainPages& l) { l.applyLive(itemsOf({10, 4, 1}), "c9", false); }, {10, 4, 1, 2, 3, 5, 6}, 3, "c1"},
      {"a live first page asked to replace", [](plainPages& l) { l.applyLive(itemsOf({10, 4, 1}), "c9", true); },
       {10, 4, 1}, 1, "c9"},
      {"a live first page that is the whole list", [](plainPages& l) { l.applyLive(itemsOf({10, 3}), "", false); },
       {10, 3}, 3, ""},
  };
  for (const auto& c : cases) {
    plainPages l;
    l.setRows(itemsOf({1, 2, 3, 4, 5, 6}), "c1");
    // The cursor is an index, and index 2 holds ID 3. Each fold must find that ID again: after the
    // page 9, 3, 8 it is at index 1. When the page lacks it, as 9, 8 does, the cursor lands on the
    // last row, 8.
    l.cursor = 2;
    c.fold(l);
    EXPECT_THAT(shownIDs(l), ElementsAreArray(c.rows)) << c.name;
    EXPECT_EQ(l.selectedID(), c.selected) << c.name;
    EXPECT_EQ(l.next, c.next) << c.name;
    EXPECT_TRUE(l.loaded) << c.name;
  }
}

TEST(PagedRows, ALivePageKeepsTheWindowOnItsFirstRow) {
  plainPages l;
  l.setRows(itemsOf({1, 2, 3, 4, 5, 6}), "c1");
  l.offset = 2;  // the window starts at 3
  // The live page goes in front and row 1 moves into it, giving 8, 7, 1, 2, 3, 4, 5, 6. Row 3 now
  // stands at index 4, so the offset must move from 2 to 4.
  l.applyLive(itemsOf({8, 7, 1}), "c1", false);
  EXPECT_EQ(l.shown(l.offset).ID, 3);
}

TEST(PagedRows, TheFilterShowsTheMatchingRowsThroughEveryChange) {
  filteredPages l;
  l.setRows({{1, "red jam"}, {2, "green tea"}, {3, "red tea"}}, "c1");
  l.cursor = 2;
  l.filter = "red";
  // The ID is read while the old view still stands. Row 3 was at index 2 among all rows and is at
  // index 1 among the two that match.
  l.refilter(l.selectedID());
  EXPECT_THAT(shownIDs(l), ElementsAreArray({1, 3}));
  EXPECT_EQ(l.selectedID(), 3) << "the cursor counts in the shown rows";

  // Row 2 is already held and does not match either, so row 4 alone joins the view.
  l.appendRows({{4, "red wine"}, {2, "green tea"}}, "");
  EXPECT_THAT(shownIDs(l), ElementsAreArray({1, 3, 4}));
  // Row 1 now reads "plain jam" and drops out of the view, row 5 goes to the front, and the rows
  // the page does not name stay.
  l.applyLive({{5, "red pepper"}, {1, "plain jam"}}, "c2", false);
  EXPECT_THAT(shownIDs(l), ElementsAreArray({5, 3, 4})) << "the live page's text replaces the held row's";
  EXPECT_EQ(l.selectedID(), 3);

  // Rows set in place, not through a page, are searched as they now stand.
  l.rows = {{7, "red"}, {8, "blue"}};
  l.refilter(0);
  EXPECT_THAT(shownIDs(l), ElementsAreArray({7}));
  // Row 8 changed its text under the same ID and row 7 no longer matches, so a search text
  // remembered by ID would give the wrong rows.
  l.rows = {{7, "blue"}, {8, "red"}, {9, "red"}};
  l.refilter(0);
  EXPECT_THAT(shownIDs(l), ElementsAreArray({8, 9}));
}

TEST(PagedRows, MoreIsAskedNearTheEndOnlyWhileNoLoadRuns) {
  struct tc {
    const char* name;
    int cursor;
    std::string next;
    bool loading, loadingMore, want;
  };
  // Ten rows have indexes 0 to 9. From index 6 three rows follow and the next page is due; from
  // index 5 four follow and it is not.
  const tc cases[] = {
      {"three rows from the end", 6, "c1", false, false, true},
      {"four rows from the end", 5, "c1", false, false, false},
      {"on the last page", 9, "", false, false, false},
      {"while the first page loads", 9, "c1", true, false, false},
      {"while the next page loads", 9, "c1", false, true, false},
  };
  for (const auto& c : cases) {
    plainPages l;
    l.setRows(itemsOf({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), c.next);
    l.cursor = c.cursor;
    l.loading = c.loading;
    l.loadingMore = c.loadingMore;
    EXPECT_EQ(l.canLoadMore() && l.nearEnd(), c.want) << c.name;
  }
}

}  // namespace
}  // namespace nuvrel::tui::testing
