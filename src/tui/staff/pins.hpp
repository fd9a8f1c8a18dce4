// Pinning a thread to the top of its district's list, or of its subnuvrel's: who may, at which level,
// the confirmation that says what it does, the request and its result.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/errors.hpp"
#include "term/cmd.hpp"
#include "tui/core/confirm.hpp"
#include "tui/core/screen.hpp"

namespace nuvrel::tui {

struct paletteCmd;
struct threadRow;

class pinConfirm : public yesNoConfirm {
 public:
  std::string title() const override { return pin ? "Pin thread" : "Unpin thread"; }
  std::string screenName() const override { return "CONFIRM"; }

  int64_t id = 0;
  std::string name{};  // the title, cut to 40 code points
  bool pin = true;     // false: unpin
  std::string level{};  // "" (the district) or "subnuvrel"
  std::string where{};  // "s/<slug>" with the level "subnuvrel"

 protected:
  lines page(const drawCtx& dc, int w) const override;
  std::string question() const override { return pin ? "Pin this thread? y/n" : "Unpin this thread? y/n"; }
  term::Cmd send(Model& m) override;
};

// What a pin request asks, taken from its confirmation as it leaves: the confirmation's id, by which
// the answer finds it while it still shows, and what the answer does once it has gone.
struct pinAsked {
  pinAsked() = default;
  explicit pinAsked(const pinConfirm& c);
  // An answer built for a confirmation that may be gone: nothing of it when there is none.
  pinAsked(const std::shared_ptr<pinConfirm>& c) : pinAsked(c ? pinAsked(*c) : pinAsked()) {}
  formID form = 0;
  int64_t thread = 0;
  std::string name{};
  bool pin = true;
  std::string level{};
};

struct pinMsg {
  pinAsked from{};
  Error err{};
};

// The focused reader's thread (never a conversation), else the selected row of a district's list on
// top; nullptr when neither.
const threadRow* pinTarget(const Model& m);
// "" pins at the top of the district's list, "subnuvrel" at the top of the subnuvrel's.
std::string pinLevel(Model& m, const threadRow& r);
// What the pin key does: a refusal in the status line, or the confirmation in the overlay slot.
void askPin(Model& m);
term::Cmd cmdPin(Model& m, pinAsked asked);
term::Cmd onPin(Model& m, const pinMsg& msg);
// Marks the thread in the reader, in every thread list on the stack and in the home lists.
void applyPin(Model& m, int64_t id, bool pinned);
// "pin thread" and "unpin thread", both pressing the pin key.
std::vector<paletteCmd> pinCommands(Model& m);

}  // namespace nuvrel::tui
