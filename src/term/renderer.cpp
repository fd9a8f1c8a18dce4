#include "term/renderer.hpp"

#include <algorithm>
#include <utility>

#include "term/width.hpp"

namespace nuvrel::term {

void Renderer::Resize(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  repaint_ = true;
}

void Renderer::Invalidate() {
  repaint_ = true;
  modes_.Invalidate();
}

void Renderer::EnableGraphemes() { modes_.EnableGraphemes(); }

void Renderer::EnableMargins() { modes_.EnableMargins(); }

void Renderer::ProbeClusters() { probe_ = true; }

bool Renderer::CursorReport(int row, int col) {
  switch (drawnWidths_.Learn(row, col)) {
    case DrawnWidths::Answer::NotOurs:
      return false;
    case DrawnWidths::Answer::AsMeasured:
      remeasure_ = true;  // rows measured before have fewer marks than they could
      return false;
    case DrawnWidths::Answer::Apart:
      repaint_ = true;
      return true;
  }
  return false;
}

std::string Renderer::Frame(const View& view) {
  // Written after the opening mark; nothing written but the mark is no frame.
  std::string body(kSyncOn);
  if (modes_.Write(view, body)) repaint_ = true;
  startFrame(body);
  Pen at;
  // The rows the view kept from the one drawn last are on the screen already: only the others are
  // compared, and as nothing moved but those, no pane is looked at for scrolling.
  const bool keeps = !repaint_ && view.keptOf != 0 && view.keptOf == drawnView_;
  auto kept = [&](int y) {
    return keeps && std::cmp_less(y, view.kept.size()) && view.kept[static_cast<size_t>(y)] != 0;
  };
  int until = height_;
  while (until > 0 && kept(until - 1)) --until;
  drawnView_ = view.id;
  splitLines(view.content, until);
  endsKnown_ = false;
  if (!repaint_ && !keeps && !view.panes.empty()) scrollPanes(view, lines_, at, body);
  for (int y = 0; y < until; ++y) {
    const auto i = static_cast<size_t>(y);
    if (kept(y) || (!repaint_ && rows_[i].line == lines_[i])) continue;
    drawLine(y, at, body);
  }
  setPen(0, 0, at, body);
  repaint_ = false;
  if (body.size() == kSyncOn.size()) return {};
  body += kSyncOff;
  return body;
}

void Renderer::startFrame(std::string& out) {
  if (WidthMode m = CurrentWidthMode(); m != widthMode_) {
    widthMode_ = m;
    repaint_ = true;
  }
  if (pens_.Full()) {
    pens_.Clear();
    repaint_ = true;
  }
  if (rows_.size() != static_cast<size_t>(height_)) {
    rows_.assign(static_cast<size_t>(height_), Drawn{});
    repaint_ = true;
  }
  if (remeasure_ && !repaint_) remeasure();
  remeasure_ = false;
  // Written where this frame's lines then go, as every line is drawn.
  if (probe_ && repaint_ && modes_.altScreen()) {
    // Empty on a screen too small for it: asked again once the screen grows.
    const std::string probe = drawnWidths_.Probe(width_, height_);
    probe_ = probe.empty();
    out += probe;
  }
}

void Renderer::splitLines(std::string_view content, int until) {
  lines_.assign(static_cast<size_t>(height_), std::string_view());
  for (int y = 0; y < until; ++y) {
    size_t nl = content.find('\n');
    lines_[static_cast<size_t>(y)] = content.substr(0, nl);
    if (nl == std::string_view::npos) break;
    content.remove_prefix(nl + 1);
  }
}

std::string Renderer::Restore() const { return modes_.Restore(); }

}  // namespace nuvrel::term
