// The debate chooser as the wiring lends it to the debate key: the chooser is a form of the staff
// action engine, which this folder does not reach.
#pragma once

#include <string>
#include <vector>

namespace nuvrel::tui {

class Model;
class readerState;

struct debateChooser {
  // The keys of the chooser's options for the open thread; none: nothing to offer.
  std::vector<std::string> (*keys)(Model&, const readerState&) = nullptr;
  // Opens the chooser over the reader's thread.
  void (*open)(Model&) = nullptr;
};
// At start, before the interface runs.
void lendDebateChooser(debateChooser c);

}  // namespace nuvrel::tui
