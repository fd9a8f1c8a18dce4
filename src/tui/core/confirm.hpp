// A yes/no confirmation before a write: its page says what a yes does, y sends the write, n, q or esc
// leaves. While the write runs it takes no key and says so; after a failure the question stands
// again with the failure below it, and y tries again.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "term/cmd.hpp"
#include "tui/core/screen.hpp"

namespace nuvrel::tui {

class Model;

// The footer of a confirmation: none while its write runs, the retry after a failure.
std::vector<std::string> confirmHints(bool busy, const std::string& errText);

class yesNoConfirm : public overlay, public named, public busyForm {
 public:
  bool& busyPtr() override { return busy; }
  std::vector<std::string> hints() const override { return confirmHints(busy, errText); }
  term::Cmd update(Model& m, const term::Msg& msg) override;
  // The page, a blank line and the foot.
  lines view(const drawCtx& dc, int width, int height) const override;

  // The overlay to return to on leaving; none: the confirmation just closes.
  std::shared_ptr<overlay> back{};
  bool busy = false;
  std::string errText{};

 protected:
  // The lines above the foot: what a yes does.
  virtual lines page(const drawCtx& dc, int w) const = 0;
  // The question, " y/n" at its end.
  virtual std::string question() const = 0;
  // The foot's line while the write runs.
  virtual std::string working() const { return "Working\u2026"; }
  // The question, or what it is doing while busy, with the last failure below it.
  virtual void foot(const drawCtx& dc, lines& out, int w) const;
  // On y: whether the write may start now; when not, y does nothing.
  virtual bool ready(Model&) { return true; }
  // The write, the confirmation marked busy and its last failure cleared.
  virtual term::Cmd send(Model& m) = 0;
  // n, q and esc: back to where it was opened from, in the slot the confirmation shows in.
  virtual void leave(Model& m);
  // Any other key.
  virtual term::Cmd otherKey(Model&, const std::string&) { return {}; }
};

}  // namespace nuvrel::tui
