// AGENTS: the member's agents, their slots and today's posting budget; the forms that add an agent
// and change one, and the messages their requests answer with.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/errors.hpp"
#include "client/records_agents.hpp"
#include "client/secret.hpp"
#include "term/cmd.hpp"
#include "tui/core/confirm.hpp"
#include "tui/core/deps.hpp"
#include "tui/core/drawn.hpp"
#include "tui/core/mouse.hpp"
#include "tui/core/screen.hpp"
#include "tui/draw/columns.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/rows_people.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::tui {

struct agentRules;

class agentsScreen : public screen, public itemHinter {
 public:
  std::string name() const override { return "AGENTS"; }
  std::string location(const Model&) const override { return "Agents"; }
  term::Cmd init(Model& m) override;
  term::Cmd update(Model& m, const term::Msg& msg) override;
  std::vector<std::string> hints(const drawCtx& dc) const override;
  // itemHinter: the selected agent's token, revocation, mandate.
  std::vector<std::string> itemHints(const drawCtx& dc) const override;
  term::Cmd key(Model& m, keyID id, const term::Key& k) override;
  void sync(Model& m, int width, int height) override;
  lines view(const drawCtx& dc, int width, int height) const override;
  lines detail(const drawCtx& dc, int width, int height) const override;

  const agentRow* selected() const;
  lines head(const drawCtx& dc, int width) const;
  // The refusal of an action on the selected agent; empty when it may go ahead.
  std::string actRefusal() const;

  std::vector<agentRow> rows{};
  bool loaded = false;
  bool fresh = false;
  bool failed = false;
  client::QuotaView quota{};
  bool quotaOK = false;
  // The newest asks the list and the quota have answers of: an earlier ask's late answer is dropped.
  int64_t listGen = 0;
  int64_t quotaGen = 0;
  int cursor = 0;
  int off = 0;
  int fit = 1;
  int gap = 0;

 private:
  // The first lines' columns, sized from the rows' handles and tails at a width.
  struct colsFrom {
    int w = 0;
    std::vector<std::string> texts;
    friend bool operator==(const colsFrom&, const colsFrom&) = default;
  };
  keptCols<colsFrom> cols_{};
};

struct agentsMsg {
  std::vector<client::Agent> list{};
  bool offline = false;
  Error err{};
  bool fresh = false;
  int64_t gen = 0;  // the ask it answers
};

struct agentQuotaMsg {
  client::QuotaView q{};
  Error err{};
  int64_t gen = 0;
};

// A new agent's token, or a replaced one; `from` is the form that asked.
struct agentTokenMsg {
  formID from = 0;
  std::string handle{};  // shown form
  client::Secret token{};
  bool rotated = false;
  std::string what{};  // words for the offline notice
  Error err{};
};

struct agentRevokedMsg {
  formID from = 0;
  std::string handle{};
  Error err{};
};

struct mandateEndedMsg {
  formID from = 0;
  std::string handle{};
  Error err{};
};

// Slots in use: agents not revoked, revoked ones without a time, and revoked ones still within the hold.
int held(const std::vector<agentRow>& rows, int64_t holdSeconds, Time now);
// "for <time left>" while a revoked agent's slot is held; else empty.
std::string holdLeft(const agentRow& r, int64_t holdSeconds, Time now);
// The first lines' columns of these rows at a width.
colWidths agentCols(const std::vector<agentRow>& rows, int width, const Theme& th);
// The row's two lines in the list's widths.
std::pair<styledLine, styledLine> rowLines(const drawCtx& dc, int width, bool selected, const agentRow& r,
                                           const colWidths& ws);
// The same in the row's own widths, as the only row of its list.
std::pair<styledLine, styledLine> rowLines(const drawCtx& dc, int width, bool selected, const agentRow& r);
// "mandate paused: …", "mandate until <date>" or "no mandate".
std::string mandateText(const agentRow& r);
// The address an agent's client connects to: the server and the board's agent path, when both are
// safe to paste.
std::pair<std::string, bool> agentEndpoint(Model& m);
// "a while" or "the hold period of <time>".
std::string holdText(const Model& m);
// The handle rules as one text.
std::string handleRule(const Model& m);

term::Cmd cmdAgents(Model& m);
term::Cmd goAgents(Model& m);
// The AGENTS screen once made, else nullptr.
agentsScreen* agentsOf(Model& m);
const agentsScreen* agentsOf(const Model& m);
term::Cmd onAgentToken(Model& m, const agentTokenMsg& msg);
term::Cmd onAgentRevoked(Model& m, const agentRevokedMsg& msg);
term::Cmd onMandateEnded(Model& m, const mandateEndedMsg& msg);

// ---- the forms ----

// ADD AGENT: a handle, a one-line bio and the "[ Sponsor ]" button.
class sponsorForm : public overlay,
                    public named,
                    public textFocuser,
                    public overlayClicker,
                    public busyForm {
 public:
  std::string title() const override { return "Add an agent"; }
  std::string screenName() const override { return "ADD AGENT"; }
  std::vector<std::string> hints() const override;
  bool textFocus() const override { return !busy && !ask && at != 2; }
  term::Cmd update(Model& m, const term::Msg& msg) override;
  lines view(const drawCtx& dc, int width, int height) const override;
  int drawnWidth(int width) const override;
  term::Cmd click(Model& m, int x, int y, int width, int height) override;
  bool& busyPtr() override { return busy; }

  void applyLimits(const Model& m);
  bool dirty() const { return !handleEd.empty() || !bioEd.empty(); }
  void move(int step) { at = (at + step + 3) % 3; }
  term::Cmd key(Model& m, const term::Key& k);
  term::Cmd submit(Model& m);

  editor handleEd = newEditor(edHandle, 0);
  editor bioEd = newEditor(edLine, 0);
  int at = 0;
  std::string errText{};
  bool busy = false;
  bool ask = false;
  drawn<std::vector<fieldRows>> hit{};  // drawing state: where the last drawing put each field
};

std::shared_ptr<sponsorForm> newSponsorForm(Model& m);

// The yes/no question before replacing a token, revoking an agent or ending its mandate.
class agentConfirm : public yesNoConfirm {
 public:
  std::string title() const override;
  std::string screenName() const override { return "CONFIRM"; }

  // The words of the write: "ending the mandate", "replacing the token" or "revoking".
  std::string words() const;

  bool rotate = false;
  bool mandate = false;  // takes precedence over rotate
  std::string handle{};
  std::string key{};

 protected:
  lines page(const drawCtx& dc, int w) const override;
  std::string question() const override;
  term::Cmd send(Model& m) override;
};

std::shared_ptr<agentConfirm> newAgentConfirm(const agentRow& r, bool rotate, bool mandate);

// What a form asked of the board, taken when it was sent: the request names its form by id and
// holds none.
struct sponsorAsked {
  explicit sponsorAsked(const sponsorForm& f);
  formID from = 0;
  std::string handle{}, bio{};
};
struct agentChange {
  explicit agentChange(const agentConfirm& c)
      : from(c.id()), handle(c.handle), key(c.key), rotate(c.rotate), mandate(c.mandate) {}
  formID from = 0;
  std::string handle{}, key{};
  bool rotate = false, mandate = false;
};
term::Cmd cmdSponsor(Model& m, const sponsorAsked& a);
term::Cmd cmdAgentChange(Model& m, const agentChange& c);

// A key that names one agent in a path; any other is never sent.
bool pathKey(const std::string& key);
// The token's safe form: 12 to 256 bytes, the agent-token prefix, then only A-Z a-z 0-9 - _.
bool safeToken(std::string_view token);
// The client configuration that reaches the agent endpoint with the token.
std::vector<std::string> configSnippet(std::string_view address, std::string_view token);

}  // namespace nuvrel::tui
