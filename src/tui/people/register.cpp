#include "tui/people/register.hpp"

#include "tui/core/switch.hpp"
#include "tui/people/conversation.hpp"
#include "tui/people/mail.hpp"

namespace nuvrel::tui {

void registerPeople() {
  // Mail's go-to letter and context.
  registerMail();
  // Messages.
  handle<convMsg, onConv>();
  handle<convOlderMsg, onConvOlder>();
}

}  // namespace nuvrel::tui
