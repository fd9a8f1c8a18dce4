// How densely lists are laid out: the blank lines between two rows.
#pragma once

namespace nuvrel::tui {

class Model;

// ui.density "compact" 0, "comfortable" 1, else 1 on a terminal of 30 lines or more.
int threadGap(const Model& m);

}  // namespace nuvrel::tui
