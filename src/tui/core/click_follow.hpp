// A list whose click on another row does more than select it (on RADIO it plays the station).
#pragma once

#include "term/cmd.hpp"

namespace nuvrel::tui {

class Model;

class clickFollower {
 public:
  virtual ~clickFollower() = default;
  // Called after a click moved the selection to another row.
  virtual term::Cmd afterClick(Model& m) = 0;
};

}  // namespace nuvrel::tui
