/*
 * Routes the answers of the account calls. Each arrives as a privMsg whose what names its call:
 * the Global Privacy Control, unhide and hide answers go straight to their own handlers, while the
 * rest go first to the form that asked and then, if good, to privDone. A failure is worded on the
 * form if that is still open, else handed to lateFailure. The palette entries that open the forms
 * are added here to those of hideCommands.
 */
#include "tui/setup/account.hpp"

#include <string>

#include "client/api.hpp"
#include "tui/core/busy.hpp"
#include "tui/core/limits.hpp"
#include "tui/core/palette.hpp"
#include "tui/setup/account_form.hpp"

namespace nuvrel::tui {

std::shared_ptr<client::privacyAPI> privAPI(const Model& m) {
  return std::dynamic_pointer_cast<client::privacyAPI>(m.d.API);
}

// Clears busy on success and failure alike, since the forms start no call while it is set.
bool accountForm::settle(Model& m, const Error& err) {
  busy = false;
  if (err) {
    errText = writeFailText(m, err);
    return false;
  }
  errText.clear();
  return true;
}

namespace {

// What a good answer does beyond its form.
term::Cmd privDone(Model& m, const privMsg& msg) {
  if (msg.what == "licset") onLicensingSet(m, msg);
  if (msg.what == "alok") onLicenceConfirmed(m);
  if (msg.what == "closed") return onAccountClosed(m);
  return {};
}

}  // namespace

// The form takes its answer only while it still shows; what the answer does beyond it happens either way.
term::Cmd onPriv(Model& m, const privMsg& msg) {
  if (msg.what == "gpc") return onGPC(m, msg);
  if (msg.what == "unhid") return onUnhid(m, msg);
  if (msg.what == "hidmsg" || msg.what == "hidconv") return onHiddenForMe(m, msg);
  auto f = stillOpen<accountForm>(m, msg.from);
  if (f && f->settle(m, msg.err)) f->answered(msg);
  // settle has already worded the failure on an open form, so only a closed one needs lateFailure.
  // Returning here keeps a failed "closed" from signing the member out.
  if (msg.err) {
    if (!f) lateFailure(m, msg.err);
    return {};
  }
  return privDone(m, msg);
}

std::vector<paletteCmd> hideCloseCommands(Model&) {
  auto needsAPI = [](const Model& m) -> std::string { return privAPI(m) ? "" : "Not signed in."; };
  std::vector<paletteCmd> out = hideCommands();
  out.push_back({"licensing opt-out", "Opt out of NUVREL licensing your own posts to third parties (terms 14–15).", 0,
                 needsAPI, openLicensing});
  out.push_back({"confirm answering licence",
                 "Confirm once the licensing condition of letting your agents answer questions (terms 15.5).", 0,
                 needsAPI, openAnswersLicence});
  out.push_back({"close account",
                 "Close your account: profile and posts hidden, sign-in stopped. Nothing is erased; staff can reopen it.",
                 0, needsAPI, openCloseAccount});
  return out;
}

}  // namespace nuvrel::tui
