// The THEMES overlay (every theme, each tried live as the cursor moves; enter keeps it, esc puts the
// old one back) and the THEME PREVIEW overlay (one theme on a sample screen with its contrast report).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tui/core/drawn.hpp"
#include "tui/core/screen.hpp"
#include "tui/draw/theme.hpp"
#include "tui/themes/picklist.hpp"

namespace nuvrel::tui {

struct themeEntry {
  std::string name;
  std::string desc;
  bool light = false;  // made for a light terminal background
};

class themesScreen final : public overlay,
                           public named,
                           public overlayClicker,
                           public overlayWheeler,
                           public areaHoverer {
 public:
  std::string title() const override { return "Themes"; }
  std::string screenName() const override { return "THEMES"; }
  std::vector<std::string> hints() const override;
  term::Cmd update(Model& m, const term::Msg& msg) override;
  lines view(const drawCtx& dc, int width, int height) const override;
  int wheelStep() const override { return 1; }
  term::Cmd click(Model& m, int x, int y, int width, int height) override;
  std::optional<tui::hoverArea> hoverArea(Model& m, int x, int y, int width, int height) override;

  term::Cmd move(Model& m, int i);
  term::Cmd audition(Model& m);
  term::Cmd keep(Model& m);
  term::Cmd revert(Model& m);
  // Keeps a tried theme, then ANIMATIONS takes this overlay's place.
  term::Cmd animations(Model& m);
  styledLine entryLine(const Model& m, int i, int w) const;
  // An entry as drawn from 60 cells, its description (the piece at descAt) whole.
  std::vector<seg> entrySegs(const Model& m, int i) const;
  static constexpr size_t descAt = 3;
  lines detail(const drawCtx& dc, int w, bool stacked) const;

  pickList pick;
  std::vector<themeEntry> list;
  bool mono = false;
  std::string origSession;
  std::string origName;
  Theme origTheme;
  std::string origCur;
  Report origRep;
  std::vector<std::string> origWarn;
  int64_t origGen = 0;
  std::string line;  // the theme line of the last try
};

class themePreview final : public overlay, public named {
 public:
  std::string title() const override { return "Theme preview"; }
  std::string screenName() const override { return "THEME PREVIEW"; }
  std::vector<std::string> hints() const override { return {"esc close", "enter use", "↑↓ scroll"}; }
  term::Cmd update(Model& m, const term::Msg& msg) override;
  lines view(const drawCtx& dc, int width, int height) const override;

  // Every line at width w.
  lines allLines(const drawCtx& dc, int w) const;
  // The sample screen: the header band and the wordmark, then the sample rows, drawn in th.
  lines sample(const drawCtx& dc, int w) const;

  std::string name;
  Theme th;
  Report rep;
  std::vector<std::string> warn;
  std::string why;
  // What the last drawing left: the scroll, which the drawing brings within what it shows, its
  // largest value and the rows a page moves.
  struct lastDrawn {
    int scroll = 0;
    int maxS = 0;
    int pageRows = 0;
  };
  drawn<lastDrawn> last;
  bool noArt = false;
};

std::shared_ptr<themesScreen> newThemesScreen(Model& m);
std::shared_ptr<themePreview> newThemePreview(Model& m, std::string_view name);

// The contrast report: what is too faint, or what every colour was checked against; then each warning.
lines contrastLines(const std::vector<std::string>& failed, std::string_view bg,
                    const std::vector<std::string>& warnings, int w, const Theme& th);

}  // namespace nuvrel::tui
