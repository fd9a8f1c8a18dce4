// Lists of rows that each stand for one post (field PostID): later pages and live first pages
// join what is loaded without showing a post twice. One set of post IDs per call.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <utility>
#include <vector>

namespace nuvrel::tui {

// Appends, in order, each row whose post is not loaded yet.
template <class Row>
void appendNewPosts(std::vector<Row>& rows, std::vector<Row> more) {
  std::unordered_set<int64_t> held;
  for (const auto& r : rows) held.insert(r.PostID);
  for (auto& r : more) {
    if (held.insert(r.PostID).second) rows.push_back(std::move(r));
  }
}

// The live first page followed by the loaded rows whose posts it does not hold: the older pages
// stay below the new rows.
template <class Row>
std::vector<Row> pageAbove(std::vector<Row> page, std::vector<Row>& loaded) {
  std::unordered_set<int64_t> onPage;
  for (const auto& r : page) onPage.insert(r.PostID);
  for (auto& r : loaded) {
    if (!onPage.contains(r.PostID)) page.push_back(std::move(r));
  }
  return page;
}

}  // namespace nuvrel::tui
