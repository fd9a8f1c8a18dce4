/*
 * Explains in sentences why the header animation is still, without colour or only partly visible,
 * and changes the animation for the session. animNotes gathers the reasons, from settings first to
 * window size last, and setAnimation adds the motion reason to its notice. The palette commands
 * either open the picker screen or go through setAnimation. The choice is kept in the Model's anim
 * state, which is made on first use; the configuration is only read.
 */
#include <limits>
#include <string>

#include "art/font.hpp"
#include "tui/core/anim.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/core/view.hpp"
#include "tui/themes/anim.hpp"
#include "tui/themes/animscreen.hpp"
#include "tui/themes/headeranim.hpp"

namespace nuvrel::tui {

namespace {

// Empty when both sides have at least mastSideMin columns. The wordmark is centred with the odd
// column on the right, so the quoted width is the exact limit: with a wordmark of 40 and a minimum
// of 5, 50 columns leave 5 on each side.
std::string sideNote(const Model& m) {
  auto art = mastheadArt(m);
  if (!art) return {};
  const int lead = mastheadLead(m, *art);
  const int aw = widthOf(artRowWidth(*art));
  if (lead >= mastSideMin && m.w - lead - aw >= mastSideMin) return {};
  return "Only the band row shows it: the sides of the name need " + std::to_string(aw + 2 * mastSideMin) + " columns.";
}

// Without masthead rows: what keeps the name out, the window's height or, tall enough, its width.
std::string nameNote(const Model& m) {
  // From 24 rows on, height alone no longer rules the masthead out, so missing art points to the
  // width.
  if (m.h >= 24 && !mastheadArt(m)) {
    // Rendered again with a practically unlimited width, only to measure the name; madeWordmark
    // has kept no rows for it at the present width.
    art::Rendered r = art::RenderSize(wordmarkName(m), true, std::numeric_limits<int>::max() / 2);
    if (r.ok) {
      // The wordmark is drawn with a column kept free on each side.
      return "Only the band row shows it: the name needs " + std::to_string(widthOf(artRowWidth(r.rows)) + 2) +
             " columns.";
    }
  }
  return "Only the band row shows it: the name and its sides show from 24 rows.";
}

}  // namespace

// The order matters: with the band off there is no frame to hold still, so that reason comes
// before the two about a still frame. No value means that none of these settings stops the motion.
std::optional<std::string> animMotionNote(const Model& m) {
  const auto& ui = m.d.Config.UI;
  if (ui.Band == "off") return "ui.band is \"off\", so no animation is drawn in the header; set it to \"on\" to see one.";
  if (ui.ReduceMotion) return "reduce_motion is on, so the animation holds one still frame.";
  if (ui.Band == "static") return "ui.band is \"static\", so the animation holds one still frame.";
  return std::nullopt;
}

std::vector<std::string> animNotes(const drawCtx& dc) {
  const Model& m = dc.m;
  std::vector<std::string> out;
  if (auto motion = animMotionNote(m)) out.push_back(*motion);
  if (!modelTheme(m).Colored()) out.emplace_back("Colour is off (NO_COLOR), so the animations are drawn in shapes only.");
  // With the band off, no window size would bring the animation up, so the size notes below are
  // left out.
  if (bandMode(m) == "off") return out;
  // At most one note comes from this chain. The 18 rows mirror chromeRows, which gives no header
  // rows at a height of 17 or less; change them together.
  if (dc.geo().bandRows <= 0 && dc.geo().mastRows <= 0) {
    out.emplace_back("The terminal is too short for the header animation: it shows from 18 rows.");
  } else if (m.d.Config.UI.MastheadFX == "off") {
    out.emplace_back("ui.masthead_fx is \"off\", so only the band row shows it.");
  } else if (dc.geo().mastRows > 0) {
    if (std::string note = sideNote(m); !note.empty()) out.push_back(std::move(note));
  } else {
    out.push_back(nameNote(m));
  }
  return out;
}

// The name theme is stored like any other and means following the theme. Only the session value
// changes, so the notice names the setting that would make the choice last.
void setAnimation(Model& m, std::string_view name) {
  if (!m.anim) m.anim = Box<animState>::make();
  m.anim->session = std::string(name);
  std::string text = name == "theme"
                         ? "The header follows the theme again (" + themeAnimation(m) + " now) for this session."
                         : "Animation " + std::string(name) + " for this session; ui.animation = \"" +
                               std::string(name) + "\" keeps it.";
  // Without this, a choice made while motion is stopped would seem to have no effect.
  if (auto motion = animMotionNote(m)) text += " " + *motion;
  notice(m, std::move(text));
}

std::vector<paletteCmd> animCommands(Model&) {
  std::vector<paletteCmd> out;
  out.push_back({.name = "animation",
                 .note = "Open ANIMATIONS: move through the header animations to try each one live; enter keeps it, "
                         "esc puts yours back.",
                 .run = [](Model& m) {
                   m.overlay = newAnimScreen(m);
                   return term::Cmd{};
                 }});
  // Each command gets its own copy of the name, since it runs long after the loop over animTable
  // has ended.
  auto choose = [](std::string name) {
    return [name](Model& m) {
      setAnimation(m, name);
      return term::Cmd{};
    };
  };
  out.push_back({.name = "animation theme",
                 .note = "Header animation for this session: follow the theme's default again, whichever animation was "
                         "chosen.",
                 .run = choose("theme")});
  // Theme first, then the table, then cycle: the same order as the rows animRow gives the picker
  // screen.
  for (const animDef& d : animTable()) {
    out.push_back({.name = "animation " + d.name,
                   .note = "Header animation for this session: " + d.desc + " (ui.animation keeps it).",
                   .run = choose(d.name)});
  }
  out.push_back({.name = "animation cycle",
                 .note = "Header animation for this session: every animation in turn, changing every 20 seconds "
                         "(ui.animation keeps it).",
                 .run = choose("cycle")});
  return out;
}

}  // namespace nuvrel::tui
