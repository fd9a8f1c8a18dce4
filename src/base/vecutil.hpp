// Small vector helpers shared across the tree.
#pragma once

#include <iterator>
#include <utility>
#include <vector>

namespace nuvrel::vecutil {

// Adds the items of more at the end of to, moving them when more is a temporary.
template <class T>
void Append(std::vector<T>& to, const std::vector<T>& more) {
  to.insert(to.end(), more.begin(), more.end());
}
template <class T>
void Append(std::vector<T>& to, std::vector<T>&& more) {
  if (to.empty()) {
    to = std::move(more);
    return;
  }
  to.insert(to.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

}  // namespace nuvrel::vecutil
