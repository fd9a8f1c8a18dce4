// Opening the NEGOTIATION overlay: from a listing in the reader, from MAIL and from the palette.
#include "client/api.hpp"
#include "tui/agents/negotiation.hpp"
#include "tui/agents/state.hpp"
#include "tui/core/model.hpp"
#include "tui/core/palette.hpp"
#include "tui/core/status.hpp"
#include "tui/core/switch.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/rows.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

namespace {

// Puts a new negScreen up as the overlay and returns its first load, for one listing or for the
// member's negotiations in general. Both ways first ask negotiator whether the API object offers
// negotiations and show a notice if it does not. Answers reach the screen through onNeg, so
// registerNegotiations has to run before they arrive.
constexpr std::string_view kNoNegotiations = "This board does not offer negotiations.";

}  // namespace

term::Cmd negotiateKey(Model& m, readerState& r) {
  const threadRow& h = readerHead(r);
  if (readerConv(r) != nullptr || !h.Listing || !h.Market) {
    notice(m, "Negotiations are about listings: open a listing in a marketplace nuvrel.");
    return {};
  }
  if (negotiator(m) == nullptr) {
    notice(m, std::string(kNoNegotiations));
    return {};
  }
  auto s = std::make_shared<negScreen>();
  s->listing = h.ID;
  s->listingTitle = oneLine(cleanTitle(h.Title));
  const bool seller = canSetStatus(m, r);
  // Only a member who cannot set the listing's status may start, and only while it is available
  // and not expired. For that member the load also opens a live negotiation they already have as
  // buyer.
  if (!seller) s->startable = h.Listing->Status == "available" && !h.Listing->Expired;
  m.overlay = s;
  return s->load(m, !seller);
}

// Null when there is no API object or it does not implement the interface. The pointer is borrowed
// from the model, so callers must not keep or delete it.
client::NegotiationAPI* negotiator(const Model& m) { return dynamic_cast<client::NegotiationAPI*>(m.d.API.get()); }

term::Cmd openNegotiations(Model& m) {
  if (negotiator(m) == nullptr) {
    notice(m, std::string(kNoNegotiations));
    return {};
  }
  auto s = std::make_shared<negScreen>();
  m.overlay = s;
  return s->load(m, false);
}

void registerNegotiations() {
  handle<negMsg, onNeg>();
  registerCommands(paletteSection::people, [](Model& m) -> std::vector<paletteCmd> {
    if (negotiator(m) == nullptr) return {};
    return {paletteCmd{.name = "negotiations",
                       .note = "Your negotiations on listings: offers, questions, and the ready-to-proceed step (not "
                               "acceptance).",
                       .applies = [](const Model&) { return std::string(); },
                       .run = openNegotiations}};
  });
}

}  // namespace nuvrel::tui
