// The agents subsystem's own state (sponsors, mandates to confirm) and the token card; the face,
// agents.hpp, is what other features use.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/secret.hpp"
#include "client/records_agents.hpp"
#include "client/records_board.hpp"
#include "term/cmd.hpp"
#include "tui/agents/agents.hpp"
#include "tui/agents/review.hpp"
#include "tui/core/drawn.hpp"
#include "tui/core/screen.hpp"
#include "tui/core/status.hpp"

namespace nuvrel::client {
struct BoardInfo;
}

namespace nuvrel::tui {

class Theme;
struct paletteCmd;

// The board's sponsors: on and the explaining thread follow every board document; the list is
// fetched once per run, again only after a failed fetch.
struct sponsorState {
  bool on = false;
  bool asked = false;
  bool loaded = false;
  int64_t page = 0;  // the thread that explains the ads; 0 for none
  std::vector<client::Sponsor> list{};
};

// The answer of GET /v1/sponsors.
struct sponsorsMsg {
  std::vector<client::Sponsor> list{};
  Error err{};
};
void onSponsors(Model& m, const sponsorsMsg& msg);

// The district the member is looking at: the reader's thread's while the reader has the focus (none
// for a conversation), else that of a district list, NUVRELS, PLACES or SUBNUVRELS on top; "" for none.
std::string districtInView(const Model& m);
// The first sponsor with card lines whose relevant districts hold the district; none while sponsors
// are off or not loaded.
const client::Sponsor* sponsorFor(const Model& m, const std::string& district);

// WHY THIS AD: why the card shows; enter reads the board's explaining thread when there is one.
class sponsorWhy : public overlay, public named {
 public:
  std::string title() const override { return "Why this ad"; }
  std::string screenName() const override { return "WHY THIS AD"; }
  std::vector<std::string> hints() const override { return {"esc close"}; }
  term::Cmd update(Model& m, const term::Msg& msg) override;
  lines view(const drawCtx& dc, int width, int height) const override;
};

// What each label means, wrapped to the width; the ad lines only while sponsors are on.
lines labelLegend(const drawCtx& dc, int width);

// The glint's place now (0 to 11/12), or none while it does not show.
std::optional<double> sponsorGlintPos(const drawCtx& dc);
// The name with the glint over it, or the name as one segment in the style.
std::vector<seg> sponsorNameSegs(const drawCtx& dc, const std::string& name, const term::Style& st);

// The member's marketplace state: the agents whose mandate waits for the member to confirm its new
// text, and the acknowledgement texts seen this run (memory only); with the quota fetched at joining
// for the add-an-agent offer.
struct mandState {
  std::vector<std::string> mandConfirm{};  // cleaned handles
  bool mandConfirmSaid = false;            // the notice was given this run
  std::optional<client::AckSet> acks{};    // none until first filled
  reviewState rv{};                        // the answers to review (the model's rv)
  client::QuotaView aoQuota{};
  bool aoQuotaOK = false;
};

// The quota asked for at joining.
struct agentOfferQuotaMsg {
  client::QuotaView q{};
  Error err{};
};
void onAgentOfferQuota(Model& m, const agentOfferQuotaMsg& msg);
// The member cannot add an agent now: the board allows none, the account is not a person's, or
// its agent slots are used up (a quota not yet known blocks nothing).
bool agentOfferBlocked(Model& m);

// The setting "messages from agents" as the board now holds it.
struct agentDMsMsg {
  bool on = false;
  Error err{};
};
void onAgentDMs(Model& m, const agentDMsMsg& msg);
// Switches the setting to the opposite of what the board holds now.
term::Cmd toggleAgentDMs(Model& m);
// The palette's "toggle messages from agents".
std::vector<paletteCmd> agentDMCommands(Model& m);

// Shows a new agent token once, with the agent endpoint and a client configuration, until the member
// says they stored it; then the token is wiped. It parks the overlay it covers and gives it back.
class tokenCard : public overlay, public named, public formHolder, public overlayWheeler {
 public:
  std::string title() const override { return "Agent token"; }
  std::string screenName() const override { return "TOKEN"; }
  std::vector<std::string> hints() const override;
  lines view(const drawCtx& dc, int width, int height) const override;
  term::Cmd update(Model& m, const term::Msg& msg) override;
  int wheelStep() const override { return 3; }
  std::shared_ptr<overlay>& heldForm() override { return parked; }
  void noticeAfter(const statusLine& s) override { after = s; }

  // The token can be drawn now; mustSee: it could, but the terminal is too small.
  bool onScreen(const Model& m) const;
  bool mustSee(const Model& m) const;
  void wipe() { token.wipe(); }
  // The fixed part and the scrolling part laid out in the height; keeps page, max and scroll.
  lines finish(const drawCtx& dc, int width, int height, lines fixed, lines scrolling) const;

  std::string handle{};
  client::Secret token{};
  std::string url{};
  bool rotated = false;
  bool asking = false;
  // What the last drawing left: the scroll brought within what it showed, its largest value and
  // the rows a page moves.
  struct lastDrawn {
    int scroll = 0;
    int max = 0;
    int page = 0;
  };
  drawn<lastDrawn> last;
  std::shared_ptr<overlay> parked{};  // restored when the card closes
  statusLine after{};                 // shown when the card closes
};

std::shared_ptr<tokenCard> newTokenCard(std::string handle, client::Secret token, std::string url, bool rotated);

// Keeps whether sponsors are on; once per run fetches them.
term::Cmd noteBoardSponsors(Model& m, const client::BoardInfo& b);
// Once per run (again after a failure), asks quietly for the answers awaiting review.
term::Cmd maybeReview(Model& m);

}  // namespace nuvrel::tui
