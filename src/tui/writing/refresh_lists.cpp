#include "tui/writing/refresh_lists.hpp"

#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/reading/thread_list.hpp"

namespace nuvrel::tui {

term::Cmd refreshLists(Model& m) {
  auto* l = dynamic_cast<threadList*>(&top(m));
  if (l == nullptr) return {};
  l->fresh = l->loaded;
  return l->reload(m);
}

}  // namespace nuvrel::tui
