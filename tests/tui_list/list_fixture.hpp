// Thread pages, rows and lists for the thread-list tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "client/records.hpp"
#include "tui/core/refresh.hpp"
#include "tui/core/thread_msgs.hpp"
#include "tui/reading/thread_list.hpp"
#include "tui_core/fixture.hpp"

namespace nuvrel::tui::testing {

// An empty title becomes "Thread " and the identifier, which filter tests rely on to pick a row by
// its number.
inline client::ThreadSummary summary(int64_t id, std::string title = {}, std::string author = "ana",
                                     std::string district = "garden") {
  client::ThreadSummary t;
  t.ID = id;
  t.Title = title.empty() ? "Thread " + std::to_string(id) : std::move(title);
  t.Author = std::move(author);
  t.District = std::move(district);
  return t;
}

// Threads with the identifiers from..to, in that order.
inline client::ThreadPage pageOf(int64_t from, int64_t to, std::string next = {}) {
  // Both ends are included, and a from above to gives an empty page. An empty next means that no
  // page follows.
  client::ThreadPage p;
  for (int64_t i = from; i <= to; ++i) p.Threads.push_back(summary(i));
  p.NextCursor = std::move(next);
  return p;
}

// Takes uid and gen from the list as it is now, so call it after the last reload or tag change.
inline listMsg page(const threadList& l, client::ThreadPage p, bool fresh, bool more = false) {
  return listMsg{.uid = l.uid, .gen = l.gen, .page = std::move(p), .more = more, .fresh = fresh};
}

inline std::vector<int64_t> ids(const threadList& l) {
  std::vector<int64_t> out;
  for (const auto& r : l.rows) out.push_back(r.ID);
  return out;
}

// vis holds indexes into rows, so the result follows the display order, and it is only meaningful
// once vis has been worked out for the current rows.
inline std::vector<int64_t> visibleIDs(const threadList& l) {
  std::vector<int64_t> out;
  for (int i : l.vis) out.push_back(l.rows[static_cast<size_t>(i)].ID);
  return out;
}

}  // namespace nuvrel::tui::testing
