// A stand-in for the interface core: a frame with header, banner, list, reader, rail and hints,
// drawn by the drawing functions alone, for the property, terminal and end-to-end checks.
#pragma once

#include <string>
#include <vector>

#include "tui/draw/body.hpp"
#include "tui/draw/frame.hpp"
#include "tui/draw/header.hpp"
#include "tui/draw/hints.hpp"

namespace nuvrel::tui::demo {

// The three differ in cell width per character: ascii takes one cell, the cjk text mostly two, and
// emoji mixes both within a line, so cuts and padding meet wide characters at varying columns.
enum class script { ascii, cjk, emoji };

inline std::string sample(script s, int i) {
  switch (s) {
    case script::ascii: return "Thread number " + std::to_string(i) + " about gardens, bikes and bread";
    case script::cjk: return "日本語のスレッド " + std::to_string(i) + " 東京と大阪の話題です";
    case script::emoji: return "Party 🎉 time " + std::to_string(i) + " 😀 with 🚲 rides and 🌻 fields";
  }
  // Reached just for a value outside the enum, as the three cases all return.
  return "";
}

// The geometry is worked out first, because the header, the body and the footer hints all read
// from it. The result is the same for the same arguments.
inline frameParts frame(int w, int h, script s, const Theme& th, int selected = 0) {
  geoInput gi;
  gi.w = w;
  gi.h = h;
  gi.bannerRows = 1;
  gi.readerOpen = true;
  frameParts f;
  f.w = w;
  f.h = h;
  // The frame keeps a pointer and not a copy, so th must outlive the frame that is returned; do
  // not pass a temporary.
  f.theme = &th;
  f.geo = computeGeometry(gi);
  const geometry& g = f.geo;
  headerInput hi;
  hi.w = w;
  hi.theme = &th;
  hi.boardName = "Demo board";
  hi.crumbs = {{"Home", nullptr, true}, {sample(s, 0), nullptr, false}};
  hi.handle = "mira";
  hi.mailUnread = 2;
  hi.railShown = g.railW > 0;
  f.header = header(hi);
  f.banner = "Scheduled maintenance tonight";
  bodyParts bp;
  // One list row for each body row. A selected outside 0 to bodyH - 1 highlights none of them.
  for (int i = 0; i < g.bodyH; ++i) {
    bp.list.push_back(row(g.listW, i == selected, {plain(" "), styled(sample(s, i), th.Text)},
                          {styled(" " + std::to_string(i) + "h", th.Dim)}, th.Selected));
  }
  std::string para;
  // Joined into one paragraph so that wrapStyled has to break it at the reader's width, within
  // whichever script is in use.
  for (int i = 0; i < 12; ++i) para += sample(s, i) + " ";
  bp.reader = wrapStyled(para, g.readerW, th.Text);
  for (int i = 0; i < 6; ++i) bp.rail.push_back(textLine(g.railW, sample(s, i), th.Dim));
  f.body = bodyLines(w, g, bp, th);
  auto spans = placeFooterHints({"↑↓ move", "enter/→ open", "n new", "? help", "q quit"}, w, 1, !g.multi);
  f.footer = footerLines(w, 1, std::nullopt, spans, hoverT{}, th);
  return f;
}

}  // namespace nuvrel::tui::demo
