// The one writing form: new threads, replies, edits, messages and appeals. One record, a mode
// deciding the fields, limits, labels, checks and the service call.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "term/style.hpp"
#include "tui/core/drawn.hpp"
#include "tui/core/mouse.hpp"
#include "tui/core/screen.hpp"
#include "tui/draw/form.hpp"
#include "tui/draw/rows_threads.hpp"
#include "tui/writing/editor.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::tui {

class threadList;

enum askKind : int { askNone = 0, askDiscard = 1, askAppeal = 2 };

class composer : public overlay,
                 public busyForm,
                 public named,
                 public textFocuser,
                 public overlayClicker,
                 public areaHoverer {
 public:
  // overlay
  std::string title() const override;
  lines view(const drawCtx& dc, int width, int height) const override;
  // The width the whole form is drawn at in a body of `width` cells.
  int drawnWidth(int width) const override;
  term::Cmd update(Model& m, const term::Msg& msg) override;
  std::vector<std::string> hints() const override;
  bool& busyPtr() override { return busy; }
  std::string screenName() const override { return "COMPOSER"; }
  bool textFocus() const override;
  term::Cmd click(Model& m, int x, int y, int width, int height) override;
  std::optional<tui::hoverArea> hoverArea(Model& m, int x, int y, int width, int height) override;

  term::Cmd key(Model& m, const term::Key& k);
  term::Cmd submit(Model& m);
  // Marks the form busy and sends it.
  term::Cmd send(Model& m);
  void closeSubPicker() {
    subPicking = false;
    subFilter.clear();
  }
  bool dirty() const;
  void close(Model& m);
  void syncOrder(const Model& m);
  void applyLimits(const Model& m);
  fieldID cur() const;
  void move(int step);
  void focusField(fieldID f);
  bool hasField(fieldID f) const;
  bool connectable() const { return mode == modeThread || mode == modeReply; }
  // What the send is doing, as its failures name it.
  std::string doing() const { return mode == modeAppeal ? "sending the appeal" : "posting"; }
  std::string postLabel() const { return mode == modeAppeal ? "[ Send appeal ]" : "[ Post ]"; }
  std::string busyText() const;
  std::vector<std::string> chosenTags() const;
  int wrapW(Model& m) const;

  // Drawing (compose_view.cpp).
  // Docked under the thread: the strip's rows for a pane of w by h, or (h, false) when the form
  // must take the whole pane.
  std::pair<int, bool> dockHeight(int width, int height) const;
  lines dockView(const drawCtx& dc, int width, int height) const;
  // The strip's rule row; errs: the error lines shown, none while something else speaks there.
  styledLine dockLabel(const Model& m, int width, int bodyH, const std::vector<std::string>& errs) const;
  std::vector<std::string> dockErrLines(int width) const;
  styledLine label(const Model& m, int width, fieldID f, const std::string& text, const std::string& note) const;
  // A field's label row over its editor's rows, set in by two blanks.
  lines editorField(const drawCtx& dc, int width, int editWidth, fieldID f, const editor& e, const std::string& text,
                    const std::string& note, int height) const;
  styledLine postControl(const Model& m, int width) const;
  std::string connectedBox(int width) const;

  composeMode mode = modeReply;
  std::weak_ptr<threadList> tl{};  // the list a new thread was started from
  std::string district{};
  std::string districtTitle{};
  std::vector<std::string> vocab{};
  bool vocabLoaded = false;
  std::map<std::string, bool> chosen{};
  int tagCur = 0;
  std::string nuvrel{};
  bool picking = false;
  int nuvrelCur = 0;
  std::string subnuvrel{};
  bool subPicking = false;
  int subCur = 0;
  std::string subFilter{};
  std::string place{};
  std::vector<placeCrumb> placeTrail{};
  editor priceEd = newEditor(edLine, 24);
  editor photoEd = newEditor(edLine, 2564);
  std::string cond{};
  int64_t threadID = 0;
  std::optional<int64_t> parentID{};
  std::vector<std::string> context{};
  int64_t postID = 0;
  std::string orig{};  // the edited post's text, or a new message's preset recipient
  int64_t convID = 0;
  int64_t actionID = 0;
  bool market = false;
  int64_t reThread = 0;
  std::string ackVersion{};
  bool ackRetried = false;
  editor titleEd = newEditor(edLine, 0);  // the title, or the recipient (edHandle) in modeDM
  editor bodyEd = newEditor(edMulti, 0);
  std::vector<fieldID> order{fieldBody, fieldPost};
  int at = 0;
  std::string errText{};
  bool busy = false;
  askKind ask = askNone;
  bool connected = false;
  bool agentsMay = false;
  bool docked = false;
  bool full = false;  // docked but drawn over the whole pane
  std::string who{};
  // What the last drawing left: where it put each field, the first choice each picker showed, and
  // where the whole form was drawn when taller than its room.
  struct lastDrawn {
    int nuvrelOff = 0;  // the first nuvrel choice the last drawing showed
    int subOff = 0;     // the first subnuvrel choice the last drawing showed
    std::vector<fieldRows> hit{};
    overflowView scrolled{};
  };
  drawn<lastDrawn> last;

  // New threads: a list made only to carry the destination (not on the stack) lives as long as
  // its composer.
  std::shared_ptr<threadList> carrier{};
};

// Sends the composer through the write gate ("posting", or "sending the appeal"); offline, a
// refusal clears busy and says so on the form's error line.
term::Cmd sendComposer(Model& m, composer& c);

// A rule row: lead and text on the left, then "─" to the note (when given) at the right.
styledLine ruleRow(const Model& m, int width, const std::string& lead, const std::string& text, const std::string& note,
                   const term::Style& style);

}  // namespace nuvrel::tui
