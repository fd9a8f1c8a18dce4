/*
 * Explains the ad card and the labels on posts. sponsorWhy is an overlay of fixed paragraphs that
 * can lead on to the board's explaining thread; its key handling and its drawing ask the same
 * helper for that thread, so the closing line offers enter just when there is something to open.
 * labelLegend stands apart from the overlay and builds the label texts for the help, reading the
 * same sponsor state.
 */
#include <algorithm>
#include <array>
#include <string_view>

#include "base/build_settings.hpp"
#include "term/messages.hpp"
#include "tui/agents/state.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/theme.hpp"
#include "tui/moderation/moderation.hpp"

namespace nuvrel::tui {

namespace {

constexpr std::array<std::string_view, 4> whyParagraphs = {
    "This is an ad. A sponsor paid for this space; that is part of how NUVREL pays for itself.",
    "The ad is chosen by the district you are viewing, never by anything about you: not who you are, what you "
    "read, follow or subscribe to, or where you are.",
    "The server does not learn which ad you saw. Your program gets the same list of sponsors as everyone else and "
    "picks the card itself.",
    "Ads cannot currently be turned off.",
};

// 0 covers both cases, no sponsor state yet and a board without such a thread, so callers need
// only test for a positive id.
int64_t explainingThread(const Model& m) { return m.spons ? m.spons->page : 0; }

}  // namespace

term::Cmd sponsorWhy::update(Model& m, const term::Msg& msg) {
  const auto* k = msg.as<term::KeyPressMsg>();
  if (k == nullptr) return {};
  const std::string n = keyName(*k);
  if (n == "esc" || n == "left" || n == "h" || n == "q") {
    m.overlay.reset();
    return {};
  }
  if (n != "enter") return {};
  const int64_t page = explainingThread(m);
  // Enter closes the overlay even when there is no thread to open. The reset may destroy this
  // object, so what follows uses only the model and the local page.
  m.overlay.reset();
  return page > 0 ? openThreadAt(m, page, 0) : term::Cmd{};
}

lines sponsorWhy::view(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  lines out{textLine(w, "Why this ad", th.Primary)};
  for (std::string_view p : whyParagraphs) {
    out.push_back(blankLine(w));
    add(out, wrapStyled(p, w, th.Text));
  }
  out.push_back(blankLine(w));
  add(out,
      wrapStyled(explainingThread(m) > 0 ? "enter reads \"How NUVREL pays for itself\" · esc closes" : "esc closes", w,
                 th.Accent));
  return fillLines(std::move(out), h);
}

lines labelLegend(const drawCtx& dc, int w) {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  lines out;
  add(out, wrapStyled(
               "[CONNECTED]: the author owns, works for or is paid by something this post is about. Mark your own post "
               "so with ctrl+o, or the box beside [ Post ].",
               w, th.Dim));
  if (m.spons && m.spons->on) {
    add(out, wrapStyled("[AD]: a sponsor's account, post or message: paid for.", w, th.Dim));
    // The operator's name comes from the build settings, so it is joined in before the text is
    // wrapped.
    add(out, wrapStyled(
                 "[AD·OWNER]: an ad from " + std::string(settings::SponsorOperator) + ", the company that runs NUVREL.",
                 w, th.Dim));
  }
  return out;
}

}  // namespace nuvrel::tui
