// The staff subsystem's face: who may pin a thread and how the pin key reads, and the staff choosers
// other features open.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "term/cmd.hpp"

namespace nuvrel::tui {

class Model;
class overlay;
class readerState;
struct threadRow;
struct nuvrelRow;

// Whether the member may pin or unpin the thread.
bool canPinRow(const Model& m, const threadRow& r);
// "P unpin" for a pinned thread, else the pin binding's own hint.
std::string pinHint(bool pinned);
// The staff chooser for the thread open in the reader.
term::Cmd openThreadSysop(Model& m, readerState& r);
// The staff chooser that opens or closes a nuvrel to new subnuvrels, or caps how many it may have.
std::shared_ptr<overlay> newNuvrelSubsChooser(Model& m, const std::string& district, const nuvrelRow& row);

// The staff move of the reader's thread into, out of or between subnuvrels: why it is not available
// ("" when it is), and the form it opens with the loads the form needs.
std::string moveToSubnuvrelRefusal(const Model& m);
term::Cmd openSubnuvrelMove(Model& m);
// The district's nuvrels arrived fresh: while a move form on that district shows, its trees load.
term::Cmd subMoveNuvrelsLoaded(Model& m, const std::string& district);
// The public moderation log reloads when its screen is on the stack.
term::Cmd refreshModLogIfOpen(Model& m);
// The keys of the debate chooser's options for the open thread, in the chooser's order (none:
// nothing to offer); the chooser over the reader's thread, in place of the overlay (nothing without
// a thread).
std::vector<std::string> debateKeys(const Model& m, const readerState& r);
void openDebateChooser(Model& m);

}  // namespace nuvrel::tui
