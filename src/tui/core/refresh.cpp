#include "tui/core/refresh.hpp"

#include "tui/home/home_panes.hpp"
#include "tui/reading/thread_list.hpp"

namespace nuvrel::tui {

term::Cmd refreshKey(Model& m, const std::string& key) {
  if (key == "subs") return cmdSubs(m);
  return {};
}

term::Cmd refreshList(Model& m, threadList& l, bool replace) {
  if (replace) l.rows.clear();
  return reload(m, l);
}

}  // namespace nuvrel::tui
