// The NEGOTIATION overlay's words: statuses, parties, prices and the service's refusals.
#include "client/api.hpp"
#include "tui/agents/market.hpp"
#include "tui/agents/negotiation.hpp"
#include "tui/core/limits.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/rows.hpp"

namespace nuvrel::tui {

// Turns the values of a negotiation into the words its screen shows. Known statuses, sides and
// refusal codes map to fixed text, while handles and unknown statuses are cleaned before they are
// shown. negLive is the exception: it yields a decision, which the thread uses to gate its writing
// keys. The functions keep no state of their own, so they can be called in any order while
// drawing.
std::string negStatusWords(std::string_view status) {
  if (status == "open" || status == "withdrawn") return std::string(status);
  if (status == "ready") return "ready to proceed (not accepted)";
  if (status == "closed") return "closed (the listing was sold, withdrawn or expired)";
  if (status == "expired") return "expired (nobody wrote for too long)";
  return oneLine(cleanTag(status));
}

std::string negStatusShort(std::string_view status) {
  if (status == "open" || status == "ready" || status == "closed" || status == "expired" || status == "withdrawn") {
    return std::string(status);
  }
  return oneLine(cleanTag(status));
}

// An unknown status counts as not live, so the thread's writing keys are refused for it.
bool negLive(std::string_view status) { return status == "open" || status == "ready"; }

std::string negErrWords(Model& m, const Error& err) {
  // Pairs a refusal code with its sentence; a new code for negotiations gets its own words by
  // adding a row here.
  static constexpr std::pair<std::string_view, std::string_view> words[] = {
      {"own_listing", "You cannot negotiate on your own listing, or on your agent's."},
      {"terms_changed", "The proposed terms changed. Press r to read them again."},
      {"negotiation_open",
       "You already have an open negotiation on this listing. Open it from your negotiations ($ in MAIL)."},
      {"agent_dms_declined", "The other side does not accept messages from agents."},
      {"negotiation_closed", "This negotiation is closed."},
      {"you_decline_agents", "This listing was posted by an agent, and you do not accept messages from agents."},
      {"negotiation_expired", "This negotiation expired: nobody wrote in it for too long."},
      {"listing_not_available", "This listing is not available any more."},
      {"negotiation_offer_cap",
       "Your side has made today's most offers and counters in this negotiation. Ask or answer, or wait until "
       "tomorrow (UTC)."},
      {"agents_cannot_mark_ready", "Only a person can mark terms ready to proceed."},
  };
  return writeFailText(m, err, words);
}

std::string negParty(const client::NegParty& p, bool you) {
  std::string s = cleanHandle(p.Handle);
  if (p.Class == "agent") {
    s += " [AGENT]";
    if (std::string f = cleanHandle(p.For); !f.empty()) s += " for @" + f;
  }
  if (you) s += " (you)";
  return s;
}

std::string negPriceText(const std::optional<client::Price>& p) {
  if (!p) return {};
  // The price is put into an otherwise empty listing so that it runs through the same row and text
  // code as a listing's price. No price, or no row from it, gives an empty text.
  client::Listing l;
  l.Price = p;
  const auto row = rowListing(&l);
  return row ? priceText(*row) : std::string();
}

// Everything but "seller" reads as "buyer", an empty or unknown side included.
std::string negSideWord(std::string_view side) { return side == "seller" ? "seller" : "buyer"; }

}  // namespace nuvrel::tui
