// The one form that proposes a subnuvrel under a nuvrel or manages an existing one, and the answers
// of its requests.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/errors.hpp"
#include "client/records_board.hpp"
#include "client/records_subnuvrels.hpp"
#include "tui/areas/state.hpp"
#include "tui/core/drawn.hpp"
#include "tui/core/mouse.hpp"
#include "tui/core/screen.hpp"
#include "tui/draw/form.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::tui {

enum subFormMode : int { subNew = 0, subManaging = 1 };
enum subAsk : int { subAskNone = 0, subAskDiscard = 1, subAskSimilar = 2, subAskStart = 3, subAskDelete = 4 };
enum subOp : int { opCheck = 0, opCreate = 1, opSave = 2, opDelete = 3 };
// Field numbers: the three text fields, then the create or save button and the delete button.
enum subField : int { subName = 0, subTitle = 1, subBlurb = 2, subGo = 3, subDel = 4 };

class subnuvrelForm : public overlay, public named, public busyForm, public textFocuser, public overlayClicker {
 public:
  std::string title() const override;
  std::string screenName() const override { return mode == subNew ? "NEW SUBNUVREL" : "MANAGE SUBNUVREL"; }
  bool& busyPtr() override { return busy; }
  bool textFocus() const override { return !busy && ask == subAskNone && cur() <= subBlurb; }
  std::vector<std::string> hints() const override;
  term::Cmd update(Model& m, const term::Msg& msg) override;
  lines view(const drawCtx& dc, int w, int h) const override;
  int drawnWidth(int width) const override;
  term::Cmd click(Model& m, int x, int y, int w, int h) override;

  // The focused field number.
  int cur() const;
  // Leaving would lose what was typed.
  bool dirty() const;
  // The proposed name: trimmed, lower case, a leading "s/" dropped.
  std::string slug() const;
  term::Cmd key(Model& m, const term::Key& k);
  term::Cmd submit(Model& m);
  void askDelete();
  term::Cmd send(Model& m, subOp op);
  // The board's title and blurb limits, again: they may change while the form is open.
  // The byte limit of a field under the board's limits; applyLimits gives each its own.
  int64_t limitOf(const Model& m, const editor& e) const;
  void applyLimits(const Model& m);
  void focus(int field);
  void step(int d);

  subFormMode mode = subNew;
  std::string district{}, nuvrel{}, place{};
  subDetail d{};
  editor slugEd = newEditor(edHandle, 32);
  editor titleEd = newEditor(edLine, 0);
  editor blurbEd = newEditor(edLine, 0);
  std::vector<int> order{};
  int at = 0;
  std::string errText{};
  std::vector<std::string> reasons{};
  std::vector<std::string> similar{};
  bool confirmSimilar = false;
  subAsk ask = subAskNone;
  bool busy = false;
  // What the last drawing left: where it put each field, and the scroll of a question page.
  struct lastDrawn {
    std::vector<fieldRows> hit{};  // where the last drawing put each field
    // A question page taller than the window, what it asks about scrolling.
    overflowView scrolled{};
    subAsk scrolledFor = subAskNone;  // the question the scroll belongs to
  };
  drawn<lastDrawn> last;

 private:
  editor* field(int f);
  const editor* field(int f) const;
  // What each of the three questions asks about; the page with its question under it; the form itself.
  lines similarAbout(const Model& m, int w) const;
  lines startAbout(const Model& m, int w) const;
  lines deleteAbout(const Model& m, int w) const;
  lines questionPage(const drawCtx& dc, lines about, const std::string& question, int w, int h,
                     const Theme& th) const;
  lines formPage(const drawCtx& dc, int w, int h) const;
  // The form's parts: its head, its fields, its buttons and the line under them.
  void formHead(const Model& m, lines& out, int w) const;
  void formFields(const drawCtx& dc, lines& out, int w, int h) const;
  void formFoot(const drawCtx& dc, lines& out, int w, int h) const;
};

// The answer of one request of the form, with where the form was: an abandoned form's write is
// still reported.
struct subnuvrelDoneMsg {
  formID from = 0;
  subOp op = opCheck;
  std::string district{}, nuvrel{}, slug{};  // slug: the managed subnuvrel's
  client::NameCheck check{};
  client::SubnuvrelDetail d{};
  Error err{};
};

// "starting a subnuvrel", "saving the subnuvrel", "deleting the subnuvrel".
std::string subOpWords(subOp op);
std::shared_ptr<subnuvrelForm> newSubnuvrelForm(Model& m, const std::string& district, const std::string& nuvrel);
// "s/<slug> in <district> / <nuvrel>, <n> threads" and "the <kind> <title> (<path>)".
std::vector<std::string> similarLines(const std::vector<client::SimilarName>& names);
std::vector<std::string> reasonLines(const std::vector<client::EligibilityReason>& reasons);
term::Cmd onSubnuvrelDone(Model& m, const subnuvrelDoneMsg& msg);

}  // namespace nuvrel::tui
