// Opening a thread at one of its posts, from a row that points there.
#pragma once

#include <cstdint>

#include "term/cmd.hpp"

namespace nuvrel::tui {

class Model;
struct threadRow;

// A new loading reader for the row's thread ("Thread" when the title is empty) that selects the
// post once loaded; the reader takes the focus; the thread's load.
term::Cmd openThreadFrom(Model& m, int64_t post, const threadRow& row);

}  // namespace nuvrel::tui
