// The reader column's mouse: clicks on links and posts, the wheel, hover over posts, and the same
// for the composer docked under the thread.
#include <algorithm>
#include <memory>

#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"
#include "tui/core/mouse.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/body.hpp"
#include "tui/problems/problems.hpp"
#include "tui/reading/link_picker.hpp"
#include "tui/reading/reader.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::tui {

namespace {

// The first thread line on view, for a pane of body height h: the scroll, kept to the last page.
int firstShown(const readerState& r, int h) {
  int hdr = static_cast<int>(r.hdr.size());
  int n = static_cast<int>(r.last->lines_.size());
  // The scroll may lie past the end, so it is held to the last full page: 100 lines, a body of 30
  // and a header of 4 allow at most 74. A thread shorter than the pane starts at 0.
  return r.scroll < 0 ? 0 : static_cast<int>(std::min<int64_t>(r.scroll, std::max(0, n - (h - hdr))));
}

}  // namespace

term::Cmd readerState::click(Model& m, int x, int y, int w) {
  if (dock) {
    int f = dockTop(m, *this, w);
    // Clicks above the docked form are ignored, so the selected post cannot change while the form
    // is open. Below, y is counted from the form's first row.
    if (y < f) return {};
    std::shared_ptr<overlay> c = dockForm();
    return ability<overlayClicker>(c.get())->click(m, x, y - f, w, mouseGeo(m).bodyH - f);
  }
  m.focus = paneReader;
  auto line = readerLineAt(m, *this, y);
  if (!line) return {};
  auto post = postOfLine(*this, *line);
  // Links are tried before posts, so clicking one leaves the selection alone. A link on a line
  // outside any post is passed with -1.
  if (auto h = hitAt(*line, x)) return clickLink(m, *this, *h, post.value_or(-1));
  if (!post) return {};
  sel = *post;
  // A header row of the agents' block folds and unfolds as enter does.
  const auto i = static_cast<size_t>(*post);
  // The selection is set first because aqOpenKey gets only the reader, not the index. The bound is
  // checked because the index comes from the laid out lines, not from posts.
  if (i < posts.size() && (posts[i].AQ == aqHead || posts[i].AQ == aqRoomHead)) return aqOpenKey(m, *this).first;
  return {};
}

hoverT readerState::hover(Model& m, int x, int y, int w) {
  if (dock) {
    int f = dockTop(m, *this, w);
    auto* h = ability<areaHoverer>(&composerOverlay(*dock));
    if (y < f || !h) return {};
    auto a = h->hoverArea(m, x, y - f, w, mouseGeo(m).bodyH - f);
    return a ? areaTarget(*a, true) : hoverT{};
  }
  auto post = postAt(m, *this, y);
  return post ? hoverT{.kind = hoverKind::post, .i = *post} : hoverT{};
}

lines readerState::hoverLines(const drawCtx& dc, lines drawn, const hoverT& t, int w) const {
  const Model& m = dc.m;
  if (t.kind == hoverKind::post) return hoverPostLines(m, *this, std::move(drawn), t.i);
  if (t.inDock) return hoverDockLines(m, *this, std::move(drawn), t, w);
  return drawn;
}

lines hoverPostLines(const Model& m, const readerState& r, lines drawn, int i) {
  size_t n = std::min(r.last->starts.size(), r.last->ends.size());
  // An index from an earlier layout may be out of range by now, and the selected post is left as
  // drawn.
  if (i < 0 || static_cast<size_t>(i) >= n || i == r.sel) return drawn;
  int hdr = static_cast<int>(r.hdr.size());
  int from = hdr + static_cast<int>(r.last->starts[static_cast<size_t>(i)]) - firstShown(r, mouseGeo(m).bodyH);
  int to = from + static_cast<int>(r.last->ends[static_cast<size_t>(i)] - r.last->starts[static_cast<size_t>(i)]);
  return hoverRowsLines(std::move(drawn), from, to, hdr, modelTheme(m));
}

lines hoverDockLines(const Model& m, const readerState& r, lines drawn, const hoverT& t, int w) {
  if (!r.dock) return drawn;
  return hoverAreaLines(std::move(drawn), dockTop(m, r, w), 0, t, modelTheme(m));
}

void readerState::wheel(Model&, int dir) {
  // With a form docked the selection is the post the form is about: only the thread moves.
  if (dock) {
    scrollThread(3 * dir);
  } else {
    scrollBy(3 * dir);
  }
}

std::optional<int> readerLineAt(Model& m, const readerState& r, int y) {
  int hdr = static_cast<int>(r.hdr.size());
  int n = static_cast<int>(r.last->lines_.size());
  // Header rows stay put while the thread scrolls and match no thread line.
  if (y < hdr) return std::nullopt;
  int line = y - hdr + firstShown(r, mouseGeo(m).bodyH);
  if (line < 0 || line >= n) return std::nullopt;
  return line;
}

std::optional<int> postOfLine(const readerState& r, int line) {
  size_t n = std::min(r.last->starts.size(), r.last->ends.size());
  for (size_t i = 0; i < n; ++i) {
    // The end is exclusive, so a line where one post stops and the next starts belongs to the
    // next. Lines between posts belong to none.
    if (r.last->starts[i] <= line && line < r.last->ends[i]) return static_cast<int>(i);
  }
  return std::nullopt;
}

std::optional<int> postAt(Model& m, const readerState& r, int y) {
  auto line = readerLineAt(m, r, y);
  return line ? postOfLine(r, *line) : std::nullopt;
}

// The dock must exist, as it is dereferenced here; the callers in the mouse code test it first.
int dockTop(const Model& m, const readerState& r, int w) {
  int hdr = static_cast<int>(r.hdr.size());
  int room = mouseGeo(m).bodyH - hdr;
  auto [rows, fits] = dockHeight(*r.dock, w, room);
  // A top of 0 gives the form the whole pane, header included, so no row counts as above it.
  if (!fits || dockFull(*r.dock)) return 0;
  // Otherwise the form sits at the bottom: a body of 30, a header of 4 and a form of 10 rows put
  // its top at 20.
  return hdr + std::max(0, room - rows);
}

}  // namespace nuvrel::tui
