// The one writing form: new threads, replies, edits, messages and appeals.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include <memory>

#include "tui/core/screen.hpp"
#include "tui/draw/rows_threads.hpp"

namespace nuvrel::tui {

class composer : public overlay, public busyForm, public textFocuser {
 public:
  std::string title() const override;
  lines view(Model& m, int width, int height) override;
  term::Cmd update(Model& m, const term::Msg& msg) override;
  bool& busyPtr() override { return busy; }
  // The current field takes typed text: never while sending or asking.
  bool textFocus() const override { return !busy && !ask; }

  // Docked under the thread: how many rows the strip takes for a pane of w by h, and whether it fits
  // docked at all (when not, the form takes the whole pane).
  std::pair<int, bool> dockHeight(int width, int height) const;
  // The docked strip, exactly height lines.
  lines dockView(Model& m, int width, int height);
  // A click in the docked strip or the full form; the row counts from the composer's first row.
  term::Cmd click(Model& m, int x, int y, int width, int height);

  bool docked = false;
  bool full = false;  // docked but drawn over the whole pane
  int mode = 0;
  bool busy = false;
  bool ask = false;
  std::string text{};
};

// The docked forms; parent none replies to the thread.
std::shared_ptr<composer> newReplyComposer(Model& m, int64_t threadID, const postRow* parent);
std::shared_ptr<composer> newEditComposer(Model& m, int64_t threadID, const postRow& post);
std::shared_ptr<composer> newDMReplyComposer(Model& m, int64_t convID, const std::string& handle);
std::shared_ptr<composer> newAppealComposer(Model& m, int64_t actionID, const std::string& what,
                                            const std::string& rule);

// The district of the current context, with the list, place and nuvrel it came from.
struct hereResult {
  std::string district{};
  int64_t list = 0;
  std::string place{};
  std::string nuvrel{};
};
hereResult hereDistrict(Model& m);

}  // namespace nuvrel::tui
