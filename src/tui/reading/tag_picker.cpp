/*
 * Turns a key or a click into one tag for the thread list it holds. The first entry is the empty
 * string, so going back to all threads takes the same path as choosing a tag: through pick() into
 * the list's setTag. Drawing stores the first entry it showed in last, and click and hover read it
 * back, so a mouse row is matched against the window last drawn.
 */
#include "tui/reading/tag_picker.hpp"

#include <algorithm>

#include "base/vecutil.hpp"
#include "term/key.hpp"
#include "term/messages.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/model.hpp"
#include "tui/core/mouse.hpp"
#include "tui/core/press.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/list_head.hpp"
#include "tui/draw/mouse.hpp"
#include "tui/reading/thread_list.hpp"

namespace nuvrel::tui {

namespace {

std::string shown(const std::string& entry) { return entry.empty() ? "(all threads)" : "#" + entry; }

// The picker's entry on body row y: below the title, the blank and the status line while the tags
// load, within the window its view shows.
std::optional<int> pickerEntry(const tagPicker& p, int y, int height) {
  int first = p.tl->vocabLoaded ? 2 : 3;
  return listEntryAt(y, first, p.last->offset, static_cast<int>(p.entries().size()), height);
}

}  // namespace

std::vector<std::string> tagPicker::entries() const {
  std::vector<std::string> out{""};
  out.insert(out.end(), tl->vocab.begin(), tl->vocab.end());
  return out;
}

tagPicker::tagPicker(std::shared_ptr<threadList> list) : tl(std::move(list)) {
  if (!tl) return;
  auto e = entries();
  auto it = std::ranges::find(e, tl->tag);
  // A tag that is not among the entries, as while the tags still load, puts the cursor on 0, all
  // threads. With tags a and b, a list filtered on b starts at 2.
  cursor = it == e.end() ? 0 : static_cast<int>(it - e.begin());
}

term::Cmd tagPicker::pick(Model& m) {
  auto e = entries();
  std::string entry = e[static_cast<size_t>(std::clamp(cursor, 0, static_cast<int>(e.size()) - 1))];
  if (m.overlay.get() == this) m.overlay.reset();
  return tl->setTag(m, entry);
}

term::Cmd tagPicker::update(Model& m, const term::Msg& msg) {
  const auto* k = msg.as<term::KeyPressMsg>();
  if (!k) return {};
  int last = static_cast<int>(entries().size()) - 1;
  // The tags can arrive between two keys, so the cursor is brought into range before it moves.
  // entries() holds at least the empty entry, which keeps last at 0 or above, as clamp needs.
  cursor = std::clamp(cursor, 0, last);
  std::string n = keyName(*k);
  if (n == "k" || n == "up") cursor = std::clamp(cursor - 1, 0, last);
  else if (n == "j" || n == "down") cursor = std::clamp(cursor + 1, 0, last);
  else if (n == "home") cursor = 0;
  else if (n == "end" || n == "G") cursor = last;
  else if (n == "enter" || n == "right" || n == "l") return pick(m);
  else if ((n == "esc" || n == "q" || n == "h" || n == "left") && m.overlay.get() == this) m.overlay.reset();
  return {};
}

lines tagPicker::view(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  auto e = entries();
  const Theme& th = modelTheme(m);
  lines out{textLine(w, "Pick a tag to filter by", th.Primary), blankLine(w)};
  if (!tl->vocabLoaded) out.push_back(loadingLine(w, th));
  // Counted once the lines above the entries are in: h of 10 leaves 8 rows, or 7 while the tags
  // load. One row is laid out even without room; the resize at the end cuts the surplus.
  int rows = std::max(h - static_cast<int>(out.size()), 1);
  const int cursor = std::clamp(this->cursor, 0, static_cast<int>(e.size()) - 1);
  auto& d = last.in(dc);
  d.offset = windowFrom(d.offset, cursor, rows, static_cast<int>(e.size()));
  for (int i = d.offset, n = 0; i < static_cast<int>(e.size()) && n < rows; ++i, ++n) {
    std::string entry = (i == cursor ? "> " : "  ") + shown(e[static_cast<size_t>(i)]);
    out.push_back(row(w, i == cursor, {plain(std::move(entry))}, {}, th.Selected));
  }
  if (tl->vocabLoaded && tl->vocab.empty()) vecutil::Append(out, wrapStyled("This district has no tags.", w, th.Dim));
  out.resize(static_cast<size_t>(std::max(h, 0)), blankLine(w));
  return out;
}

term::Cmd tagPicker::click(Model& m, int, int y, int, int height) {
  auto i = pickerEntry(*this, y, height);
  if (!i) return {};
  // The click goes on through the enter key, so mouse and keyboard share one way to pick.
  cursor = *i;
  return update(m, term::KeyPressMsg{keyFor("enter")});
}

std::optional<tui::hoverArea> tagPicker::hoverArea(Model&, int, int y, int, int height) {
  if (!pickerEntry(*this, y, height)) return std::nullopt;
  return rowArea(y);
}

}  // namespace nuvrel::tui
