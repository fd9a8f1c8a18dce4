// The staff chooser for the thread open in the reader.
#pragma once

#include "term/cmd.hpp"

namespace nuvrel::tui {

class Model;
class readerState;

term::Cmd openThreadSysop(Model& m, readerState& r);

}  // namespace nuvrel::tui
