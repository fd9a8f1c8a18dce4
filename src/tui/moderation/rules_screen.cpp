// The board's rules as one scrolling text, laid out fifty rules at a time.
#include <algorithm>

#include "base/vecutil.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/list_head.hpp"
#include "tui/draw/theme.hpp"
#include "tui/moderation/screens.hpp"
#include "tui/moderation/state.hpp"

namespace nuvrel::tui {

namespace {

// Wraps to three cells less than the width, then puts three blanks in front, so a line still fits
// in w. The floor of 1 keeps the wrap width positive on a very narrow screen.
void addIndented(lines& out, std::string_view text, int w, const term::Style& st) {
  for (auto& l : wrapStyled(text, std::max(w - 3, 1), st)) out.push_back(blankLine(3) + l);
}

}  // namespace

term::Cmd rulesScreen::init(Model& m) { return cmdRules(m); }

// Stores the size and the laid-out text that key() and view() work from. A narrower window or
// changed rules can alter the line count, so scroll is clamped again after the build.
void rulesScreen::sync(Model& m, int width, int height) {
  h = std::max(height, 1);
  w = width;
  lines_ = build(drawCtx(m), w);
  scroll = std::clamp(scroll, 0, std::max(static_cast<int>(lines_.size()) - h, 0));
}

lines rulesScreen::ruleLines(const drawCtx& dc, int j, int width, const ruleItem& r) {
  const auto at = std::pair{j, r.ID};
  frameKey laid = frameKeyOf(dc, width);
  // A stored layout is reused only if position, ID, frame and the rule itself all match; an edited
  // rule or a new width therefore lays it out again.
  if (auto it = rows.find(at); it != rows.end() && it->second.frame == laid && it->second.r == r) {
    // The last build's table is dropped after this one, so its entry moves rather than copies.
    return keep.insert(rows.extract(it)).position->second.rows;
  }
  const Theme& th = dc.th;
  lines out = wrapStyled(std::to_string(r.ID) + ". " + r.Title, width, th.Primary);
  addIndented(out, r.Text, width, th.Text);
  if (!r.Expandable) addIndented(out, "A post hidden under this rule cannot be shown to other people.", width, th.Dim);
  out.emplace_back();
  ++built;
  return keep.insert_or_assign(at, ruleRows{.r = r, .frame = std::move(laid), .rows = std::move(out)}).first->second.rows;
}

lines rulesScreen::build(const drawCtx& dc, int width) {
  const Model& m = dc.m;
  const Theme& th = dc.th;
  lines out;
  const modState* s = m.mod ? &*m.mod : nullptr;
  if (s && s->rulesLoaded && s->rulesDraft) {
    out.push_back(textLine(width, "Rules are a draft", th.Warning));
    out.emplace_back();
  }
  if (!s || !s->rulesLoaded) {
    // Rules loaded earlier take precedence over a later failure, since this test is reached only
    // when none are loaded.
    if (s && s->rulesFailed) return wrapStyled("Could not load the rules.", width, th.Dim);
    return {loadingLine(width, th)};
  }
  const int n = static_cast<int>(s->rules.size());
  if (n == 0) {
    vecutil::Append(out, wrapStyled("There are no rules.", width, th.Dim));
    return out;
  }
  // Brings first back to the start of an existing window after the list has shrunk. With 120 rules
  // and first at 150, (119 / 50) * 50 = 100, so the last window, rules 101 to 120, is shown.
  first = std::max(std::min(first, (n - 1) / rulesWindow * rulesWindow), 0);
  const int end = std::min(first + rulesWindow, n);
  if (first > 0) {
    vecutil::Append(out, wrapStyled(plural(first, "earlier rule not shown.", "earlier rules not shown.") +
                                        " Keep moving up to show them.",
                                    width, th.Dim));
    out.emplace_back();
  }
  // ruleLines() fills keep from rows, so after the loop keep holds just this window's rules.
  // Making it the new table drops layouts that were not used. A moved-from map has no guaranteed
  // content, hence the second clear.
  keep.clear();
  for (int j = first; j < end; ++j) vecutil::Append(out, ruleLines(dc, j, width, s->rules[static_cast<size_t>(j)]));
  rows = std::move(keep);
  keep.clear();
  if (end < n) {
    vecutil::Append(out, wrapStyled(plural(n - end, "more rule not shown.", "more rules not shown.") +
                                        " Keep moving down to show more.",
                                    width, th.Dim));
  }
  return out;
}

term::Cmd rulesScreen::key(Model& m, keyID id, const term::Key&) {
  const int page = std::max(h - 1, 1);
  // Reads lines_ at each call, so the clamp at the end uses the new length after a window change.
  auto bottom = [&] { return std::max(static_cast<int>(lines_.size()) - h, 0); };
  const int n = m.mod ? static_cast<int>(m.mod->rules.size()) : 0;
  switch (id) {
    case keyBack: return pop(m);
    case keyDown:
    case keyPageDown:
    case keyLast:
      // Only a press made at the bottom goes on to the next window, which starts at its top. With
      // 120 rules, first goes 0, 50, 100 and stops, because 100 + 50 is not below 120. The last
      // key thus goes to the end of this window first, and a second press moves on.
      if (scroll >= bottom() && first + rulesWindow < n) {
        first += rulesWindow;
        scroll = 0;
        lines_ = build(drawCtx(m), w);
        return {};
      }
      scroll = id == keyDown ? scroll + 1 : id == keyPageDown ? scroll + page : static_cast<int>(lines_.size());
      break;
    case keyUp:
    case keyPageUp:
      // At the top of the first window this branch makes scroll negative, and the final clamp
      // returns it to 0.
      if (scroll > 0 || first == 0) {
        scroll -= id == keyUp ? 1 : page;
      } else {
        first = std::max(first - rulesWindow, 0);
        lines_ = build(drawCtx(m), w);
        // Set after the build, because it needs the new text's length. The value lies past the end
        // on purpose; the clamp turns it into the bottom, so moving up continues from the rules
        // just above.
        scroll = static_cast<int>(lines_.size());
      }
      break;
    case keyFirst:
      if (first > 0) {
        first = 0;
        lines_ = build(drawCtx(m), w);
      }
      scroll = 0;
      break;
    default: return {};
  }
  scroll = std::clamp(scroll, 0, bottom());
  return {};
}

std::vector<std::string> rulesScreen::hints(const drawCtx&) const {
  auto out = hsc(ctxRules, {keyBack, keyQuit, keyDown, keyNew});
  vecutil::Append(out, hs({keyGo, keyHelp}));
  return out;
}

lines rulesScreen::view(const drawCtx&, int, int height) const {
  // Clamped against the height given here, which may differ from the one sync() stored, so both
  // iterators stay inside lines_.
  const int from = std::clamp(scroll, 0, std::max(static_cast<int>(lines_.size()) - height, 0));
  const int to = std::min(from + height, static_cast<int>(lines_.size()));
  return fillLines(lines(lines_.begin() + from, lines_.begin() + to), height);
}

lines rulesScreen::detail(const drawCtx& dc, int w, int height) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  lines out = wrapStyled("These are the rules of this board. A post that breaks one can be hidden, and it then shows "
                         "the rule it was hidden under.",
                         w, th.Dim);
  out.emplace_back();
  vecutil::Append(out, wrapStyled("To report a post, select it in a thread and press !.", w, th.Dim));
  return fillLines(std::move(out), height);
}

}  // namespace nuvrel::tui
