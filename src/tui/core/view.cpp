// A plain frame: header, body, status line. The drawing subsystem's frame replaces it.
#include "tui/core/view.hpp"

#include <algorithm>
#include <string>

#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/reading/reader.hpp"

namespace nuvrel::tui {

namespace {
constexpr int kHeaderRows = 1;
constexpr int kFooterRows = 1;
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
  bodyLayout l = layoutBody(m);
  if (l.tooSmall) {
    v.content = "Terminal too small";
    return v;
  }
  lines out{m.boardName.empty() ? std::string("nuvrel") : m.boardName};
  lines body = m.overlay ? m.overlay->view(m, m.w, l.bodyH) : top(m).view(m, l.listW, l.bodyH);
  if (!m.overlay && m.reader) {
    lines right = m.reader->view(m, l.readerW, l.bodyH, m.focus == paneReader);
    for (size_t i = 0; i < right.size(); ++i) {
      if (i >= body.size()) body.emplace_back();
      body[i] += std::string(1, ' ') + right[i];
    }
  }
  body.resize(static_cast<size_t>(l.bodyH));
  out.insert(out.end(), body.begin(), body.end());
  out.push_back(m.quitAsk ? "Quit? y/n" : m.status.text);
  for (size_t i = 0; i < out.size(); ++i) {
    if (i > 0) v.content += '\n';
    v.content += out[i];
  }
  return v;
}

}  // namespace nuvrel::tui
