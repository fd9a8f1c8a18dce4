#include "tui/people/follow.hpp"

#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/status.hpp"
#include "tui/reading/thread_list.hpp"

namespace nuvrel::tui {

term::Cmd followKey(Model& m) {
  auto* l = dynamic_cast<threadList*>(&top(m));
  if (l == nullptr || l->selected() == nullptr) {
    notice(m, "There is nobody selected to follow.");
    return {};
  }
  // Following lands with the people screens; until then the key says so.
  notice(m, "Not available yet.");
  return {};
}

}  // namespace nuvrel::tui
