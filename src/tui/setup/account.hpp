// The member's dealings with the board about their own data: unhiding a post, hiding mail for
// oneself, the licensing opt-out, the answers licence, closing the account, and the opt-out that the
// Global Privacy Control signal asks for at start.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/errors.hpp"
#include "client/records_privacy.hpp"
#include "term/cmd.hpp"
#include "tui/core/screen.hpp"

namespace nuvrel::client {
class privacyAPI;
}

namespace nuvrel::tui {

class Model;
struct paletteCmd;

// The answer of every call here. what: "gpc", "unhid", "hidmsg", "hidconv", "lic", "licset", "al",
// "alok" or "closed"; from: the form that asked, by its id.
struct privMsg {
  std::string what{};
  formID from = 0;
  int64_t id = 0;
  client::Licensing lic{};
  client::AnswersLicence al{};
  Error err{};
};

// What the three account forms share: the overlay to return to, the running call and its failure.
class accountForm : public overlay, public named, public busyForm {
 public:
  bool& busyPtr() override { return busy; }
  // The call has ended: false, with the failure worded on the form, when it failed.
  bool settle(Model& m, const Error& err);
  // The form's own use of a good answer; what the answer does beyond the form is the call's.
  virtual void answered(const privMsg&) {}

  std::shared_ptr<overlay> back{};
  bool busy = false;
  std::string errText{};
};

class closeConfirm : public accountForm {
 public:
  std::string title() const override { return "Close your account"; }
  std::string screenName() const override { return "CLOSE ACCOUNT"; }
  std::vector<std::string> hints() const override;
  term::Cmd update(Model& m, const term::Msg& msg) override;
  lines view(const drawCtx& dc, int width, int height) const override;
};

class licensingScreen : public accountForm {
 public:
  void answered(const privMsg& msg) override;
  std::string title() const override { return "Licensing opt-out"; }
  std::string screenName() const override { return "LICENSING"; }
  std::vector<std::string> hints() const override;
  term::Cmd update(Model& m, const term::Msg& msg) override;
  lines view(const drawCtx& dc, int width, int height) const override;

  bool loaded = false;
  client::Licensing lic{};
};

class answersLicenceScreen : public accountForm {
 public:
  void answered(const privMsg& msg) override;
  std::string title() const override { return "Agents answering: licensing"; }
  std::string screenName() const override { return "ANSWERS LICENCE"; }
  std::vector<std::string> hints() const override;
  term::Cmd update(Model& m, const term::Msg& msg) override;
  lines view(const drawCtx& dc, int width, int height) const override;

  bool loaded = false;
  client::AnswersLicence al{};
};

// The privacy part of the service interface; none without one that offers it.
std::shared_ptr<client::privacyAPI> privAPI(const Model& m);
term::Cmd onPriv(Model& m, const privMsg& msg);
term::Cmd openLicensing(Model& m);
term::Cmd openAnswersLicence(Model& m);
// "unhide post", "hide message for me", "hide conversation for me", "licensing opt-out", "confirm
// answering licence" and "close account".
std::vector<paletteCmd> hideCloseCommands(Model& m);

// Each action's part (account_*.cpp): the Global Privacy Control opt-out's answer, the hide and
// unhide commands and their answers, and the close confirmation.
term::Cmd onGPC(Model& m, const privMsg& msg);
std::vector<paletteCmd> hideCommands();
term::Cmd onUnhid(Model& m, const privMsg& msg);
term::Cmd onHiddenForMe(Model& m, const privMsg& msg);
term::Cmd openCloseAccount(Model& m);
// What a good answer to a form's call does whether or not the form still shows: the status line's
// word on a saved choice ("licset", "alok"), the end of the interface once the account is closed.
void onLicensingSet(Model& m, const privMsg& msg);
void onLicenceConfirmed(Model& m);
term::Cmd onAccountClosed(Model& m);

}  // namespace nuvrel::tui
