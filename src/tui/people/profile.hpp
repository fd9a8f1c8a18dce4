// The profile overlay, as far as the member's own card goes for now: its heading and the two account
// actions (devices, sign out). Another person's card, the load and its keys are still to come.
#pragma once

#include <string>
#include <vector>

#include "tui/core/screen.hpp"

namespace nuvrel::tui {

class profileOverlay : public overlay, public named, public overlayClicker {
 public:
  std::string title() const override { return "Profile"; }
  std::string screenName() const override { return "PROFILE"; }
  std::vector<std::string> hints() const override;
  term::Cmd update(Model& m, const term::Msg& msg) override;
  lines view(Model& m, int width, int height) override;
  term::Cmd click(Model& m, int x, int y, int width, int height) override;

  std::string key{};    // the handle the card is about, as given
  std::string shown{};  // the handle cleaned for drawing
  bool me = false;      // the member's own account card
  int devY = -1;        // body rows of the account actions as last drawn; -1 when not drawn
  int outY = -1;
};

// A card for `key` (`me`: the member's own), put in the overlay slot.
std::shared_ptr<profileOverlay> newProfileOverlay(std::string key, bool me);

}  // namespace nuvrel::tui
