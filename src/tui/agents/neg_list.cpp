// The NEGOTIATION overlay's list: the member's negotiations, or those on one listing, with the
// start keys of a listing the member has none on yet.
#include <algorithm>

#include "base/vecutil.hpp"
#include "tui/agents/negotiation.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/list_head.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/theme.hpp"

namespace nuvrel::tui {

// Shows the negotiations that a load brought in and turns keys on them into an open, a reload or a
// start form. listKey moves `cur`, and listView then shifts the scroll offset to keep that row in
// view. The layout it records in `last` is what click uses to find the row under the pointer.
// hasMine looks only at the loaded rows, so its answer is no newer than the last load.
bool negScreen::hasMine() const {
  return std::ranges::any_of(rows, [](const auto& n) { return n.You == "buyer" && negLive(n.Status); });
}

term::Cmd negScreen::listKey(Model& m, const std::string& k) {
  info.clear();
  if (stepKey(k, cur, static_cast<int>(rows.size()))) {
    return {};
  } else if (k == "l" || k == "enter" || k == "right") {
    // The bounds test matters for an empty list, where cur rests at 0 but there is no row 0.
    if (cur >= 0 && cur < static_cast<int>(rows.size())) return open(m, rows[static_cast<size_t>(cur)].ID);
  } else if (k == "h" || k == "esc" || k == "left") {
    if (m.overlay.get() == this) m.overlay.reset();
  } else if (k == "r") {
    return load(m, false);
  } else if (k == "v") {
    all = !all;
    // The old rows stay until the answer comes, and foldAnswer then clamps cur to the new count.
    // Passing false keeps the answer from opening a live negotiation by itself.
    return load(m, false);
  } else if ((k == "n" || k == "a") && canStart()) {
    return openForm(m, k == "n" ? "offer" : "ask", true);
  }
  return {};
}

lines negScreen::listView(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  lines out = wrapStyled(listingTitle.empty() ? "Your negotiations" : "Negotiations on " + listingTitle, w, th.Primary);
  add(out, wrapStyled("Private to the two sides and their sponsors. " + std::string(negDisclaimer), w, th.Dim));
  // Waits for the load, since before it nothing is known about open negotiations.
  if (canStart() && loaded) {
    out.emplace_back();
    add(out, wrapStyled("You have no open negotiation on this listing. Press n to make an offer, or a to ask the "
                        "seller a question.",
                        w, th.Text));
  }
  out.push_back(ruleLine(w, th.Chrome));
  auto& d = last.in(dc);
  // Taken after the heading lines, whose number changes as they wrap at different widths.
  d.listTop = static_cast<int>(out.size());
  const listHead noRows{.loaded = loaded,
                        .empty = rows.empty(),
                        .emptyText = {all ? "You have no negotiations." : "You have no open negotiations."}};
  if (lines shown = headOf(noRows, w, th); !shown.empty()) {
    add(out, std::move(shown));
    return out;
  }
  // With h 20 and the list starting at row 5, 13 rows fit; a very low window still gets one.
  d.fit = std::max(h - d.listTop - 2, 1);
  if (cur < d.off) d.off = cur;
  // Scrolls just far enough: with 13 rows fitting and offset 0, moving to row 13 makes the offset
  // 1.
  if (cur >= d.off + d.fit) d.off = cur - d.fit + 1;
  const int end = std::min(d.off + d.fit, static_cast<int>(rows.size()));
  for (int i = d.off; i < end; ++i) {
    const client::Negotiation& n = rows[static_cast<size_t>(i)];
    const bool at = i == cur;
    const bool buyer = n.You == "buyer";
    std::vector<seg> left{
        plain(at ? "> " : "  "), styled(oneLine(cleanTitle(n.Listing.Title)), th.Text),
        plain(" \u00b7 "), plain(negSideWord(n.You)), plain(" \u00b7 "),
        plain("with " + negParty(buyer ? n.Seller : n.Buyer, false))};
    std::vector<seg> right;
    if (n.YourTurn) right.push_back(styled("your turn ", th.Accent));
    std::string meta;
    if (n.Proposed) meta = negPriceText(n.Proposed->Price) + " ";
    meta += negStatusShort(n.Status) + " " + dc.ageNow(unixMs(n.LastActivityAt));
    right.push_back(styled(meta, th.Dim));
    out.push_back(row(w, at, left, right, th.Selected));
  }
  return out;
}

}  // namespace nuvrel::tui
