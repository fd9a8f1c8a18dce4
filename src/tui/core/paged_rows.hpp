// The rows of a list read page by page, with its load flags and its cursor: a first page in place of
// the rows, a next page after them with no row twice, a live first page in front of the pages below
// it, and the filter's view of the rows, in which the cursor and the window count. A row is known by
// its Key field, and the cursor stays on its row through every change that keeps it in view.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "tui/core/list_nav.hpp"
#include "tui/core/page_load.hpp"

namespace nuvrel::tui {

// Hay, where given, is a function of a row to its lower-cased search text; the list then filters on
// needle().
template <class Row, auto Key, auto Hay = nullptr>
class pagedRows : public pageLoad, public listNav {
  static constexpr bool filters = !std::is_null_pointer_v<decltype(Hay)>;

 public:
  std::vector<Row> rows{};
  // A filtering list's rows that the filter lets through, as indexes into rows. A list that does not
  // filter shows rows as they stand.
  std::vector<int> vis{};

  int shownCount() const {
    if constexpr (filters) {
      return static_cast<int>(vis.size());
    } else {
      return static_cast<int>(rows.size());
    }
  }
  const Row& shown(int i) const {
    if constexpr (filters) {
      return rows[static_cast<size_t>(vis[static_cast<size_t>(i)])];
    } else {
      return rows[static_cast<size_t>(i)];
    }
  }
  // The row at the cursor, when the cursor lies within the shown rows.
  const Row* selected() const { return cursor >= 0 && cursor < shownCount() ? &shown(cursor) : nullptr; }
  int64_t selectedID() const {
    const Row* r = selected();
    return r != nullptr ? r->*Key : 0;
  }
  // The cursor is within three rows of the last one shown.
  bool nearEnd() const { return shownCount() > 0 && shownCount() - cursor - 1 <= 3; }
  // A next page exists and no load runs.
  bool canLoadMore() const { return !next.empty() && !loading && !loadingMore; }
  // Grows at every change of the rows, so that what is made from them can tell it still stands.
  uint64_t revision() const { return revision_; }
  // The rows were written in place from outside: a change like a load.
  void touched() { ++revision_; }

  // A first page, in place of the rows.
  void setRows(std::vector<Row> rs, std::string nextCursor) {
    const int64_t keep = selectedID();
    rows = std::move(rs);
    hay_.clear();
    next = std::move(nextCursor);
    loaded = true;
    ++revision_;
    refilter(keep);
  }

  // A next page: its rows not held yet, at the end.
  void appendRows(std::vector<Row> rs, std::string nextCursor) {
    const int64_t keep = selectedID();
    std::unordered_set<int64_t> held;
    held.reserve(rows.size());
    for (const Row& r : rows) held.insert(r.*Key);
    for (Row& r : rs) {
      if (!held.insert(r.*Key).second) continue;
      if constexpr (filters) hay_.push_back(Hay(r));
      rows.push_back(std::move(r));
    }
    next = std::move(nextCursor);
    ++revision_;
    refilter(keep);
  }

  // A first page again. Over further pages, unless `replace`, the held rows it does not hold stay
  // below it with the next cursor; the window keeps its first row.
  void applyLive(std::vector<Row> rs, std::string nextCursor, bool replace) {
    const int64_t keep = selectedID();
    const int64_t firstID = offset > 0 && offset < shownCount() ? shown(offset).*Key : 0;
    if (!replace && !nextCursor.empty() && rs.size() < rows.size()) {
      mergeInFront(std::move(rs));
    } else {
      rows = std::move(rs);
      hay_.clear();
      next = std::move(nextCursor);
    }
    loaded = true;
    ++revision_;
    refilter(keep);
    if (firstID == 0) return;
    for (int i = 0; i < shownCount(); ++i) {
      if (shown(i).*Key == firstID) offset = i;
    }
  }

  // The row at the top, selected where the filter lets it show: moved there when held, else put there.
  void putFirst(Row r) {
    const int64_t key = r.*Key;
    if (auto held = std::ranges::find(rows, key, Key); held != rows.end()) {
      if (hay_.size() == rows.size()) hay_.erase(hay_.begin() + (held - rows.begin()));
      rows.erase(held);
    }
    if constexpr (filters) {
      if (hay_.size() == rows.size()) hay_.insert(hay_.begin(), Hay(r));
    }
    rows.insert(rows.begin(), std::move(r));
    ++revision_;
    refilter(key);
  }

  // The rows were written in place (a list merged from others): their search texts are read again.
  void rowsReplaced(int64_t keep) {
    hay_.clear();
    ++revision_;
    refilter(keep);
  }

  // The shown rows again; the cursor stays on the row `keep` where it still shows.
  void refilter(int64_t keep) {
    if constexpr (filters) {
      if (hay_.size() != rows.size()) {
        hay_.clear();
        hay_.reserve(rows.size());
        for (const Row& r : rows) hay_.push_back(Hay(r));
      }
      const std::string f = needle();
      vis.clear();
      for (size_t i = 0; i < rows.size(); ++i) {
        if (f.empty() || hay_[i].find(f) != std::string::npos) vis.push_back(static_cast<int>(i));
      }
    }
    if (keep != 0) {
      for (int i = 0; i < shownCount(); ++i) {
        if (shown(i).*Key == keep) {
          cursor = i;
          return;
        }
      }
    }
    cursor = std::clamp(cursor, 0, std::max(shownCount() - 1, 0));
  }

 protected:
  // The lower-cased text a filtering list looks for; empty shows every row.
  virtual std::string needle() const { return {}; }

 private:
  // The page, then the held rows it does not hold, in their order. Merged in place, so a long list
  // is not copied into a new buffer at every live change.
  void mergeInFront(std::vector<Row> page) {
    std::unordered_set<int64_t> inPage;
    for (const Row& r : page) inPage.insert(r.*Key);
    if (hay_.size() != rows.size()) hay_.clear();
    size_t kept = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
      if (inPage.contains(rows[i].*Key)) continue;
      if (kept != i) {
        rows[kept] = std::move(rows[i]);
        if (!hay_.empty()) hay_[kept] = std::move(hay_[i]);
      }
      ++kept;
    }
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(kept), rows.end());
    if constexpr (filters) {
      if (!hay_.empty()) {
        hay_.erase(hay_.begin() + static_cast<std::ptrdiff_t>(kept), hay_.end());
        std::vector<std::string> hay;
        hay.reserve(page.size());
        for (const Row& r : page) hay.push_back(Hay(r));
        hay_.insert(hay_.begin(), std::make_move_iterator(hay.begin()), std::make_move_iterator(hay.end()));
      }
    }
    rows.insert(rows.begin(), std::make_move_iterator(page.begin()), std::make_move_iterator(page.end()));
  }

  // Each row's search text, beside rows, where the list filters; made again whenever its length is
  // not the rows'.
  std::vector<std::string> hay_{};
  uint64_t revision_ = 0;
};

}  // namespace nuvrel::tui
