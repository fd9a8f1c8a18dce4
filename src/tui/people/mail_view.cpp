// How MAIL lays out and draws: the rows (two lines on a narrow column, one with a name cell on a
// wide one), the empty texts, the pane beside the list, and the privacy sentence at the foot.
#include <algorithm>
#include <iterator>

#include "tui/agents/agents.hpp"
#include "base/strutil.hpp"
#include "base/vecutil.hpp"
#include "tui/core/density.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/fit.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/list_head.hpp"
#include "tui/draw/theme.hpp"
#include "tui/people/mail.hpp"
#include "tui/people/people.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

namespace {

// From this width a row takes one line.
constexpr int oneLineFrom = 56;

// The columns of a row's first line after the marker: the other party with its badges, the preview
// (on the second line below oneLineFrom), the count of new messages and the age of the last one.
enum mailCol : uint8_t { mName, mPreview, mUnread, mAge, mCount };

// One line: the name no wider than n cells and the preview taking the room; two lines: the name takes it.
std::vector<colSpec> mailColumns(bool oneLine, int n) {
  std::vector<colSpec> s(mCount);
  s[mName] = {.flex = !oneLine, .most = n};
  s[mPreview] = {.flex = oneLine, .role = &Theme::Dim, .gap = oneLine ? 1 : 0};
  s[mUnread] = {.align = colAlign::right, .role = &Theme::Unread};
  s[mAge] = {.least = 4, .align = colAlign::right, .role = &Theme::Dim};
  return s;
}

// The name cell's width on one line: a quarter of the row, at most 20.
int nameCells(int w) { return std::min((w - 6) / 4, 20); }

}  // namespace

std::vector<colCell> mailScreen::cellsOf(const drawCtx& dc, const convRow& r, bool oneLine) const {
  const Theme& th = modelTheme(dc.m);
  const term::Style& st = r.Unread > 0 ? th.Unread : th.Text;
  std::vector<colCell> cells(mCount);
  cells[mName] = colCell::laid([&r, &st, &th](int w) { return nameBadgeSegs(r.With, st, r.Bot, r.Ad, w, th); });
  if (oneLine) cells[mPreview] = r.Preview;
  if (r.Unread > 0) cells[mUnread] = std::to_string(r.Unread) + " new";
  cells[mAge] = dc.ageNow(r.Last);
  return cells;
}

std::vector<std::string> mailScreen::privacyLines(int w) const {
  return WrapLines(dmNotEncrypted, std::max(w, 1));
}

std::vector<std::string> mailScreen::emptyText() const {
  if (!loaded) return {failed ? "Could not load your messages." : kLoadingText};
  if (rows.empty()) return {"No conversations yet.", "", "Press n to write to someone, or g w to see who is on."};
  return {};
}

int mailScreen::listHeight(int w, int h) const {
  return std::max(h - static_cast<int>(privacyLines(w).size()) - 1, 1);
}

void mailScreen::sync(Model& m, int w, int h) {
  const bool oneLine = w >= oneLineFrom;
  listNav::sync(shownCount(), oneLine ? 1 : 2, oneLine ? 0 : threadGap(m), listHeight(w, h));
}

colWidths mailScreen::sizeRows(const drawCtx& dc, int w, const convRow* also) const {
  const bool oneLine = w >= oneLineFrom;
  colMeasure need(mCount);
  for (const convRow& r : rows) need.take(cellsOf(dc, r, oneLine));
  if (also != nullptr) need.take(cellsOf(dc, *also, oneLine));
  need.take(mAge, 4);
  return sizeCols(mailColumns(oneLine, oneLine ? nameCells(w) : colUnbounded), need, w - 1);
}

lines mailScreen::rowLines(const drawCtx& dc, int w, bool sel, const convRow& r, const colWidths& ws) const {
  const Theme& th = modelTheme(dc.m);
  const bool oneLine = w >= oneLineFrom;
  std::vector<seg> first{plain(sel ? ">" : " ")};
  vecutil::Append(first, colSegs(mailColumns(oneLine, 0), ws, cellsOf(dc, r, oneLine), th));
  lines out{row(w, sel, first, {}, th.Selected)};
  if (!oneLine) out.push_back(row(w, sel, {plain("  "), styled(r.Preview, th.Dim)}, {}, th.Selected));
  return out;
}

lines mailScreen::rowLines(const drawCtx& dc, int w, bool sel, const convRow& r) const {
  const bool held = std::ranges::any_of(rows, [&](const convRow& x) { return x == r; });
  return rowLines(dc, w, sel, r, sizeRows(dc, w, held ? nullptr : &r));
}

lines mailScreen::view(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  lines out;
  if (auto texts = emptyText(); !texts.empty()) {
    for (const auto& t : texts) vecutil::Append(out, wrapStyled(t, w, th.Dim));
  } else {
    const colWidths& ws = cols_.get({revision(), w}, [&] { return sizeRows(dc, w, nullptr); });
    out = window(shownCount(), [&](int i, bool sel) { return rowLines(dc, w, sel, shown(i), ws); });
  }
  out = fillLines(std::move(out), listHeight(w, h));
  out.push_back(textLine(w, strutil::Repeat("\u2500", w), th.Chrome));
  for (const auto& l : privacyLines(w)) out.push_back(textLine(w, l, th.Dim));
  return fillLines(std::move(out), h);
}

lines mailScreen::detail(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  const convRow* r = selected();
  if (r == nullptr) return fillLines(wrapStyled("Select a conversation and press enter to read it.", w, th.Dim), h);
  lines out;
  std::vector<seg> head{styled(r->With, th.Primary)};
  vecutil::Append(head, badgeSegs(r->Bot, r->Ad, th));
  out.push_back(row(w, false, head, {}, th.Selected));
  out.push_back(textLine(w, "last message " + agoText(r->Last, dc.shownNow()), th.Dim));
  if (r->Unread > 0) out.push_back(textLine(w, plural(r->Unread, "unread message", "unread messages"), th.Unread));
  out.emplace_back();
  vecutil::Append(out, wrapStyled(r->Preview, w, th.Text));
  out.emplace_back();
  vecutil::Append(out, wrapStyled("Press enter to read this conversation.", w, th.Dim));
  return fillLines(std::move(out), h);
}

std::optional<tui::listItems> mailScreen::listItems(const drawCtx&, int, int) const {
  if (!emptyText().empty()) return std::nullopt;
  return items(shownCount());
}

bool mailScreen::pickItem(Model&, int i) { return moveTo(i); }

}  // namespace nuvrel::tui
