// The marketplace's overlays inside the agents subsystem: the acknowledgement a marketplace write
// needs, the status picker of one's own listing, and the price range form of a marketplace list;
// with the listing texts they show. Other features use agents.hpp.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.hpp"
#include "client/records_agents.hpp"
#include "client/records_threads.hpp"
#include "term/cmd.hpp"
#include "tui/agents/agents.hpp"
#include "tui/core/drawn.hpp"
#include "tui/core/screen.hpp"
#include "tui/draw/form.hpp"
#include "tui/draw/listing_text.hpp"
#include "tui/draw/rows_agents.hpp"
#include "tui/draw/rows_people.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::tui {

// ---- listing texts ----

// "expired" when the listing's time ran out, else its status.
std::string statusText(const listingRow& r);
// "$12.50 USD", "12.50 EUR", "12.50", "free"; empty without a price.
std::string priceText(const listingRow& r);
// "$12", "$12.50", "12 EUR"; other kinds as priceText.
std::string shortPrice(const listingRow& r);
// An amount in the currency of a filter, as shortPrice shows it.
std::string shortAmount(int64_t minor, const std::string& cur);
// The nuvrel of that district is a marketplace, as far as its loaded nuvrel list tells.
bool nuvrelMarket(const Model& m, const std::string& district, const std::string& nuvrel);

// ---- the acknowledgement ----

// The texts seen this run are written only through these two: the whole set the board sent, or one
// kind's entry (by its Kind: "listing", "mandate", else the reply's) as a refusal gave it. An entry
// is kept as it came, usable or not: a refusal's entry replaces the one the board has stopped taking.
void rememberAcks(Model& m, client::AckSet set);
void rememberAck(Model& m, client::AckText t);
// The acknowledgement a "marketplace_ack_required" refusal carried, as the entry of that kind.
client::AckText refusedAck(const Error& err, std::string kind);
// The set's entry of a kind: "listing", "mandate", else the reply entry.
const client::AckText& ackTextOf(const client::AckSet& set, std::string_view kind);
// An entry as the member reads it: the text cleaned as body text and trimmed, the agree label on
// one line, and the version only when that text is not empty and the version is safe.
struct ackShown {
  std::string text{}, agree{}, version{};
};
ackShown showAck(const client::AckText& t);
// The one rule for an entry, remembered or received: it can be shown, agreed to and sent back.
bool usableAck(const client::AckText& t);
// The remembered entry of a kind when it is usable; nullptr when it must be asked for (a set
// remembered from a refusal holds only the refused kind's entry, and a refusal may bring no text).
const client::AckText* knownAck(Model& m, std::string_view kind);

class ackModal : public overlay,
                 public named,
                 public overlayClicker,
                 public overlayWheeler,
                 public busyForm,
                 public formHolder {
 public:
  std::string title() const override;
  std::string screenName() const override { return "MARKETPLACE"; }
  std::vector<std::string> hints() const override;
  term::Cmd update(Model& m, const term::Msg& msg) override;
  lines view(const drawCtx& dc, int width, int height) const override;
  term::Cmd click(Model& m, int x, int y, int width, int height) override;
  int wheelStep() const override { return 3; }
  bool& busyPtr() override { return busy; }
  // The composer it covers is still found by its id while the modal shows.
  std::shared_ptr<overlay>& heldForm() override { return back; }
  void noticeAfter(const statusLine&) override {}

  void fill(const std::string& text, const std::string& agreeLabel, const std::string& version);
  std::string agreeLabel() const;
  term::Cmd close(Model& m, bool agreed);
  // The mandate face's close: the grant (or re-confirmation) once agreed.
  term::Cmd closeMandate(Model& m, bool agreed);

  std::shared_ptr<overlay> back{};  // the overlay under it; none over a docked composer
  formID c = 0;                     // the composer it guards
  std::string kind{};
  std::string text{};
  std::string agree{};
  std::string version{};
  bool changed = false;
  bool loading = false;
  std::string errText{};
  bool busy = false;
  std::optional<agentRow> agent{};  // the mandate face's agent
  bool retried = false;             // the mandate's changed-text retry is used
  bool reconfirm = false;           // a paused mandate is being confirmed again
  // What the last drawing left: where it put the buttons, and its scroll of a text taller than
  // the window.
  struct lastDrawn {
    int btnRow = -1, agreeFrom = 0, agreeTo = 0, cancelFrom = 0, cancelTo = 0;
    overflowView scrolled{};
  };
  drawn<lastDrawn> last;
};

struct ackTextsMsg {
  formID modal = 0;
  client::AckSet set{};
  Error err{};
};
term::Cmd onAckTexts(Model& m, const ackTextsMsg& msg);

// The words of a failed write: offline (noted in the model) for a network failure, else the board's
// refusal as a sentence.
std::string writeFailure(Model& m, std::string_view offlineWhat, const Error& err);

// ---- mandates ----

// Opens the mandate acknowledgement for the agent: a paused mandate is confirmed again.
term::Cmd askMandate(Model& m, const agentRow& r);

struct mandateMsg {
  formID modal = 0;
  std::string handle{};  // shown form
  client::Mandate mand{};
  Error err{};
  bool reconfirm = false;
};
term::Cmd onMandate(Model& m, const mandateMsg& msg);

// The first key bound to the id as help shows it; "?" when it has none.
std::string keyOf(keyID id);

// ---- the status picker ----

class statusPicker : public overlay, public named, public overlayClicker, public busyForm {
 public:
  std::string title() const override { return "Listing status"; }
  std::string screenName() const override { return "LISTING"; }
  std::vector<std::string> hints() const override;
  term::Cmd update(Model& m, const term::Msg& msg) override;
  lines view(const drawCtx& dc, int width, int height) const override;
  term::Cmd click(Model& m, int x, int y, int width, int height) override;
  bool& busyPtr() override { return busy; }
  term::Cmd choose(Model& m);

  int64_t id = 0;
  std::string title_{};
  int cursor = 0;
  bool busy = false;
  std::string errText{};
};

struct listingStatusMsg {
  formID from = 0;
  int64_t id = 0;
  std::string status{};
  client::Listing l{};
  Error err{};
};
term::Cmd onListingStatus(Model& m, const listingStatusMsg& msg);

// ---- the price range form ----

struct rangeParse {
  std::optional<int64_t> min{}, max{};
  std::string cur{};
  std::string err{};
};
rangeParse parseRange(std::string_view text);

class priceRange : public overlay, public named, public textFocuser, public overlayClicker {
 public:
  explicit priceRange(int64_t list) : tl(list) {}
  std::string title() const override { return "Price range"; }
  std::string screenName() const override { return "PRICE"; }
  bool textFocus() const override { return true; }
  std::vector<std::string> hints() const override { return {"enter apply", "esc cancel"}; }
  term::Cmd update(Model& m, const term::Msg& msg) override;
  lines view(const drawCtx& dc, int width, int height) const override;
  term::Cmd click(Model& m, int x, int y, int width, int height) override;
  term::Cmd apply(Model& m);

  int64_t tl = 0;  // the list's identity: the list with the keys while the form shows
  editor ed = newEditor(edLine, 30);
  std::string errText{};
  // What the last drawing left: where it put the buttons.
  struct lastDrawn {
    int btnRow = -1, applyFrom = 0, applyTo = 0, clearFrom = 0, clearTo = 0;
  };
  drawn<lastDrawn> last;
};

std::shared_ptr<priceRange> newPriceRange(const threadList& l);

}  // namespace nuvrel::tui
