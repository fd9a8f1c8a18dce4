// Signing out: the confirmation, its result, the end of the interface after a sign-out, and what
// shutdown does about it (the quiet sign-out of a temporary device, the local wipe).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/errors.hpp"
#include "term/cmd.hpp"
#include "tui/core/confirm.hpp"
#include "tui/core/screen.hpp"
#include "tui/setup/setup.hpp"

namespace nuvrel::tui {

class Model;
struct paletteCmd;

class signOutConfirm : public yesNoConfirm {
 public:
  std::string title() const override { return "Sign out"; }
  std::string screenName() const override { return "SIGN OUT"; }
  std::vector<std::string> hints() const override;

  bool offline = false;  // the service was out of reach: x may sign out here only
  bool lastKey = false;  // the service refused: this is the account's only device

 protected:
  lines page(const drawCtx& dc, int w) const override;
  std::string question() const override { return "Sign out? y/n"; }
  std::string working() const override { return "Signing out\u2026"; }
  // The refusal alone on the last device; after a failure the retry keys in the question's place.
  void foot(const drawCtx& dc, lines& out, int w) const override;
  bool ready(Model& m) override;
  term::Cmd send(Model& m) override;
  // x: signs out here only, once the service could not be reached.
  term::Cmd otherKey(Model& m, const std::string& key) override;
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
