// The ANIMATIONS overlay: "theme", the twelve header animations and "cycle", each tried live in the
// header as the cursor moves; enter keeps it for the session, esc puts the old choice back. Also
// the palette's animation commands and the notes on why the header may not show an animation.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tui/core/draw_ctx.hpp"
#include "tui/core/palette.hpp"
#include "tui/core/screen.hpp"
#include "tui/themes/picklist.hpp"

namespace nuvrel::tui {

inline constexpr int animRows = 14;
// Row 0 "theme", rows 1 to 12 the animation table, row 13 "cycle"; out of range clamps to an end.
std::string animRow(int i);

class animScreen final : public overlay, public named, public overlayClicker, public overlayWheeler, public areaHoverer {
 public:
  std::string title() const override { return "Animations"; }
  std::string screenName() const override { return "ANIMATIONS"; }
  std::vector<std::string> hints() const override { return {"enter keep", "esc put back", "↑↓ try", "t themes"}; }
  term::Cmd update(Model& m, const term::Msg& msg) override;
  lines view(const drawCtx& dc, int width, int height) const override;
  int wheelStep() const override { return 1; }
  term::Cmd click(Model& m, int x, int y, int width, int height) override;
  std::optional<tui::hoverArea> hoverArea(Model& m, int x, int y, int width, int height) override;

  void move(Model& m, int i);
  void keep(Model& m);
  void revert(Model& m);
  styledLine entryLine(const Model& m, int i, int w) const;
  std::vector<seg> entrySegs(const Model& m, int i) const;
  lines detail(const drawCtx& dc, int w, bool narrow) const;
  lines followDetail(const drawCtx& dc, int w) const;
  std::string intro() const;

  pickList pick;
  std::string origSession;  // anim.session at opening, put back by esc
  std::string origName;     // the animation in force at opening: "cycle" or one of the twelve
  bool fromThemes = false;  // opened by THEMES' a: putting back returns there
};

std::shared_ptr<animScreen> newAnimScreen(Model& m);

// Why the header may not show the animation, in order.
std::vector<std::string> animNotes(const drawCtx& dc);
// What holds the animation still or hides it, when anything does.
std::optional<std::string> animMotionNote(const Model& m);
// The animation for this session, with its notice.
void setAnimation(Model& m, std::string_view name);
// The fifteen animation commands, behind the theme commands.
std::vector<paletteCmd> animCommands(Model& m);

}  // namespace nuvrel::tui
