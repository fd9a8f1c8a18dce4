/*
 * Connects the debate chooser and the reader's brigade state to the hooks other features call, so
 * neither side includes the other here.
 */
#include "tui/app/debate.hpp"

#include "tui/moderation/debate.hpp"
#include "tui/moderation/state.hpp"
#include "tui/reading/reader.hpp"
#include "tui/staff/brigade.hpp"

namespace nuvrel::tui {

void lendDebate() {
  lendDebateChooser({.keys = debateKeys, .open = openDebateChooser});
  // The pointers refer into r.brig and hold only while it stays in place; without a debate the
  // first is null.
  lendReaderBrig([](const readerState& r) -> readerBrig {
    if (!r.brig) return {};
    return {.debate = r.brig->debate ? &*r.brig->debate : nullptr, .branches = &r.brig->branches};
  });
}

}  // namespace nuvrel::tui
