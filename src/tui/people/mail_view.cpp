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

std::vector<seg> rightGroup(const drawCtx& dc, const convRow& r, const Theme& th) {
  std::vector<seg> out;
  if (r.Unread > 0) out.push_back(styled(" " + std::to_string(r.Unread) + " new", th.Unread));
  out.push_back(plain(" "));
  out.push_back(styled(padLeft(dc.ageNow(r.Last), 4), th.Dim));
  return out;
}

}  // namespace

std::vector<seg> authorCellStyled(const std::string& name, bool bot, const std::string& ad, int w,
                                  const term::Style& st, const Theme& th) {
  std::vector<seg> out = authorCell(name, bot, ad, w, th);
  out.front() = styled(name, st);
  return out;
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

lines mailScreen::rowLines(const drawCtx& dc, int w, bool sel, const convRow& r) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  const term::Style& st = r.Unread > 0 ? th.Unread : th.Text;
  std::vector<seg> left{plain(sel ? ">" : " ")};
  if (w < oneLineFrom) {
    left.push_back(styled(r.With, st));
    vecutil::Append(left, badgeSegs(r.Bot, r.Ad, th));
    return {row(w, sel, left, rightGroup(dc, r, th), th.Selected),
            row(w, sel, {plain("  "), styled(r.Preview, th.Dim)}, {}, th.Selected)};
  }
  int cell = std::min((w - 6) / 4, 20);
  int badges = badgeCells(r.Bot, r.Ad);
  std::string name = Trim(r.With, badges > 0 ? std::max(cell - badges, 1) : cell);
  vecutil::Append(left, authorCellStyled(name, r.Bot, r.Ad, cell, st, th));
  left.insert(left.end(), {plain(" "), styled(r.Preview, th.Dim)});
  return {row(w, sel, left, rightGroup(dc, r, th), th.Selected)};
}

lines mailScreen::view(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  lines out;
  if (auto texts = emptyText(); !texts.empty()) {
    for (const auto& t : texts) vecutil::Append(out, wrapStyled(t, w, th.Dim));
  } else {
    out = window(shownCount(), [&](int i, bool sel) { return rowLines(dc, w, sel, shown(i)); });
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
