// Signing out: the confirmation, its result, the end of the interface after a sign-out, and what
// shutdown does about it (the quiet sign-out of a temporary device, the local wipe).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/errors.hpp"
#include "term/cmd.hpp"
#include "tui/core/screen.hpp"
#include "tui/setup/setup.hpp"

namespace nuvrel::tui {

class Model;
struct paletteCmd;

class signOutConfirm : public overlay, public named, public busyForm {
 public:
  std::string title() const override { return "Sign out"; }
  std::string screenName() const override { return "SIGN OUT"; }
  bool& busyPtr() override { return busy; }
  std::vector<std::string> hints() const override;
  term::Cmd update(Model& m, const term::Msg& msg) override;
  lines view(Model& m, int width, int height) override;

  std::shared_ptr<overlay> back{};
  bool busy = false;
  std::string errText{};
  bool offline = false;  // the service was out of reach: x may sign out here only
  bool lastKey = false;  // the service refused: this is the account's only device
};

struct signOutMsg {
  formID from = 0;  // the confirmation that asked
  Error err{};
};

// The palette's "sign out".
std::vector<paletteCmd> signOutCommands(Model& m);
term::Cmd onSignOut(Model& m, const signOutMsg& msg);
// Ends the interface as signed out (here only when `local`).
term::Cmd signedOutNow(Model& m, bool local);
// A best-effort sign-out at the service, at most 2 seconds.
void signOutQuietly(Model& m);
// What shutdown does about signing out, after the live stream has ended.
void signOutAtShutdown(Model& m);

}  // namespace nuvrel::tui
