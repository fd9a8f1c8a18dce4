// Staff open or close a nuvrel to new subnuvrels, or cap how many it may have: a chooser of the
// two, each asked before it is sent.
#pragma once

#include <memory>
#include <string>

#include "base/errors.hpp"
#include "term/cmd.hpp"
#include "tui/areas/areas.hpp"
#include "tui/core/screen.hpp"
#include "tui/staff/staff.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::tui {

class nuvrelSubsChooser : public overlay, public named, public textFocuser, public busyForm {
 public:
  enum stepT : int { choose = 0, askOpen = 1, enterCap = 2, askCap = 3 };

  std::string title() const override { return "Sysop"; }
  std::string screenName() const override { return "SYSOP"; }
  bool textFocus() const override { return !busy && step == enterCap; }
  bool& busyPtr() override { return busy; }
  std::vector<std::string> hints() const override;
  term::Cmd update(Model& m, const term::Msg& msg) override;
  lines view(Model& m, int width, int height) override;

  std::string district{};
  nuvrelRow row{};
  std::string head{};
  stepT step = choose;
  editor capEd{};
  int64_t cap = 0;
  bool busy = false;
  std::string errText{};

 private:
  term::Cmd send(Model& m, bool open, int64_t max);
};

struct nuvrelSubsDoneMsg {
  formID from = 0;
  std::string district{};
  bool open = false;
  Error err{};
};
term::Cmd onNuvrelSubsDone(Model& m, const nuvrelSubsDoneMsg& msg);

}  // namespace nuvrel::tui
