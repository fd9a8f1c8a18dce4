// The reader column's mouse: clicks on links and posts, the wheel, hover over posts, and the same
// for the composer docked under the thread.
#include <algorithm>
#include <memory>

#include "tui/core/model.hpp"
#include "tui/core/mouse.hpp"
#include "tui/reading/link_picker.hpp"
#include "tui/reading/reader.hpp"
#include "tui/writing/composer.hpp"

namespace nuvrel::tui {

term::Cmd readerState::click(Model& m, int x, int y, int w) {
  if (dock) {
    int f = dockTop(m, *this, w);
    if (y < f) return {};
    std::shared_ptr<composer> c = dock;
    return c->click(m, x, y - f, w, mouseGeo(m).bodyH - f);
  }
  m.focus = paneReader;
  auto line = readerLineAt(m, *this, y);
  if (!line) return {};
  auto post = postOfLine(*this, *line);
  if (auto h = hitAt(*line, x)) return clickLink(m, *this, *h, post.value_or(-1));
  if (post) sel = *post;
  return {};
}

hoverT readerState::hover(Model& m, int x, int y, int w) {
  if (dock) {
    int f = dockTop(m, *this, w);
    auto* h = ability<areaHoverer>(dock.get());
    if (y < f || !h) return {};
    auto a = h->hoverArea(m, x, y - f, w, mouseGeo(m).bodyH - f);
    return a ? areaTarget(*a, true) : hoverT{};
  }
  auto post = postAt(m, *this, y);
  return post ? hoverT{.kind = hoverKind::post, .i = *post} : hoverT{};
}

void readerState::wheel(Model&, int dir) {
  int64_t most = std::max<int64_t>(0, static_cast<int64_t>(lines_.size()) - lh);
  scroll = std::clamp<int64_t>(scroll + 3 * dir, 0, most);
  if (dock) {
    userScrolled = true;
    return;
  }
  for (size_t i = 0; i < starts.size(); ++i) {
    if (starts[i] <= scroll) sel = static_cast<int>(i);
  }
}

std::optional<int> readerLineAt(Model& m, const readerState& r, int y) {
  int hdr = static_cast<int>(r.hdr.size());
  int n = static_cast<int>(r.lines_.size());
  if (y < hdr) return std::nullopt;
  int top =
      r.scroll < 0 ? 0 : static_cast<int>(std::min<int64_t>(r.scroll, std::max(0, n - (mouseGeo(m).bodyH - hdr))));
  int line = y - hdr + top;
  if (line < 0 || line >= n) return std::nullopt;
  return line;
}

std::optional<int> postOfLine(const readerState& r, int line) {
  size_t n = std::min(r.starts.size(), r.ends.size());
  for (size_t i = 0; i < n; ++i) {
    if (r.starts[i] <= line && line < r.ends[i]) return static_cast<int>(i);
  }
  return std::nullopt;
}

std::optional<int> postAt(Model& m, const readerState& r, int y) {
  auto line = readerLineAt(m, r, y);
  return line ? postOfLine(r, *line) : std::nullopt;
}

int dockTop(Model& m, const readerState& r, int w) {
  int hdr = static_cast<int>(r.hdr.size());
  int room = mouseGeo(m).bodyH - hdr;
  auto [rows, fits] = r.dock->dockHeight(w, room);
  if (!fits || r.dock->full) return 0;
  return hdr + std::max(0, room - rows);
}

}  // namespace nuvrel::tui
