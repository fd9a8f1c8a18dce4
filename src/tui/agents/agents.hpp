// Sponsors, agent rules, reviews and the token card as the core calls them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "term/cmd.hpp"
#include "tui/core/screen.hpp"
#include "tui/core/status.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows_agents.hpp"

namespace nuvrel::client {
struct BoardInfo;
}

namespace nuvrel::tui {

struct sponsorState {
  bool on = false;
  bool asked = false;
  bool loaded = false;
  int64_t page = 0;
};

// The agents whose marketplace mandate waits for the member to confirm its new text.
struct mandState {
  std::vector<std::string> mandConfirm{};  // cleaned handles
  bool mandConfirmSaid = false;            // the notice was given this run
};
// Keeps the handles the account answer names, and says so once per run.
void noteMandatesToConfirm(Model& m, const std::vector<std::string>& handles);

// Shows a new agent token once; it may park the overlay it covers.
class tokenCard : public overlay, public formHolder {
 public:
  std::string title() const override { return "Agent token"; }
  lines view(Model& m, int width, int height) override;
  term::Cmd update(Model& m, const term::Msg& msg) override;
  std::shared_ptr<overlay>& heldForm() override { return parked; }
  void noticeAfter(const statusLine& s) override { after = s; }

  std::shared_ptr<overlay> parked{};  // restored when the card closes
  statusLine after{};                 // shown when the card closes
};

// Keeps whether sponsors are on; once per run fetches them.
term::Cmd noteBoardSponsors(Model& m, const client::BoardInfo& b);
// Once, asks quietly for the answers awaiting review.
term::Cmd maybeReview(Model& m);
// Fetches the member's quota for the add-an-agent offer after a join.
term::Cmd cmdAgentOfferQuota(Model& m);

class Theme;
struct listingRow;
// A sponsored thread's label and a blank, before its title.
std::vector<seg> adTitleSegs(const std::string& label, const Theme& th);

}  // namespace nuvrel::tui
