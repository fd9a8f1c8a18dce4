// The two shapes everything in the body takes: a full screen on the stack and the one modal overlay,
// plus the optional abilities the core tests for at run time (dynamic_cast).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/vecutil.hpp"
#include "term/cmd.hpp"
#include "term/key.hpp"
#include "term/msg.hpp"
#include "tui/draw/styled_line.hpp"

namespace nuvrel::tui {

class Model;
class drawCtx;
struct statusLine;
struct crumb;
struct hoverT;

// A key-binding identifier; the binding table defines the values.
enum keyID : int;

// lines: a drawing's finished lines (styled_line.hpp).

// `more` at the end of `out`: the frames' short form.
inline void add(lines& out, lines more) { vecutil::Append(out, std::move(more)); }

// Which side has the keys.
enum pane : int { paneList = 0, paneReader = 1 };

// Screens and the reader pane are numbered as they are made. What must tell later whether one still
// shows keeps its serial, which no later one takes, as a later one may take its address.
using serialNo = uint64_t;

class screen {
 public:
  screen();
  virtual ~screen() = default;
  // The upper-case name ("HOME", "MAIL").
  virtual std::string name() const = 0;
  // The list column.
  virtual lines view(const drawCtx& dc, int width, int height) const = 0;

  // A text field takes typed characters; typed keys and pastes then go to typed.
  virtual bool capturing() const { return false; }
  // Drawn in the reader column while no reader is open; nothing by default.
  virtual lines detail(const drawCtx& dc, int width, int height) const;
  // The footer's keys, read through the frame's context (a caller outside a frame makes one).
  virtual std::vector<std::string> hints(const drawCtx& dc) const;
  // The first load, when the screen becomes active.
  virtual term::Cmd init(Model& m);
  virtual term::Cmd key(Model& m, keyID id, const term::Key& k);
  // The breadcrumb path; empty means the name.
  virtual std::string location(const Model& m) const;
  virtual void sync(Model& m, int width, int height);
  virtual term::Cmd typed(Model& m, const term::Msg& msg);
  // Every message the switch does not handle itself.
  virtual term::Cmd update(Model& m, const term::Msg& msg);
  // The refresh the screen needs when the screen above it is popped; none by default.
  virtual term::Cmd uncovered(Model& m);

  serialNo serial() const { return serial_; }

 private:
  serialNo serial_;
};

// Each overlay has an identity of its own: result messages name their form by it, never by address.
using formID = uint64_t;

class overlay {
 public:
  overlay();
  virtual ~overlay() = default;
  virtual std::string title() const = 0;
  virtual lines view(const drawCtx& dc, int width, int height) const = 0;
  // Every key press and message reaches the overlay first.
  virtual term::Cmd update(Model& m, const term::Msg& msg) = 0;
  virtual std::vector<std::string> hints() const;
  // The cells of a screen `width` wide that the overlay draws on, from the left edge: a form keeps a
  // readable width on a wide screen, and its hints are centred under it, not under the screen.
  virtual int drawnWidth(int width) const;

  formID id() const { return id_; }

 private:
  formID id_;
};

// Where a list draws its items, for clicks, hover and the wheel; rows count from the pane's top.
struct listItems {
  int top = 0;
  int rowH = 0;
  int gap = 0;
  int first = 0;
  int count = 0;
  int drawn = 0;
  int cur = 0;
  // The item drawn on the row, if any.
  std::optional<int> itemAt(int row) const;
};

// A list of count items drawn from first, fit at a time, the cursor on cur.
listItems cursorItems(int count, int first, int fit, int rowH, int gap, int cur);

// A hover area other than a list row: a field's rows, or a button's cells on one row.
struct hoverArea {
  int y0 = 0;
  int y1 = 0;
  int x0 = 0;
  int x1 = 0;
  bool button = false;
  friend bool operator==(const hoverArea&, const hoverArea&) = default;
};

// The optional abilities. A value without one answers "no" or "nothing".
class named {
 public:
  virtual ~named() = default;
  virtual std::string screenName() const = 0;
};
class textFocuser {
 public:
  virtual ~textFocuser() = default;
  virtual bool textFocus() const = 0;
};
// A form that waits for the service; the flag is the form's own.
class busyForm {
 public:
  virtual ~busyForm() = default;
  virtual bool& busyPtr() = 0;
};
class overlayClicker {
 public:
  virtual ~overlayClicker() = default;
  virtual term::Cmd click(Model& m, int x, int y, int width, int height) = 0;
};
class overlayWheeler {
 public:
  virtual ~overlayWheeler() = default;
  virtual int wheelStep() const = 0;
};
class wheelStepper {
 public:
  virtual ~wheelStepper() = default;
  virtual int wheelStep(Model& m) = 0;
};
class itemLister {
 public:
  virtual ~itemLister() = default;
  // Where the list draws its items, as the frame draws them.
  virtual std::optional<tui::listItems> listItems(const drawCtx& dc, int width, int height) const = 0;
  // A click picks item i of those (0 <= i < count): the selection moves there; false when it does
  // not (the item cannot be selected).
  virtual bool pickItem(Model& m, int i) = 0;
};
class areaHoverer {
 public:
  virtual ~areaHoverer() = default;
  virtual std::optional<tui::hoverArea> hoverArea(Model& m, int x, int y, int width, int height) = 0;
};
// A screen that asks something of the member in the footer while the list has the keys.
class prompter {
 public:
  virtual ~prompter() = default;
  virtual std::string prompt(const drawCtx& dc) const = 0;
};
// A list with keys for its own items (a marketplace's listing filters, an agent's token): a footer
// short of room keeps them before the keys lists share (sort, tag, the people keys).
class itemHinter {
 public:
  virtual ~itemHinter() = default;
  // Those of its hints now.
  virtual std::vector<std::string> itemHints(const drawCtx& dc) const = 0;
};
// A paged list: asks for its next page when the selection nears the end (after keys and clicks).
class pager {
 public:
  virtual ~pager() = default;
  virtual term::Cmd maybeMore(Model& m) = 0;
};
// A marker: in the one-pane layout one click also opens the row.
class tapOpener {
 public:
  virtual ~tapOpener() = default;
  virtual void tapOpens() {}
};
struct buttonSpan {
  int row = 0;
  int x0 = 0;
  int x1 = 0;
};
class buttonScreen {
 public:
  virtual ~buttonScreen() = default;
  virtual std::optional<buttonSpan> button(Model& m, int width) = 0;
  virtual term::Cmd pressButton(Model& m) = 0;
};

// A marker: the set-up form, which keeps the keys the rest of the interface would take.
class setupForm {
 public:
  virtual ~setupForm() = default;
  virtual void setsUp() {}
};
// An overlay that holds another form aside while it shows (the agent token card) and puts the notices
// meant for that form on show when it closes.
class formHolder {
 public:
  virtual ~formHolder() = default;
  virtual std::shared_ptr<overlay>& heldForm() = 0;
  virtual void noticeAfter(const statusLine& s) = 0;
};
// What shows thread rows: a thread list, the home panes' lists, the reader's head. The base reaches
// every row it holds when a boost or a read mark changes one.
class threadRows {
 public:
  virtual ~threadRows() = default;
  // A row already in that state is left alone, so a list reached twice counts once.
  virtual void setBoost(int64_t id, bool boosted) = 0;
  // The member has read the thread up to the post `last`.
  virtual void clearUnread(int64_t id, int64_t last) = 0;
};
// A screen that follows changes on the board while it is on the stack.
class liveReloader {
 public:
  virtual ~liveReloader() = default;
  // Threads or posts changed: a list on top reloads now, a covered one when it is seen again.
  virtual term::Cmd liveLists(Model&, bool /*onTop*/, bool /*replace*/) { return {}; }
  // Thread counts changed: asked of the top screen only.
  virtual term::Cmd liveNuvrels(Model&) { return {}; }
  // Everything on view reloads (after a resync): what the two above leave out.
  virtual term::Cmd liveVisible(Model&, bool /*replace*/) { return {}; }
};
// A screen that shows a placeholder ("Loading…") for what the member waits on: the frame that
// replaces it is drawn at once, not at the frame cap's next slot.
class awaiter {
 public:
  virtual ~awaiter() = default;
  virtual bool awaiting() const = 0;
};
// A second button on the list's row, beside the first.
class button2Screen {
 public:
  virtual ~button2Screen() = default;
  virtual std::optional<buttonSpan> button2(Model& m, int width) const = 0;
  virtual term::Cmd pressButton2(Model& m) = 0;
};
// A screen whose wheel notches go to another screen it shows (the Home screen's feed).
class wheelRouter {
 public:
  virtual ~wheelRouter() = default;
  // nullptr: the screen takes them itself.
  virtual screen* wheelTarget() = 0;
};
// A screen of panes of its own (the Home screen): a click in the list column gives its list the keys.
class listFocuser {
 public:
  virtual ~listFocuser() = default;
  virtual void focusList() = 0;
};
// A screen with inner state the hover target belongs to: a change of the key drops the target.
class hoverKeyed {
 public:
  virtual ~hoverKeyed() = default;
  virtual int hoverKey() const = 0;
};
// A screen that gives its own breadcrumb trail; without it the trail is its location, else its name.
class crumbGiver {
 public:
  virtual ~crumbGiver() = default;
  virtual std::vector<crumb> crumbs(const drawCtx& dc) const = 0;
};
// A screen that adds to the header after the trail: " · hot", " · recent · #tag".
class headerSuffixer {
 public:
  virtual ~headerSuffixer() = default;
  virtual std::string headerSuffix(const drawCtx& dc) const = 0;
};
// The Home screen of the panes layout: the feed strip and the directory tree the frame places
// around its list when the geometry makes room for them.
class homeFramer {
 public:
  virtual ~homeFramer() = default;
  virtual styledLine strip(const drawCtx& dc) const = 0;
  // A click or the pointer at a column of the strip, counted from its left edge.
  virtual term::Cmd clickStrip(Model& m, int column) = 0;
  virtual hoverT hoverStrip(Model& m, int column) const = 0;
  virtual lines treeBlock(const drawCtx& dc, int width) const = 0;
  // The tree pane: x from its first column after the lead, y the line inside the body.
  virtual term::Cmd clickTree(Model& m, int x, int y) = 0;
  virtual hoverT hoverTreeRow(Model& m, int y) const = 0;
  virtual term::Cmd wheelTree(Model& m, int dir) = 0;
};

// The reader column as the base sees it: the open thread or conversation, the form docked under it,
// its keys and its drawing. The reading subsystem's reader implements it; the model holds it in a Box
// that names this ability.
class readerPane {
 public:
  readerPane();
  virtual ~readerPane() = default;
  serialNo serial() const { return serial_; }
  // The thread's or conversation's id.
  virtual int64_t paneID() const = 0;
  // A direct-message conversation rather than a thread.
  virtual bool isConversation() const = 0;
  // Loaded and not loading again.
  virtual bool settled() const = 0;
  // Loads again what it could not load; none while it shows something or is loading.
  virtual term::Cmd reloadFailed(Model& m) = 0;
  // The form docked under the thread, if any; read-only through a read-only pane.
  virtual std::shared_ptr<const overlay> dockForm() const = 0;
  virtual std::shared_ptr<overlay> dockForm() = 0;
  virtual void closeDock() = 0;
  // A y/n question waits for the next key.
  virtual bool confirming() const = 0;
  virtual term::Cmd confirmKey(Model& m, const term::Key& k) = 0;
  virtual term::Cmd key(Model& m, keyID id) = 0;
  virtual std::vector<std::string> hints(const drawCtx& dc) const = 0;
  virtual void sync(Model& m, int width, int height) = 0;
  virtual lines view(const drawCtx& dc, int width, int height, bool focused) const = 0;
  // The last entry read, once the view reaches its end (a thread's window grows to hold the
  // selection); 0 while it does not.
  virtual int64_t readTo(Model& m) = 0;
  // The y/n question the footer asks while the reader has the keys; "" for none.
  virtual std::string question(const drawCtx& dc) const = 0;
  // The breadcrumb trail while the reader has the keys.
  virtual std::vector<crumb> crumbs(const drawCtx& dc) const = 0;
  // The mouse on the column, at (x, y) of its body rows, for a content width.
  virtual term::Cmd click(Model& m, int x, int y, int width) = 0;
  virtual hoverT hover(Model& m, int x, int y, int width) = 0;
  // The column's lines as view drew them, with the hovered post or docked form area in the hover
  // look; the lines unchanged for any other target.
  virtual lines hoverLines(const drawCtx& dc, lines drawn, const hoverT& t, int width) const = 0;
  // One wheel notch: dir -1 up, +1 down.
  virtual void wheel(Model& m, int dir) = 0;

 private:
  serialNo serial_;
};

// The ability of v when it has it, else nullptr.
template <class Ability, class T>
Ability* ability(T* v) {
  return dynamic_cast<Ability*>(v);
}
template <class Ability, class T>
const Ability* ability(const T* v) {
  return dynamic_cast<const Ability*>(v);
}

}  // namespace nuvrel::tui
