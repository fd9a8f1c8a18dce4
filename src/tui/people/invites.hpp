// The member's invites: the allowance and the list as loaded at start and on each opening, the one
// write that makes an invite, and INVITES, which shows a new code exactly once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.hpp"
#include "client/records_board.hpp"
#include "term/cmd.hpp"
#include "tui/core/screen.hpp"
#include "tui/draw/columns.hpp"
#include "tui/people/people.hpp"

namespace nuvrel::tui {

class Model;

struct inviteRow {
  int64_t ID = 0;
  int64_t Created = 0;  // Unix ms
  bool Redeemed = false;
  int64_t At = 0;       // when it was redeemed; 0 when the board sent no time
  std::string By{};     // the redeemer, cleaned; may be empty
  std::string ByKey{};  // the redeemer as sent: the key for the profile
  friend bool operator==(const inviteRow&, const inviteRow&) = default;
};

struct inviteState {
  bool loaded = false;  // a list was installed, or an invite was made
  bool failed = false;  // the last list load failed
  bool offline = false; // that failure was a transport failure
  int64_t limit = 0;    // 0: the board gave none
  int64_t used = 0;
  int64_t left = 0;
  std::vector<inviteRow> rows{};  // newest first
};

struct invitesMsg {
  client::InviteList list{};
  Error err{};
};
struct inviteMadeMsg {
  client::NewInvite inv{};
  Error err{};
};

// The model's invite state, made empty on first use.
inviteState& invites(Model& m);
// The invite state for a drawing, which makes nothing: an empty one when missing.
const inviteState& invites(const Model& m);
// The member's invites; none without an API.
term::Cmd cmdInvites(Model& m);
term::Cmd onInvites(Model& m, const invitesMsg& msg);
// Newest first; equal times by the higher id.
std::vector<inviteRow> rowInvites(const std::vector<client::InviteInfo>& list);
// Makes an invite from INVITES: nothing without the screen or while one is being made.
term::Cmd newInviteCmd(Model& m);
term::Cmd onInviteMade(Model& m, const inviteMadeMsg& msg);
// The code as shown and copied: its first 40 bytes, any byte but a letter, a digit or "-" as "?".
std::string inviteCodeText(std::string_view code);
// "<limit> invites", or "a few invites" when no limit is known.
std::string inviteLimitText(const Model& m);

class invitesScreen : public screen, public buttonScreen, public itemLister {
 public:
  std::string name() const override { return "INVITES"; }
  std::string location(const Model&) const override { return "Invites"; }
  term::Cmd init(Model& m) override;
  term::Cmd key(Model& m, keyID id, const term::Key& k) override;
  std::vector<std::string> hints(const drawCtx& dc) const override;
  void sync(Model& m, int width, int height) override;
  lines view(const drawCtx& dc, int width, int height) const override;
  lines detail(const drawCtx& dc, int width, int height) const override;
  std::optional<buttonSpan> button(Model& m, int width) override;
  term::Cmd pressButton(Model& m) override;
  std::optional<tui::listItems> listItems(const drawCtx& dc, int width, int height) const override;
  bool pickItem(Model& m, int i) override;

  // The header's lines and the button's row (-1: none).
  std::pair<lines, int> head(const Model& m, int width) const;
  lines codeBox(const Model& m, int width) const;
  const inviteRow* selected(const Model& m) const;

  int cursor = 0;
  int off = 0;
  int fit = 1;
  std::string code{};  // the code just made, cleaned; empty when none shows
  int64_t codeAt = 0;
  bool busy = false;  // a make request is in flight

 private:
  term::Cmd open(Model& m);
  term::Cmd copy(Model& m);
  styledLine rowLine(const Model& m, const inviteRow& r, bool at, int width, const colWidths& ws) const;
  // The rows' columns, sized again when the rows or the width change.
  keptCols<colsOver<inviteRow>> cols_{};
};

// INVITES on "g v", its messages and context; registerPeople calls it.
void registerInvites();

}  // namespace nuvrel::tui
