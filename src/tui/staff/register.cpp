#include "tui/staff/register.hpp"

#include "tui/core/keys.hpp"
#include "tui/moderation/moderation.hpp"

namespace nuvrel::tui {

void registerStaff() {
  // Keys.
  // a in the reader opens the thread's staff chooser, for sysop only.
  registerKeyGate(keyAct, ctxReader, isSysop);
}

}  // namespace nuvrel::tui
