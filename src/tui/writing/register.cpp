/*
 * Connects the writing feature's handlers to their message types, and its actions to the
 * new-thread key and the go-to key "y".
 */
#include "tui/writing/register.hpp"

#include "tui/core/keys.hpp"
#include "tui/core/msgs.hpp"
#include "tui/core/switch.hpp"
#include "tui/core/writes.hpp"
#include "tui/writing/compose_results.hpp"
#include "tui/writing/district_picker.hpp"
#include "tui/writing/on_delete.hpp"
#include "tui/writing/start_thread.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::tui {

void registerWriting() {
  // Messages.
  handle<composeDoneMsg, onComposeDone>();
  handle<deleteMsg, onDelete>();
  handle<districtsMsg, onPickerDistricts>();
  // Keys.
  registerKeyTaker(keyNew, [](Model& m, helpCtx c) -> std::optional<term::Cmd> {
    // An empty optional declines the key in this context, which differs from taking it and
    // returning an empty command.
    if (!nStartsThread(c)) return std::nullopt;
    return startThread(m);
  });
  registerGotoAction("y", openMyProfile);
}

}  // namespace nuvrel::tui
