// The frame the program draws after every message, and the body's layout that sync follows.
#pragma once

#include "term/view.hpp"

namespace nuvrel::tui {

class Model;
class Theme;

struct bodyLayout {
  bool tooSmall = false;
  int listW = 0;
  int readerW = 0;
  int bodyH = 0;
};

bodyLayout layoutBody(const Model& m);
term::View frame(Model& m);
// The running theme: the start-up's, else the fallback one.
const Theme& theme(const Model& m);

}  // namespace nuvrel::tui
