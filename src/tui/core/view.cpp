// The frame as the core draws it today: the header, the body columns and the footer (status, the
// quit question or the screen's hints), each line exactly the terminal's width. Breadcrumbs, the
// banner and the Home strip join as their owners land.
#include "tui/core/view.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "tui/core/live.hpp"
#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/draw/header.hpp"
#include "tui/draw/hints.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/theme.hpp"
#include "tui/reading/reader.hpp"

namespace nuvrel::tui {

namespace {
constexpr int kHeaderRows = 1;
constexpr int kFooterRows = 1;
const Theme& themeOf(const Model& m) {
  if (m.d.Theme) return *m.d.Theme;
  static const Theme fallback = New("");
  return fallback;
}

std::string headerLine(Model& m, const Theme& th) {
  headerInput in;
  in.w = m.w;
  in.theme = &th;
  in.note = m.headerNote;
  in.boardName = m.boardName.empty() ? std::string("nuvrel") : m.boardName;
  // Until the breadcrumb trail lands, the screen on top is the one crumb.
  screen& t = top(m);
  std::string where = t.location(m);
  in.crumbs = {crumb{.text = crumbText(where.empty() ? t.name() : where), .to = &t, .home = m.stack.size() == 1}};
  in.liveLabel = liveLabel(m);
  in.handle = m.d.Handle;
  return header(in);
}

std::string footerLine(Model& m, const Theme& th) {
  std::optional<footerLineT> line;
  if (m.quitAsk) {
    line = footerLineT{"Quit? y/n", th.Warning};
  } else if (!m.status.text.empty()) {
    line = footerLineT{m.status.text, m.status.kind == statusError ? th.Error : th.Dim};
  }
  std::vector<hintSpan> spans;
  if (!line) {
    std::vector<std::string> hints = m.overlay ? m.overlay->hints() : top(m).hints(m);
    spans = placeFooterHints(hints, m.w, 1, !m.overlay);
  }
  std::vector<std::string> rows = footerLines(m.w, 1, line, spans, hoverT{}, th);
  return rows.empty() ? exactly("", m.w) : rows.front();
}

}  // namespace

bodyLayout layoutBody(const Model& m) {
  bodyLayout l;
  l.tooSmall = m.w < m.d.Config.UI.MinCols || m.h < m.d.Config.UI.MinRows;
  l.bodyH = std::max(0, m.h - kHeaderRows - kFooterRows);
  l.listW = m.reader ? m.w / 2 : m.w;
  l.readerW = m.reader ? m.w - l.listW - 1 : 0;
  return l;
}

term::View frame(Model& m) {
  term::View v;
  v.altScreen = true;
  if (m.d.Config.UI.Mouse) v.mouseMode = term::MouseMode::CellMotion;
  bodyLayout l = layoutBody(m);
  if (l.tooSmall) {
    v.content = "Terminal too small";
    return v;
  }
  const Theme& th = themeOf(m);
  lines out{headerLine(m, th)};
  lines body = m.overlay ? m.overlay->view(m, m.w, l.bodyH) : top(m).view(m, l.listW, l.bodyH);
  if (!m.overlay && m.reader) {
    lines right = m.reader->view(m, l.readerW, l.bodyH, m.focus == paneReader);
    for (size_t i = 0; i < right.size(); ++i) {
      if (i >= body.size()) body.emplace_back();
      body[i] = exactly(body[i], l.listW) + ' ' + right[i];
    }
  }
  body.resize(static_cast<size_t>(l.bodyH));
  for (const std::string& b : body) out.push_back(exactly(b, m.w));
  out.push_back(footerLine(m, th));
  for (size_t i = 0; i < out.size(); ++i) {
    if (i > 0) v.content += '\n';
    v.content += out[i];
  }
  return v;
}

const Theme& theme(const Model& m) { return themeOf(m); }

}  // namespace nuvrel::tui
