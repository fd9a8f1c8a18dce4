// MANAGE NUVRELS: a district's steward, or staff, adds, edits, deletes and reorders its nuvrels;
// the form and the delete question are overlays of it, and every write's result is folded here.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/errors.hpp"
#include "client/records_areas.hpp"
#include "term/cmd.hpp"
#include "term/key.hpp"
#include "tui/areas/areas.hpp"
#include "tui/core/confirm.hpp"
#include "tui/core/drawn.hpp"
#include "tui/core/mouse.hpp"
#include "tui/core/screen.hpp"
#include "tui/draw/columns.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::tui {

class nuvrelAdmin : public screen, public itemLister, public itemHinter {
 public:
  std::string name() const override { return "MANAGE NUVRELS"; }
  std::string location(const Model& m) const override;
  term::Cmd init(Model& m) override;
  term::Cmd key(Model& m, keyID id, const term::Key& k) override;
  void sync(Model& m, int width, int height) override;
  lines view(const drawCtx& dc, int width, int height) const override;
  lines detail(const drawCtx& dc, int width, int height) const override;
  std::vector<std::string> hints(const drawCtx& dc) const override;
  // itemHinter: the selected nuvrel's deletion, order and subnuvrel cap.
  std::vector<std::string> itemHints(const drawCtx& dc) const override;
  std::optional<tui::listItems> listItems(const drawCtx& dc, int width, int height) const override;
  bool pickItem(Model& m, int i) override;

  // The row at the cursor, when the cursor lies within the district's loaded rows.
  std::optional<nuvrelRow> selected(const Model& m) const;
  // Moves the selected nuvrel one place; nothing moves here before the service answers.
  term::Cmd reorder(Model& m, bool up);

  std::string district{};
  std::string title{};
  int cursor = 0;
  int offset = 0;
  int fit = 1;
  int rowH = 1;
  int gap = 0;
  bool busy = false;  // a reorder is in flight

 private:
  // The columns, sized again when the rows or the width change.
  keptCols<colsOver<nuvrelRow>> cols_{};
};

// Pushes the screen for the district, the list with the keys, and loads its nuvrels.
term::Cmd openNuvrelAdmin(Model& m, const std::string& district, const std::string& title);

enum nuvrelOp : int { nuvrelReorder = 0, nuvrelSave = 1, nuvrelDelete = 2 };

struct nuvrelDoneMsg {
  nuvrelOp kind = nuvrelReorder;
  formID from = 0;  // the form or the confirmation; 0 for a reorder
  std::string district{};
  std::vector<client::Nuvrel> nuvrels{};  // a reorder's answer, in the new order
  int cursor = 0;                         // a reorder: the moved row's new index
  Error err{};
  std::string done{};
};

term::Cmd onNuvrelDone(Model& m, const nuvrelDoneMsg& msg);
// The failure text of a write; a transport failure marks the interface offline.
std::string nuvrelFail(Model& m, const nuvrelDoneMsg& msg);

class nuvrelForm : public overlay, public named, public textFocuser, public busyForm, public overlayClicker {
 public:
  std::string title() const override;
  std::string screenName() const override { return "NUVREL FORM"; }
  bool& busyPtr() override { return busy; }
  bool textFocus() const override { return !busy && !ask && focused() != 3; }
  std::vector<std::string> hints() const override;
  term::Cmd update(Model& m, const term::Msg& msg) override;
  lines view(const drawCtx& dc, int width, int height) const override;
  int drawnWidth(int width) const override;
  term::Cmd click(Model& m, int x, int y, int width, int height) override;

  // Closing would lose input.
  bool dirty() const;
  // The board's title and blurb limits, as they are now.
  // The byte limit of a field under the board's limits; applyLimits gives each its own.
  int64_t limitOf(const Model& m, const editor& e) const;
  void applyLimits(const Model& m);
  term::Cmd submit(Model& m);

  std::string district{};
  std::string title_{};
  std::optional<nuvrelRow> edit{};
  editor slugEd{};
  editor titleEd{};
  editor blurbEd{};
  std::vector<int> order{};  // 0 slug, 1 title, 2 blurb, 3 Save
  int at = 0;
  std::string errText{};
  bool busy = false;
  bool ask = false;
  drawn<std::vector<fieldRows>> hit{};  // what the last drawing left: where it put each field

 private:
  int focused() const { return order.empty() ? 3 : order[static_cast<size_t>(at)]; }
  editor* focusedEd();
  void focus(int field);
  term::Cmd key(Model& m, const term::Key& k);
};

std::shared_ptr<nuvrelForm> newNuvrelForm(Model& m, const std::string& district, const std::string& districtTitle,
                                          const std::optional<nuvrelRow>& row);
term::Cmd cmdNuvrelSave(Model& m, const nuvrelForm& f);

class nuvrelConfirm : public yesNoConfirm {
 public:
  std::string title() const override { return "Delete nuvrel"; }
  std::string screenName() const override { return "CONFIRM"; }

  std::string district{};
  nuvrelRow nuvrel{};

 protected:
  lines page(const drawCtx& dc, int w) const override;
  std::string question() const override { return "Delete it? y/n"; }
  std::string working() const override { return "Deleting\u2026"; }
  // A failure stands in the question's place.
  void foot(const drawCtx& dc, lines& out, int w) const override;
  term::Cmd send(Model& m) override;
  // Wherever the form is held: the overlay slot, parked behind a card or docked in the reader.
  void leave(Model& m) override;
};

// Staff move a nuvrel's threads to the district's general area rather than be refused.
bool movesThreads(Model& m, const nuvrelRow& r);
term::Cmd cmdNuvrelDelete(Model& m, const nuvrelConfirm& c);

}  // namespace nuvrel::tui
