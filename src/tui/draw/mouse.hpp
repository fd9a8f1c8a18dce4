// The pure half of mouse handling: where the body's panes lie on screen. The routing that changes the model is in
// tui/core/mouse.hpp.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "term/key.hpp"
#include "tui/draw/geometry.hpp"

namespace nuvrel::tui {

enum class paneKind : int { list = 0, reader = 1, rail = 2, tree = 3 };

// One column of the body for hit-testing: first screen column, cells it spans (the gap after it
// left out), cells before its content and the content width it was laid out for.
struct paneRect {
  paneKind kind = paneKind::list;
  int x = 0;
  int w = 0;
  int lead = 0;
  int cw = 0;
  friend bool operator==(const paneRect&, const paneRect&) = default;
};

// The body's columns left to right.
std::vector<paneRect> panes(const geometry& g);
// The pane under a screen column and the column inside its content.
struct paneHit {
  paneRect pane;
  int x = 0;
};
std::optional<paneHit> paneAt(const geometry& g, int x);
// The screen row of the body's first row.
int bodyTop(const geometry& g, bool bannerShown);
// The entry of a scrolled list drawn on body line y: entries start on line first with entry offset,
// as many as fit above height (at least one), count in all.
std::optional<int> listEntryAt(int y, int first, int offset, int count, int height);

}  // namespace nuvrel::tui
