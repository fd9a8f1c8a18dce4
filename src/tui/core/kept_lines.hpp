// Lines a drawing laid out, kept from one frame to the next and drawn again only when something
// they were drawn from moved. What the frame knows is compared by the kit: the width, the theme,
// the colour profile, the width mode, and what the drawing read of the clocks (an age stands until
// its next step). The drawing names only what it draws (`from`, compared whole). A cache of the
// kit's: a const drawing fills it, and nothing else of its owner changes.
#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "term/style.hpp"
#include "term/width.hpp"
#include "tui/core/clock_kept.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/draw/styled_line.hpp"

namespace nuvrel::tui {

// What the frame knows of a drawing laid out w cells wide.
struct frameKey {
  int w = 0;
  std::shared_ptr<const Theme> theme{};  // held, so a new theme never takes the old one's address
  term::Profile profile{};
  term::WidthMode mode{};
  friend bool operator==(const frameKey&, const frameKey&) = default;
};
frameKey frameKeyOf(const drawCtx& dc, int w);

template <class From>
class keptLines {
 public:
  // The lines for this frame: those kept while they stand, else what draw() lays out now.
  template <class Draw>
  const lines& get(const drawCtx& dc, int w, const From& from, Draw&& draw) const {
    frameKey key = frameKeyOf(dc, w);
    if (from_ && *from_ == from && key_ == key && duesStand(dc, dues_)) return lines_;
    clockReading reading(dc.reads());
    lines_ = std::forward<Draw>(draw)();
    dues_ = reading.end();
    key_ = std::move(key);
    from_ = from;
    return lines_;
  }
  // The next get lays them out afresh.
  void drop() { from_.reset(); }

 private:
  mutable std::optional<From> from_;
  mutable frameKey key_;
  mutable clockDues dues_;
  mutable lines lines_;
};

}  // namespace nuvrel::tui
