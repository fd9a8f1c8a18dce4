/*
 * Opens the reader from a copy of the row, so the fallback title never reaches the caller's row.
 */
#include "tui/home/home.hpp"

#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

term::Cmd openThreadFrom(Model& m, int64_t post, const threadRow& row) {
  threadRow head = row;
  if (head.Title.empty()) head.Title = "Thread";
  return openThread(m, head, post);
}

}  // namespace nuvrel::tui
