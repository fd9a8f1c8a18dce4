/*
 * Builds a board's privacy text as styled lines and shows a scrollable window of it as an overlay.
 * Each drawing wraps the whole text anew and records the page size and the largest scroll; key
 * handling then moves the scroll by those figures, so it works with what was last drawn. The
 * palette commands open the overlay or pass the mouse setting on to setMouse.
 */
#include "tui/core/draw_ctx.hpp"
#include "tui/setup/privacy.hpp"

#include <algorithm>
#include <memory>

#include "term/messages.hpp"
#include "tui/core/help.hpp"
#include "tui/core/model.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/theme.hpp"
#include "tui/setup/mouse_toggle.hpp"

namespace nuvrel::tui {

namespace {

void addLines(lines& out, lines more) {
  out.insert(out.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

}  // namespace

std::vector<std::string> privacyParas(std::string_view text) {
  std::string t;
  for (size_t i = 0; i < text.size(); ++i) {
    // A carriage return is dropped only before a newline, so Windows line ends do not hide the
    // blank lines the split looks for.
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) t += text[i];
  }
  std::vector<std::string> out;
  size_t from = 0;
  // from may equal the size, as after a closing blank line; substr then gives an empty piece,
  // which is dropped.
  while (from <= t.size()) {
    size_t at = t.find("\n\n", from);
    std::string para = oneLine(t.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (!para.empty()) out.push_back(std::move(para));
    if (at == std::string::npos) break;
    from = at + 2;
  }
  return out;
}

lines privacyOverlay::all(const Model& m, int w) const {
  const Theme& th = modelTheme(m);
  lines out{textLine(w, "Privacy", th.Primary), blankLine(w)};
  addLines(out, wrapStyled("Direct messages can be read by the server, so keep anything sensitive out of them.", w,
                           th.Text));
  out.push_back(blankLine(w));
  std::vector<std::string> paras = privacyParas(m.privacyNotice);
  if (paras.empty()) {
    addLines(out, wrapStyled("This board has not published anything more about its privacy.", w, th.Dim));
    return out;
  }
  for (size_t i = 0; i < paras.size(); ++i) {
    if (i > 0) out.push_back(blankLine(w));
    addLines(out, wrapStyled(paras[i], w, th.Text));
  }
  out.push_back(blankLine(w));
  addLines(out, wrapStyled("This is the board's own text. It is not part of this program.", w, th.Dim));
  return out;
}

lines privacyOverlay::view(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  lines text = all(m, std::max(w, 1));
  auto& d = last.in(dc);
  d.page = std::max(h, 1);
  d.max = std::max(static_cast<int>(text.size()) - d.page, 0);
  // The text gets shorter when a wider window wraps it into fewer lines, so the kept scroll is
  // brought back into range before it serves as an offset.
  d.scroll = std::clamp(d.scroll, 0, d.max);
  lines out(text.begin() + d.scroll, text.begin() + std::min(d.scroll + d.page, static_cast<int>(text.size())));
  return fillLines(std::move(out), h);
}

term::Cmd privacyOverlay::update(Model& m, const term::Msg& msg) {
  const auto* k = msg.as<term::KeyPressMsg>();
  if (!k) return {};
  std::string n = keyName(*k);
  if ((n == "q" || n == "esc" || n == "enter") && m.overlay.get() == this) {
    // This may destroy the overlay itself, so the method returns at once without touching a member
    // again.
    m.overlay.reset();
    return {};
  }
  auto& d = last.edit();
  d.scroll = scrollKeyed(n, d.scroll, d.max, d.page).value_or(std::clamp(d.scroll, 0, std::max(d.max, 0)));
  return {};
}

std::vector<paletteCmd> privacyCommands(Model&) {
  auto mouse = [](bool on) {
    return [on](Model& m) -> term::Cmd {
      setMouse(m, on);
      return {};
    };
  };
  return {
      {"privacy", "What this board says about your privacy.", 0, {},
       [](Model& m) -> term::Cmd {
         m.overlay = std::make_shared<privacyOverlay>();
         return {};
       }},
      {"mouse off", "Give the mouse back to the terminal for this session, to select text freely.", 0, {},
       mouse(false)},
      {"mouse on", "Use the mouse in this program again.", 0, {}, mouse(true)},
  };
}

}  // namespace nuvrel::tui
