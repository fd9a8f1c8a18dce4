// A screen cell by cell, to compare what a program drew with what a fresh full draw shows.
#pragma once

#include <fmt/format.h>

#include <string>
#include <utility>
#include <vector>

#include "e2e/vtscreen.hpp"
#include "term/renderer.hpp"

namespace nuvrel::term {

// Every cell as a terminal shows it, a blank never drawn the same as one drawn blank; the right
// part of a wide character shows nothing of its own.
inline std::string cells(const e2e::VTScreen& s) {
  std::string out;
  for (int y = 0; y < s.rows(); ++y) {
    for (int x = 0; x < s.cols(); ++x) {
      auto c = s.At(x, y);
      if (c.width == 0) {
        out += "(right part)\n";
        continue;
      }
      out += fmt::format("{}|{}|{}|{}|{}{}{}|{}\n", c.text.empty() && c.width == 1 ? " " : c.text, c.width,
                         c.fg.SGR(false), c.bg.SGR(true), c.bold, c.underline, c.reverse, c.link);
    }
  }
  return out;
}

// The cells a fresh renderer's full draw of v shows on a terminal of w x h, one that draws each
// cluster of `drawAs` as the other of its pair (see VTScreen::DrawAs). With `reports`, the renderer
// knows what the program's renderer learned: it probes, is given those cursor position reports, and
// draws v again whole.
inline std::string fullDrawCells(const View& v, int w, int h,
                                 const std::vector<std::pair<std::string, std::string>>& drawAs = {},
                                 const std::vector<std::pair<int, int>>& reports = {}) {
  e2e::VTScreen fresh(w, h);
  for (const auto& [cluster, as] : drawAs) fresh.DrawAs(cluster, as);
  Renderer full;
  full.Resize(w, h);
  if (!reports.empty()) {
    full.ProbeClusters();
    fresh.Write(full.Frame(v));
    for (auto [row, col] : reports) full.CursorReport(row, col);
    full.Resize(w, h);
  }
  fresh.Write(full.Frame(v));
  return cells(fresh);
}

}  // namespace nuvrel::term
