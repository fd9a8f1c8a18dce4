// The frame the program draws after every message, and the body's layout that sync follows.
#pragma once

#include "term/view.hpp"

namespace nuvrel::tui {

class Model;

struct bodyLayout {
  bool tooSmall = false;
  int listW = 0;
  int readerW = 0;
  int bodyH = 0;
};

bodyLayout layoutBody(const Model& m);
term::View frame(Model& m);

}  // namespace nuvrel::tui
