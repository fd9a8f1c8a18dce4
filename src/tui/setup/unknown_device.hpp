// The screen shown when the board answers but no longer knows this device's key: the member
// chooses between linking it, joining with an invite, trying again, or quitting. The model only
// records the choice; the shell acts on it after the model has ended.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "term/program.hpp"
#include "tui/draw/theme.hpp"
#include "tui/setup/setup.hpp"

namespace nuvrel::tui {

struct UnknownDeviceDeps {
  tui::Theme Theme;  // the one start-up built
  std::string Handle;
  std::string Server;
  bool NoMouse = false;  // ui.mouse is false
};

// A button's line and cells in the last frame.
struct unknownHit {
  int y = 0;
  int x0 = 0, x1 = 0;
  UnknownChoice choice = UnknownQuit;
};

class UnknownDeviceModel final : public term::Model {
 public:
  explicit UnknownDeviceModel(UnknownDeviceDeps d) : d(std::move(d)) {}
  term::Cmd Init() override { return nullptr; }
  term::Cmd Update(const term::Msg& msg) override;
  term::View View() override;
  // The whole screen; rebuilds hits.
  std::string Frame();
  std::string String() const;
  UnknownChoice Choice() const { return choice; }

  UnknownDeviceDeps d;
  int w = 0, h = 0;
  int at = 0;
  UnknownChoice choice = UnknownQuit;
  std::vector<unknownHit> hits;

 private:
  term::Cmd choose(UnknownChoice c);
};

std::shared_ptr<UnknownDeviceModel> NewUnknownDeviceModel(UnknownDeviceDeps d);

}  // namespace nuvrel::tui
