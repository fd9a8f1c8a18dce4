// A flat list of posts, each naming the post it answers, in reply-tree order: every reply right below
// the post it answers, siblings in the order the board sent them. The walk keeps its own stack, so a
// long chain of replies cannot exhaust the call stack, and a cycle of parents cannot loop.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace nuvrel::tui {

template <class T>
struct threadOrdered {
  std::vector<T> items;   // display order
  std::vector<int> depths;  // 0 for a post that answers the thread
};

// `idOf(item)` gives the item's id; `parentOf(item)` gives the optional id of the item it answers.
// Never drops or repeats an item: a post whose parent is missing, itself, or part of a cycle is shown.
template <class T, class IdOf, class ParentOf>
threadOrdered<T> ThreadOrder(const std::vector<T>& items, IdOf idOf, ParentOf parentOf) {
  struct frame {
    size_t idx;
    int depth;
  };
  const size_t n = items.size();
  std::unordered_set<int64_t> ids;
  ids.reserve(n);
  for (const T& it : items) ids.insert(static_cast<int64_t>(idOf(it)));

  std::unordered_map<int64_t, std::vector<size_t>> children;
  std::vector<size_t> roots;
  for (size_t i = 0; i < n; ++i) {
    const int64_t id = idOf(items[i]);
    const std::optional<int64_t> parent = parentOf(items[i]);
    if (!parent || *parent == id || !ids.contains(*parent)) {
      roots.push_back(i);
    } else {
      children[*parent].push_back(i);
    }
  }

  threadOrdered<T> out;
  out.items.reserve(n);
  out.depths.reserve(n);
  std::vector<bool> visited(n, false);
  std::vector<frame> stack;
  auto walk = [&](size_t root) {
    stack.push_back({root, 0});
    while (!stack.empty()) {
      frame f = stack.back();
      stack.pop_back();
      if (visited[f.idx]) continue;
      visited[f.idx] = true;
      out.items.push_back(items[f.idx]);
      out.depths.push_back(f.depth);
      auto kids = children.find(idOf(items[f.idx]));
      if (kids == children.end()) continue;
      for (auto k = kids->second.rbegin(); k != kids->second.rend(); ++k) stack.push_back({*k, f.depth + 1});
    }
  };
  for (size_t r : roots) walk(r);
  // Posts reachable from no root form parent cycles; each unvisited one, in input order, starts a walk.
  for (size_t i = 0; i < n; ++i) {
    if (!visited[i]) walk(i);
  }
  return out;
}

}  // namespace nuvrel::tui
