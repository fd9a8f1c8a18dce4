// The profile card of one person over the current screen, where the member follows, writes to, mutes
// or blocks them; on the member's own handle it is the account card (following, devices, sign out).
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/errors.hpp"
#include "client/records_agents.hpp"
#include "term/cmd.hpp"
#include "tui/core/drawn.hpp"
#include "tui/core/screen.hpp"
#include "tui/draw/rows_people.hpp"
#include "tui/people/people.hpp"

namespace nuvrel::tui {

class profileOverlay : public overlay, public named, public overlayClicker {
 public:
  std::string title() const override { return "Profile"; }
  std::string screenName() const override { return "PROFILE"; }
  std::vector<std::string> hints() const override;
  term::Cmd update(Model& m, const term::Msg& msg) override;
  lines view(const drawCtx& dc, int width, int height) const override;
  term::Cmd click(Model& m, int x, int y, int width, int height) override;

  std::string key{};    // the handle the card is about, as given; compared ignoring case
  std::string shown{};  // the handle cleaned for drawing until the profile loads
  profileRow p{};
  bool loaded = false;
  bool fresh = false;  // the installed answer came from the service
  std::string err{};
  bool unknown = false;  // the board answered that it knows no such person
  bool me = false;  // the member's own account card
  // What the last drawing left: the body rows of the account actions; -1 when not drawn.
  struct lastDrawn {
    int devY = -1;
    int outY = -1;
  };
  drawn<lastDrawn> last;
  bool following = false;

 private:
  term::Cmd onKey(Model& m, const std::string& name);
  // Nobody to follow, write to, mute or block: the board knows no such person and nothing was loaded.
  bool nobody() const { return unknown && !loaded; }
  term::Cmd toggle(Model& m);
  void install(Model& m, const struct profileMsg& msg);
};

// A card for `key` (`me`: the member's own), not yet put anywhere.
std::shared_ptr<profileOverlay> newProfileOverlay(std::string key, bool me);

// One profile load's answer. `fresh` marks the service's load (also when the layer fell back to its
// saved copy, then `offline`); the first read of the saved copy leaves it clear.
struct profileMsg {
  std::string key{};
  client::Profile p{};
  bool offline = false;
  Error err{};
  bool fresh = false;
};
// The saved copy (no message when there is none), then the fresh one.
term::Cmd cmdProfile(Model& m, const std::string& key);

// Whose profile the selection points at: the focused reader alone decides, else the top screen.
std::pair<std::string, bool> profileTarget(Model& m);
// The profile key: the card of profileTarget, or the notice that nobody is selected.
term::Cmd openProfile(Model& m);

}  // namespace nuvrel::tui
