#include "tui/writing/refresh_lists.hpp"

#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/reading/thread_list.hpp"

namespace nuvrel::tui {

term::Cmd refreshLists(Model& m) {
  auto* l = dynamic_cast<threadList*>(&top(m));
  if (l == nullptr) return {};
  // A loaded list reloads through its keyed refresh, where the live event of the same change meets it.
  if (l->loaded && !l->loading && !l->ls.active()) return refreshList(m, *l, false);
  l->fresh = l->loaded;
  return l->reload(m);
}

}  // namespace nuvrel::tui
