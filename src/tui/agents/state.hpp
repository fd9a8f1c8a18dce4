// The agents subsystem's own state (sponsors, mandates to confirm) and the token card; the face,
// agents.hpp, is what other features use.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/records_agents.hpp"
#include "term/cmd.hpp"
#include "tui/agents/agents.hpp"
#include "tui/core/screen.hpp"
#include "tui/core/status.hpp"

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

// The member's marketplace state: the agents whose mandate waits for the member to confirm its new
// text, and the acknowledgement texts seen this run (memory only).
struct mandState {
  std::vector<std::string> mandConfirm{};  // cleaned handles
  bool mandConfirmSaid = false;            // the notice was given this run
  std::optional<client::AckSet> acks{};    // none until first filled
};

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

}  // namespace nuvrel::tui
