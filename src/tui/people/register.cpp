#include "tui/people/register.hpp"

#include "tui/core/keys.hpp"
#include "tui/core/palette.hpp"
#include "tui/people/commands.hpp"
#include "tui/people/mail.hpp"

namespace nuvrel::tui {

void registerPeople() {
  // Keys.
  registerMail();
  registerKeyGate(keyCopy, ctxInvites);
  registerCommands(paletteSection::people, phase3Commands);
  registerCommands(paletteSection::people, phase4Commands);
}

}  // namespace nuvrel::tui
