// The agents subsystem as other features call it: marketplace listings in thread lists and the reader,
// the badges after an author name, the acknowledgement a marketplace write needs, the add-an-agent offer
// of the welcome card, the sponsor card and sponsored names, and the account answers it keeps. Its state
// and the token card are in state.hpp.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/errors.hpp"
#include "term/cmd.hpp"
#include "term/key.hpp"
#include "term/style.hpp"
#include "tui/draw/line.hpp"

namespace nuvrel::client {
class NegotiationAPI;
struct ListingQuery;
}  // namespace nuvrel::client

namespace nuvrel::tui {

class Model;
class drawCtx;
class Theme;
class threadList;
class readerState;
class composer;
struct listingRow;
struct agentRow;
struct welcomeBlock;

// ---- listings in thread lists and the reader ----

struct listSearch {
  std::string status{};
  std::optional<int64_t> min{}, max{};  // minor units
  std::string cur{};
  bool active() const { return !status.empty() || min || max; }
  // "listings sold, from $5"; empty when nothing is set.
  std::string label() const;
  // The keys that clear what is set, one sentence for the status and one for the price.
  std::vector<std::string> clearHints() const;
  client::ListingQuery query(const threadList& l, const std::string& cursor) const;
  bool operator==(const listSearch&) const = default;
};

// The short list column: "$12 sold", "expired"; "available" left out.
std::string listingColumn(const std::optional<listingRow>& r);
// The long line: "$12.50 USD · like-new · available".
std::string listingLine(const std::optional<listingRow>& r);

// A district list that shows a marketplace nuvrel.
bool marketList(const Model& m, const threadList& l);
// The listing-status and price keys of a list.
term::Cmd cycleStatus(Model& m, threadList& l);
term::Cmd priceKey(Model& m, threadList& l);

// The reader's keys on a marketplace thread: the listing's status, negotiating, and writing to the
// author of the selected post. canSetStatus: the open thread is a listing whose status the member may set.
bool canSetStatus(const Model& m, const readerState& r);
term::Cmd statusKey(Model& m, readerState& r);
term::Cmd negotiateKey(Model& m, readerState& r);
term::Cmd writeToAuthor(Model& m, readerState& r);
// The service client's negotiation operations, or nullptr when it has none.
client::NegotiationAPI* negotiator(const Model& m);
// All of the member's negotiations (from MAIL and the palette), or the notice that the board has none.
term::Cmd openNegotiations(Model& m);

// ---- names and badges ----

// The cells the badges after an author name take: " [AGENT]" and " " + the sponsor label.
int badgeCells(bool agent, const std::string& ad);
std::vector<seg> badgeSegs(bool agent, const std::string& ad, const Theme& th);
// A name in the style and its badges in at most w cells, not padded, as a list's name column lays them
// out: the badges whole after the name, cut as a name is (nameTrim); where that leaves none of it, the
// name alone.
std::vector<seg> nameBadgeSegs(const std::string& name, const term::Style& st, bool agent, const std::string& ad,
                               int w, const Theme& th);
// A sponsored thread's label and a blank, before its title.
std::vector<seg> adTitleSegs(const std::string& label, const Theme& th);
// A zone's name as a list row draws it, in the style: a sponsored zone's name, on a row that is not
// selected and has room for it beside `used` cells, glints now and then. `subscribed` plays no part.
std::vector<seg> zoneNameSegs(const drawCtx& dc, const std::string& zone, const std::string& name, bool subscribed,
                              bool sponsored, bool selected, int width, const term::Style& st, int used);
// The sponsor card at the foot of the info rail: its lines for a rail width, each with its action code
// (-7 the head, -8 the link, -1 the rest); none while there is nothing to show.
std::vector<std::pair<styledLine, int>> infoSponsorCard(const Model& m, int width);
// The card's "why?" (-7): WHY THIS AD in the overlay slot.
void showSponsorWhy(Model& m);
// The card's link row (-8): the link card of the card's link; nothing while no card or link shows.
term::Cmd clickSponsorLink(Model& m);

// ---- the marketplace acknowledgement a write may need before the board takes it ----

// The acknowledgement a send needs: "listing" for a new thread to a marketplace, "reply" for a
// reply in a marketplace thread or a new message about one; empty for none.
std::string ackKindFor(const composer& c, Model& m);
// Asks the member to accept the marketplace terms before the composer sends: the text seen this
// run, else the board's; the send goes once the member agrees.
term::Cmd askAck(Model& m, composer& c, const std::string& kind);
// The board refused the send for an acknowledgement it has changed: shows the new text that came
// with the refusal, to agree to and send again.
term::Cmd askAckChanged(Model& m, composer& c, const Error& err);

// ---- the add-an-agent offer after joining, as the welcome card's offer face shows it ----

// Shows the offer once, when it is owed and nothing covers the screen; only the first attempt counts.
void maybeAgentOffer(Model& m);
std::vector<welcomeBlock> agentOfferBlocks(const Model& m);
std::vector<std::string> agentOfferButtons();
std::vector<std::string> agentOfferInfo();
// The face's keys; btn is the card's selected button, which the arrows move.
term::Cmd agentOfferKey(Model& m, const term::KeyPressMsg& k, int& btn);
term::Cmd agentOfferChoose(Model& m, int button);
// Fetches the member's quota for the add-an-agent offer after a join.
term::Cmd cmdAgentOfferQuota(Model& m);

// ---- the AGENTS screen ----

// With AGENTS on top: the selected agent's handle as the service sent it ("" when none is selected).
// Without AGENTS on top: nothing.
std::optional<std::string> agentsPerson(Model& m);
struct agentPick {
  bool onTop = false;             // AGENTS is the top screen
  const agentRow* row = nullptr;  // the row under its cursor; nullptr when none
};
agentPick agentsPick(const Model& m);
// An acknowledgement or licence version fit to send back: 1 to 64 characters of 0-9 and a-f, else empty.
std::string safeAckVersion(std::string_view v);

// ---- the account answer ----

// Keeps the agents whose marketplace mandate waits for the member to confirm its new text (the
// handles the account answer names), and says so once per run.
void noteMandatesToConfirm(Model& m, const std::vector<std::string>& handles);

}  // namespace nuvrel::tui
