#include "tui/home/open_thread.hpp"

#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/reading/reader.hpp"

namespace nuvrel::tui {

term::Cmd openThreadFrom(Model& m, int64_t post, const threadRow& row) {
  threadRow head = row;
  if (head.Title.empty()) head.Title = "Thread";
  term::Cmd load = openThread(m, head);
  if (m.reader) m.reader->selectID = post;
  return load;
}

}  // namespace nuvrel::tui
