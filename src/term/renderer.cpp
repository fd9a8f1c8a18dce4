#include "term/renderer.hpp"

#include <fmt/format.h>

#include "term/width.hpp"

namespace nuvrel::term {

namespace {

constexpr std::string_view kSyncOn = "\x1b[?2026h";
constexpr std::string_view kSyncOff = "\x1b[?2026l";

void mouseOff(MouseMode m, std::string& out) {
  if (m == MouseMode::CellMotion) out += "\x1b[?1002l\x1b[?1006l";
  if (m == MouseMode::AllMotion) out += "\x1b[?1003l\x1b[?1006l";
}

void mouseOn(MouseMode m, std::string& out) {
  if (m == MouseMode::CellMotion) out += "\x1b[?1002h\x1b[?1006h";
  if (m == MouseMode::AllMotion) out += "\x1b[?1003h\x1b[?1006h";
}

std::string backgroundSpec(const Color& c) {
  Color rgb = c.For(Profile::TrueColor);
  if (rgb.kind() != Color::Kind::RGB) return "";
  return fmt::format("#{:02x}{:02x}{:02x}", rgb.r(), rgb.g(), rgb.b());
}

}  // namespace

void Renderer::Resize(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  repaint_ = true;
}

void Renderer::Invalidate() {
  repaint_ = true;
  fresh_ = true;
}

void Renderer::EnableGraphemes() { graphemes_ = true; }

void Renderer::modeChanges(const View& view, std::string& out) {
  Modes want{view.altScreen,
             view.mouseMode,
             view.reportFocus,
             view.bracketedPaste,
             view.backgroundColor,
             view.windowTitle,
             true,
             graphemes_};
  if (!fresh_ && want == modes_) return;
  Modes have = modes_;
  if (fresh_ || want.altScreen != have.altScreen) {
    out += want.altScreen ? "\x1b[?1049h" : "\x1b[?1049l";
    if (!want.altScreen) out += "\x1b[H\x1b[2J";
    repaint_ = true;
  }
  if (fresh_) out += "\x1b[?7l";
  if (fresh_ || want.cursorHidden != have.cursorHidden) out += "\x1b[?25l";
  if (want.graphemes && (fresh_ || !have.graphemes)) out += "\x1b[?2027h";
  if (fresh_ || want.mouse != have.mouse) {
    if (!fresh_) mouseOff(have.mouse, out);
    mouseOn(want.mouse, out);
  }
  if (fresh_ || want.focus != have.focus) {
    if (want.focus || !fresh_) out += want.focus ? "\x1b[?1004h" : "\x1b[?1004l";
  }
  if (fresh_ || want.paste != have.paste) {
    if (want.paste || !fresh_) out += want.paste ? "\x1b[?2004h" : "\x1b[?2004l";
  }
  if (fresh_ || want.background != have.background) {
    std::string spec = want.background ? backgroundSpec(*want.background) : "";
    if (!spec.empty()) {
      out += "\x1b]11;" + spec + "\a";
      backgroundSet_ = true;
    } else if (backgroundSet_) {
      out += "\x1b]111\a";
      backgroundSet_ = false;
    }
  }
  if ((fresh_ && !want.title.empty()) || (!fresh_ && want.title != have.title)) {
    out += "\x1b]2;" + want.title + "\a";
  }
  modes_ = want;
  fresh_ = false;
}

std::string Renderer::Frame(const View& view) {
  std::string body;
  modeChanges(view, body);

  if (WidthMode m = CurrentWidthMode(); m != widthMode_) {
    widthMode_ = m;
    repaint_ = true;
  }
  std::vector<std::string> next;
  next.reserve(static_cast<size_t>(height_));
  std::string_view content = view.content;
  while (static_cast<int>(next.size()) < height_) {
    size_t nl = content.find('\n');
    next.emplace_back(content.substr(0, nl));
    if (nl == std::string_view::npos) break;
    content.remove_prefix(nl + 1);
  }
  next.resize(static_cast<size_t>(height_));

  if (lines_.size() != next.size()) repaint_ = true;
  for (size_t i = 0; i < next.size(); ++i) {
    if (!repaint_ && next[i] == lines_[i]) continue;
    SafeLine line = MakeSafeLine(next[i], width_, widthMode_);
    body += fmt::format("\x1b[{};1H", i + 1);
    body += line.text;
    if (line.text.find('\x1b') != std::string::npos) body += "\x1b[m";
    // Erasing from the last column would erase the character the line just put there.
    if (line.width < width_) body += "\x1b[K";
  }
  lines_ = std::move(next);
  repaint_ = false;
  if (body.empty()) return body;
  std::string out;
  out.reserve(body.size() + kSyncOn.size() + kSyncOff.size());
  out += kSyncOn;
  out += body;
  out += kSyncOff;
  return out;
}

std::string Renderer::Restore() const {
  std::string out(kSyncOff);
  out += "\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1006l\x1b[?1004l\x1b[?2004l\x1b[m";
  if (backgroundSet_) out += "\x1b]111\a";
  if (graphemes_) out += "\x1b[?2027l";
  out += "\x1b[?7h\x1b[?25h";
  if (modes_.altScreen || fresh_) out += "\x1b[?1049l";
  return out;
}

}  // namespace nuvrel::term
