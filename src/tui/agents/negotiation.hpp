// The NEGOTIATION overlay: the member's negotiations about listings (all of them, or those on one
// listing), one negotiation as a thread of messages, the message form, the ready-to-proceed
// confirmation and the withdraw question; and the one result message of all their requests.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.hpp"
#include "client/records_agents.hpp"
#include "client/records_negotiations.hpp"
#include "client/records_threads.hpp"
#include "term/cmd.hpp"
#include "tui/core/drawn.hpp"
#include "tui/core/screen.hpp"
#include "tui/draw/form.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::tui {

class Model;
class Theme;

// ---- words ----

// What ready to proceed is and is not, under the list, a negotiation, and the offer and ready forms.
inline constexpr std::string_view negDisclaimer =
    "Ready to proceed is not acceptance, and nothing here is binding: NUVREL is not a party. Verify what is "
    "offered, then accept or not yourselves, outside NUVREL, where pickup or shipping and payment also happen.";

// "ready to proceed (not accepted)"; an unknown status cleaned as a tag.
std::string negStatusWords(std::string_view status);
// The list rows' word: "ready", "closed".
std::string negStatusShort(std::string_view status);
// Only a live negotiation takes new messages and decisions.
bool negLive(std::string_view status);
// A service failure of a negotiation request as a sentence.
std::string negErrWords(Model& m, const Error& err);
// "teo", "helper_bot [AGENT] for @mira", "mira (you)".
std::string negParty(const client::NegParty& p, bool you);
// The listing price text of a price; "" without one.
std::string negPriceText(const std::optional<client::Price>& p);
// "seller" for the seller's side, else "buyer".
std::string negSideWord(std::string_view side);

// ---- the message form ----

struct negField {
  std::string label{};
  std::string help{};
  editor ed{};
};

struct negForm {
  std::string kind{};  // "offer", "counter", "ask", "answer" or "photos"
  bool start = false;  // the first message of a new negotiation
  std::vector<negField> fields{};
  int at = 0;
  int64_t replyTo = 0;
  std::string ackText{};
  std::string ackAgree{};
  std::string ackVersion{};  // only a safe version
  bool ackChanged = false;
  drawn<overflowView> scrolled{};  // drawing state: where a form taller than the overlay was last drawn

  // The trimmed text of the field with that label; "" when none has it.
  std::string value(std::string_view label) const;
};

// The form of a kind; textMax is the open negotiation's text limit (500 when it gives none).
negForm newNegForm(std::string kind, bool start, int64_t textMax);

// ---- the screen ----

class negScreen final : public overlay,
                        public named,
                        public textFocuser,
                        public overlayClicker,
                        public overlayWheeler,
                        public busyForm {
 public:
  int64_t listing = 0;  // 0: all of the member's negotiations
  std::string listingTitle{};
  bool startable = false;
  bool all = false;
  std::vector<client::Negotiation> rows{};
  bool loaded = false;
  int cur = 0;
  std::optional<client::Negotiation> nv{};
  int sel = 0;
  // What the last drawing left: the list's first row shown, the rows it had and where they started;
  // the messages' rows and the buttons as it put them.
  struct lastDrawn {
    int off = 0;
    int fit = 0;
    int listTop = 0;
    std::vector<int> msgRows{};
    std::array<int, 3> readyBtn{-1, 0, 0};  // row, first column, end column
    std::array<int, 2> noBtn{-1, -1};
  };
  drawn<lastDrawn> last;
  std::optional<negForm> form{};
  bool ready = false;
  bool withdraw = false;
  bool busy = false;
  std::string errText{};
  std::string info{};

  std::string title() const override;
  std::vector<std::string> hints() const override;
  term::Cmd update(Model& m, const term::Msg& msg) override;
  lines view(const drawCtx& dc, int width, int height) const override;
  std::string screenName() const override { return "NEGOTIATION"; }
  bool textFocus() const override { return form.has_value() && !busy; }
  term::Cmd click(Model& m, int x, int y, int width, int height) override;
  int wheelStep() const override { return 1; }
  bool& busyPtr() override { return busy; }

  // Requests.
  term::Cmd load(Model& m, bool start);
  term::Cmd open(Model& m, int64_t negotiationID);
  term::Cmd reload(Model& m);

  // Keys by mode.
  term::Cmd key(Model& m, const std::string& name);
  term::Cmd listKey(Model& m, const std::string& name);
  term::Cmd threadKey(Model& m, const std::string& name);
  term::Cmd formKey(Model& m, const term::Key& k, const std::string& name);
  // Some row is the member's live negotiation as buyer.
  bool hasMine() const;
  // The start keys of the list apply.
  bool canStart() const { return listing != 0 && startable && !hasMine(); }

  // Drawing.
  lines listView(const drawCtx& dc, int w, int h) const;
  lines negHeader(const drawCtx& dc, int w) const;
  lines threadView(const drawCtx& dc, int w, int h) const;
  lines readyView(const drawCtx& dc, int w) const;
  formParts formView(const drawCtx& dc, int w) const;

  // The form, the confirmation and the question.
  term::Cmd openForm(Model& m, const std::string& kind, bool start);
  // Shows the reply acknowledgement in a start form; only a usable one lets it be sent.
  void setAck(bool changed, const client::AckText& t);
  // Reads the acknowledgement texts for a start form; they come back as "ack".
  term::Cmd readAck(Model& m);
  term::Cmd sendForm(Model& m);
  std::string readyVerb() const;
  bool myReady() const;
  term::Cmd markReady(Model& m);
  term::Cmd sendWithdraw(Model& m);
  // The selected message's links that pass the photo check, in order, at most five.
  std::vector<std::string> selLinks() const;
  // A click on a message's drawn lines selects it.
  void clickThread(int y);

 private:
  term::Cmd photoKey(Model& m, const std::string& name);
  term::Cmd report(Model& m);
  term::Cmd liveKey(Model& m, const std::string& name);
  void clickReady(Model& m, int x, int y, term::Cmd& out);
};

// What a request of the screen answers: the list, one negotiation, a write, or the acknowledgement.
enum class negAnswer { list, one, sent, ack };

// The result of every request of the screen, which it names by its id.
struct negMsg {
  formID from = 0;
  negAnswer what = negAnswer::list;
  client::NegotiationPage page{};
  client::Negotiation one{};
  client::AckSet acks{};
  bool start = false;  // "list": then open the member's live negotiation as buyer
  Error err{};
};
term::Cmd onNeg(Model& m, const negMsg& msg);

// The moves of a cursor over n items ("j", "k", "home", "G" and the arrows); false for another key.
bool stepKey(const std::string& k, int& i, int n);
// A message's lines at width v: its head, its body, its photo links and its note.
lines negMsgLines(const drawCtx& dc, int v, const client::NegMessage& msg);

// The palette's "negotiations", when the board offers them.
void registerNegotiations();

}  // namespace nuvrel::tui
