// The LISTING picker: the four statuses of one's own listing, the change sent to the board, and the
// new listing put in every row that shows the thread.
#include <algorithm>

#include "base/vecutil.hpp"
#include "client/errors.hpp"
#include "tui/agents/market.hpp"
#include "tui/core/apicmd.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/refresh.hpp"
#include "tui/core/busy.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/gate.hpp"
#include "tui/core/limits.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/form.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/theme.hpp"
#include "tui/home/home.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

namespace {

// Shared by the gate, the offline refusal and the failure text, so all three name the same action.
constexpr std::string_view kDoing = "changing the listing";

// The highest valid cursor, taken from the list so that moving, choosing and clicking share one
// bound.
int lastStatus() { return static_cast<int>(listingStatuses().size()) - 1; }

lines titleLines(const Model& m, const statusPicker& p, int w) {
  return wrapStyled("Set the status of " + p.title_, w, modelTheme(m).Primary);
}

// Rows of the thread that show a listing take the new one; a row without a listing stays so.
void putListing(std::vector<threadRow>& rows, int64_t id, const listingRow& l) {
  for (auto& r : rows) {
    // Both tests matter: the id picks the thread, and a row that carries no listing is not given
    // one.
    if (r.ID == id && r.Listing) r.Listing = l;
  }
}

void closePicker(Model& m, const overlay* p) {
  // Closes only this picker, not an overlay that has since taken its place. The reset may drop the
  // last reference to it, so update() returns at once without touching a member.
  if (m.overlay.get() == p) m.overlay.reset();
}

}  // namespace

std::vector<std::string> statusPicker::hints() const {
  if (busy) return {"esc close"};
  return {"enter set", "\u2191\u2193 move", "esc cancel"};
}

term::Cmd statusPicker::update(Model& m, const term::Msg& msg) {
  const auto* k = msg.as<term::KeyPressMsg>();
  if (!k) return {};
  const std::string n = keyName(*k);
  if (n == "esc" || n == "left" || n == "h" || n == "q") {
    closePicker(m, this);
    return {};
  }
  if (n == "j" || n == "down") {
    cursor = std::min(cursor + 1, lastStatus());
  } else if (n == "k" || n == "up") {
    cursor = std::max(cursor - 1, 0);
  } else if (n.size() == 1 && n[0] >= '1' && n[0] <= '4') {
    // A digit chooses and sends in one step: "3" gives cursor 2, the third status.
    cursor = n[0] - '1';
    return choose(m);
  } else if (n == "enter" || n == "right" || n == "l") {
    return choose(m);
  }
  return {};
}

// Marks the picker busy and hands the write to the gate. onListingStatus handles the result,
// closing the picker or showing the failure.
term::Cmd statusPicker::choose(Model& m) {
  // A second enter, digit or click while a change is under way sends nothing.
  if (busy) return {};
  const std::string status = listingStatuses()[static_cast<size_t>(std::clamp(cursor, 0, lastStatus()))];
  busy = true;
  errText.clear();
  // Qualified because the picker's own id field, the thread's id, hides the overlay's id() method.
  const formID from = overlay::id();
  const int64_t thread = id;
  // Captures copies and not the picker, which can be closed with esc while the write is pending.
  // Moving the cursor meanwhile doesn't alter the status sent either.
  auto write = [from, thread, status](Model& mm) -> term::Cmd {
    return apiValueCmd<listingStatusMsg, &listingStatusMsg::l>(
        mm.d, [thread, status](client::API& a, const Context& cx) { return a.SetListingStatus(cx, thread, status); },
        listingStatusMsg{.from = from, .id = thread, .status = status});
  };
  return gateWrite(m, std::string(kDoing), "listing:" + std::to_string(thread), write,
                   {offlineRefusal<statusPicker>(from, std::string(kDoing))});
}

term::Cmd onListingStatus(Model& m, const listingStatusMsg& msg) {
  if (msg.err) {
    std::string text = writeFailure(m, kDoing, msg.err);
    // The failure is shown in the picker that sent it, or as a notice when that picker is gone.
    if (!failInForm<statusPicker>(m, msg.from, text)) notice(m, std::move(text));
    return {};
  }
  online(m);
  if (auto picker = stillOpen<statusPicker>(m, msg.from)) closePicker(m, picker.get());
  client::Listing l = msg.l;
  // A reply without a status takes the one asked for, so the rows and the notice don't go blank.
  if (l.Status.empty()) l.Status = msg.status;
  const std::optional<listingRow> row = rowListing(&l);
  // Lists on the stack and those of home are updated separately, so a listing shown in both
  // changes in both.
  for (auto& s : m.stack) {
    if (threadList* list = asList(s.get())) putListing(editRows(*list), msg.id, *row);
  }
  for (const auto& list : homeLists(m)) putListing(editRows(*list), msg.id, *row);
  notice(m, "The listing is now " + statusText(*row) + ".");
  // The reader's head takes the listing as the board now has it.
  readerState* r = threadReader(m, msg.id);
  // Refreshes only when a reader has this thread and its head shows a listing; otherwise there is
  // no further command.
  return r != nullptr && readerHead(*r).Listing ? refreshThread(m, msg.id) : term::Cmd{};
}

// click() relies on this layout: the wrapped title, one blank line, then one row for each status
// in list order.
lines statusPicker::view(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  lines out = titleLines(m, *this, w);
  out.push_back(blankLine(w));
  const auto& st = listingStatuses();
  for (size_t i = 0; i < st.size(); ++i) {
    const bool at = static_cast<int>(i) == cursor;
    out.push_back(row(w, at, {plain(at ? "> " : "  "), plain(st[i])}, {}, th.Selected));
  }
  out.push_back(blankLine(w));
  vecutil::Append(out, formStatus(w, busy, errText, {}, th));
  return fillLines(std::move(out), h);
}

term::Cmd statusPicker::click(Model& m, int, int y, int w, int) {
  // Wraps the title at the same width as view() to find the first status row. With a title of two
  // lines, y 3 gives 3 - 2 - 1 = 0, the first status. Clicks on the title come out negative, and
  // those below the list exceed lastStatus(); both are ignored.
  const int i = y - static_cast<int>(titleLines(m, *this, w).size()) - 1;
  if (busy || i < 0 || i > lastStatus()) return {};
  cursor = i;
  return choose(m);
}

}  // namespace nuvrel::tui
