/*
 * Shows a theme as a sample before it is chosen, in an overlay that leaves the theme in use alone
 * until enter. Opening it resolves the named theme once into the overlay, and each draw lays out
 * the heading, the sample and the contrast report again from that copy. Drawing and keys share the
 * scroll record: a draw stores how far the body can scroll, and the next key is held to that.
 */
#include <algorithm>
#include <memory>

#include "term/key.hpp"
#include "term/messages.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/artpaint.hpp"
#include "tui/draw/errtext.hpp"  // oneLine
#include "tui/draw/fit.hpp"
#include "tui/draw/form.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/home/home.hpp"
#include "tui/themes/anim.hpp"
#include "tui/themes/headeranim.hpp"
#include "tui/themes/state.hpp"
#include "tui/themes/theme_state.hpp"
#include "tui/themes/themes.hpp"
#include "tui/themes/themescreen.hpp"

namespace nuvrel::tui {

namespace {

// Rows a to m of the sample, in th.
lines sampleRows(const Theme& th, int w) {
  lines out;
  // Every sample row made here goes through row, so sel shows th's own selection colours across
  // the width.
  auto line = [&](std::vector<seg> left, bool sel = false) { out.push_back(row(w, sel, left, {}, th.Selected)); };
  line({styled("NUVREL", th.Primary), styled(" › ", th.Dim), styled("Technology", th.Text), plain("  "),
        styled("live", th.Ok)});
  out.emplace_back();
  const char* zones[] = {"Main", "Technology", "Local", "Arts"};
  for (int i = 0; i < 4; ++i) {
    RGB hue = th.Zone(i);
    std::vector<seg> left{plain("  "), styled("▸ ", railTint(hue, false, 0.1, th, th.Dim)),
                          styled(zones[i], railTint(hue, true, 0, th, th.Text))};
    // One zone alone carries a count, which shows the unread colour beside a zone's tint.
    if (i == 1) left.push_back(styled("  3 new", th.Unread));
    line(std::move(left));
  }
  out.emplace_back();
  line({styled("Pinned", th.Pinned), plain(" "), plain("How the radio works")}, true);
  line({styled("helper", th.Primary), plain(" "), styled("[AGENT]", th.BotBadge), styled(" · 2h", th.Dim)});
  add(out, wrapStyled("Welcome. The radio plays the board's stations; press o to open it.", w, th.Text));
  add(out, wrapStyled("> the stations are listed on the RADIO screen", w, th.Quote));
  line({styled("hidden under rule 2: Spam", th.Dim), styled(" · ", th.Dim), styled("hidden", th.Warning)});
  line({styled("deleted by author", th.Dim)});
  add(out, wrapStyled("Could not post: the server is offline.", w, th.Error));
  add(out, flowPieces({styled("Accent", th.Accent), styled("Chrome", th.Chrome), styled("Primary dark", th.PrimaryDark),
                       styled("Accent dark", th.AccentDark), styled("Ok dark", th.OkDark)},
                      2, w));
  return out;
}

}  // namespace

// Failed colours come before everything else, then a known background, then the case with nothing
// to check against. With Dim and Quote failed against #101010 the text reads "Too faint against
// #101010, drawn in the house colours: Dim, Quote." The warnings follow in all three cases.
lines contrastLines(const std::vector<std::string>& failed, std::string_view bg,
                    const std::vector<std::string>& warnings, int w, const Theme& th) {
  lines out;
  if (!failed.empty()) {
    std::string against = bg.empty() ? "" : " against " + std::string(bg);
    std::string text = "Too faint" + against + ", drawn in the house colours: " + joinNonEmpty(failed, ", ") + ".";
    out = wrapStyled(oneLine(cleanTitle(text)), w, th.Warning);
  } else if (!bg.empty()) {
    out = wrapStyled("Every colour reads against " + std::string(bg) + ".", w, th.Ok);
  } else {
    out = wrapStyled("The terminal decides these colours; nothing to check them against.", w, th.Dim);
  }
  for (const std::string& warning : warnings) add(out, wrapStyled(oneLine(cleanTitle(warning)), w, th.Dim));
  return out;
}

// With colour off no theme is built: the sample uses the theme in use and why says the reason.
std::shared_ptr<themePreview> newThemePreview(Model& m, std::string_view name) {
  auto p = std::make_shared<themePreview>();
  p->name = std::string(name);
  if (!colourOn(m)) {
    p->th = modelTheme(m);
    p->why = std::string(kColourOff);
    return p;
  }
  // Resolving builds a theme without putting it in place, so closing the preview has nothing to
  // undo.
  resolvedTheme r = resolveTheme(m, name);
  p->th = std::move(r.th);
  p->rep = std::move(r.rep);
  p->warn = std::move(r.warn);
  p->why = std::move(r.note);
  return p;
}

void openThemePreview(Model& m, std::string_view name) { m.overlay = newThemePreview(m, name); }

term::Cmd themePreview::update(Model& m, const term::Msg& msg) {
  const auto* k = msg.as<term::KeyPressMsg>();
  if (!k) return {};
  const std::string key = k->String();
  if (key == "enter") {
    // Holds what closeOverlay hands back until the return, because setTheme still reads this
    // object's name after the overlay is closed.
    const auto self = closeOverlay(m, this);
    return setTheme(m, name);
  }
  lastDrawn& d = last.edit();
  if (key == "j" || key == "down") {
    ++d.scroll;
  } else if (key == "k" || key == "up") {
    --d.scroll;
  } else if (key == "q" || key == "esc") {
    // The model may hold the last reference, so the reset can destroy this object. Return at once:
    // neither d nor another member may be touched afterwards.
    if (m.overlay.get() == this) m.overlay.reset();
    return {};
  }
  // Before the first draw pageRows is 0 and the end is unknown, so only the top is held. After it,
  // with maxS 20, a step down from 20 to 21 goes back to 20.
  d.scroll = d.pageRows > 0 ? std::clamp(d.scroll, 0, std::max(d.maxS, 0)) : std::max(d.scroll, 0);
  return {};
}

lines themePreview::view(const drawCtx& dc, int width, int height) const {
  if (height <= 0) return {};
  const int w = std::max(width, 1);
  // Lines past the last row are said on it, as every scrolled body says them.
  auto& d = last.in(dc);
  // overflowLines may correct the scroll it is given, so the values are read back from v after the
  // call.
  overflowView v{.scroll = d.scroll};
  lines out = overflowLines(allLines(dc, w), {}, w, height, v, {}, modelTheme(dc.m).Dim);
  d.scroll = v.scroll;
  d.maxS = v.max;
  // At least 1, because update takes 0 to mean that nothing has been drawn yet.
  d.pageRows = std::max(v.shown, 1);
  return out;
}

lines themePreview::allLines(const drawCtx& dc, int w) const {
  const Model& m = dc.m;
  // The preview's own words use the theme in use, so they stay readable when the sampled theme is
  // faint.
  const Theme cur = modelTheme(m);
  lines out{textLine(w, oneLine(cleanTitle("Theme preview: " + th.Name())), cur.Primary)};
  if (!why.empty()) add(out, wrapStyled(oneLine(cleanTitle(why)), w, cur.Warning));
  out.emplace_back();
  add(out, sample(dc, w));
  out.emplace_back();
  add(out, contrastLines(rep.Failed, rep.Background, warn, w, cur));
  add(out, wrapStyled("enter uses it for this session; esc closes.", w, cur.Dim));
  return out;
}

lines themePreview::sample(const drawCtx& dc, int w) const {
  const Model& m = dc.m;
  lines out;
  // Without art the band and the masthead both go, and the sample rows remain.
  if (!noArt) {
    out.push_back(clampLine(bandIn(dc, th, animationName(dc)), w));
    if (auto art = mastheadArt(m)) {
      const styledLine lead = blankLine(mastheadLead(m, *art));
      // No shine and a fixed phase: the masthead stands still in the preview.
      const std::vector<std::string> painted = paintArt(*art, th.Gradient(), false, 0.1, 0, 0, th);
      for (size_t i = 0; i < painted.size(); ++i) {
        // Painting adds styles alone: a row fills what its letters fill.
        out.push_back(clampLine(padTo(lead + styledLine::sized(painted[i], cw((*art)[i])), m.w), w));
      }
    }
  }
  // These rows come with or without art, so there is always something to judge the theme by.
  add(out, sampleRows(th, w));
  return out;
}

}  // namespace nuvrel::tui
