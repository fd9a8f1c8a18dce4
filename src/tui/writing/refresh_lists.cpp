/*
 * Reloads the thread list after a write, doing nothing when another screen is on top.
 */
#include "tui/writing/writing.hpp"

#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

term::Cmd refreshLists(Model& m) {
  threadList* l = asList(&top(m));
  return l != nullptr ? reloadAfterWrite(m, *l) : term::Cmd{};
}

}  // namespace nuvrel::tui
