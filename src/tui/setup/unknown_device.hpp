// The screen shown when the board does not know this device's key: the member chooses between
// linking it, joining with an invite, trying again, or quitting.
#pragma once

#include <string>

#include "term/program.hpp"
#include "tui/draw/theme.hpp"

namespace nuvrel::tui {

struct UnknownDeviceDeps {
  tui::Theme Theme;  // the configured one
  std::string Handle;
  std::string Server;
  bool NoMouse = false;
};

class UnknownDeviceModel final : public term::Model {
 public:
  enum Choice { quit = 0, link = 1, join = 2, tryAgain = 3 };
  explicit UnknownDeviceModel(UnknownDeviceDeps d);
  term::Cmd Init() override { return nullptr; }
  term::Cmd Update(const term::Msg& msg) override;
  term::View View() override;
  // What the member chose; quit also when the screen was left any other way.
  int Choice() const { return choice_; }

 private:
  UnknownDeviceDeps d_;
  int choice_ = quit;
  int focus_ = 0;
  int w_ = 0, h_ = 0;
};

std::shared_ptr<UnknownDeviceModel> NewUnknownDeviceModel(UnknownDeviceDeps d);

}  // namespace nuvrel::tui
