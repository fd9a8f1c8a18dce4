// The profile overlay, as far as the member's own card goes for now: its heading and the two account
// actions (devices, sign out). Another person's card, the load and its keys are still to come.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/errors.hpp"
#include "client/records.hpp"
#include "term/cmd.hpp"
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

// A profile as loaded for the card; the card takes it in once it draws other people.
struct profileMsg {
  std::string key{};
  client::Profile p{};
  Error err{};
};
// Loads a profile by handle for the profile card.
term::Cmd cmdProfile(Model& m, const std::string& key);
// The card for the key in the overlay slot, and its load.
term::Cmd openProfileOf(Model& m, const std::string& key);

}  // namespace nuvrel::tui
