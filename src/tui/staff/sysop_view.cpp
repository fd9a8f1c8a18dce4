// What the staff step form draws: its answers so far, then the current step.
#include <algorithm>

#include "base/strutil.hpp"
#include "base/vecutil.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/cut.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/theme.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/staff/sysop_form.hpp"

namespace nuvrel::tui {

using enum sysopStep;

namespace {

// Draws the form from its fields and changes none of them. The heading comes first, then a line
// for certain steps already passed, a blank line and the current step, and the result is fitted to
// h lines. Since drawing cannot correct a stale row number, each list clamps a local copy. Long
// rule and nuvrel lists scroll to keep the selected row in sight, and the rule step also shares
// its height with the text of the selected rule.
constexpr size_t ruleTextMax = 2000;

// Both prefixes are two columns wide, so labels do not shift when the selection moves.
styledLine listRow(int w, bool selected, const std::string& text, const Theme& th) {
  return row(w, selected, {plain((selected ? "> " : "  ") + text)}, {}, th.Selected);
}

// The first of `shown` rows of n so that `at` is the last row shown, or as near as the list allows.
int firstShown(int at, int shown, int n) { return std::clamp(at - shown + 1, 0, std::max(n - shown, 0)); }

void editorLines(const drawCtx& dc, lines& out, const editor& ed, int w, bool focus, const Theme& th) {
  // Two columns are held back for the indent, and the editor gets a single line of height.
  vecutil::Append(out, indentLines(ed.view(dc, std::max(w - 2, 2), 1, focus, lookOf(th)), w));
}

void errorLines(lines& out, const std::string& err, int w, const Theme& th) {
  if (!err.empty()) vecutil::Append(out, wrapStyled(err, w, th.Error));
}

}  // namespace

lines sysopForm::view(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  const sysopStep now = cur();
  lines out{textLine(w, head, th.Primary)};
  // stepIndex gives -1 for a missing step, which would count as before at, hence the hasStep test.
  // Positions are compared, not enum values, because each form sets its own step order.
  auto before = [&](sysopStep s) { return hasStep(s) && stepIndex(s) < at; };
  if (before(stepRule)) {
    const ruleItem r = chosen();
    vecutil::Append(out, wrapStyled("Rule " + std::to_string(r.ID) + ": " + r.Title, w, th.Text));
  }
  // The default question reads back as "For 7 days"; a form with its own spanAsk shows the bare
  // label, since "For" may not suit its wording.
  if (before(stepSpan)) out.push_back(textLine(w, spanAsk.empty() ? "For " + span().label : span().label, th.Text));
  if (before(stepNuvrel) && nuvrelSet) vecutil::Append(out, wrapStyled("Move to " + nuvrel.label, w, th.Text));
  // The wording fits only the default question, so a form with its own levelLabel gets no line
  // here.
  if (before(stepLevel) && levelLabel.empty()) {
    out.push_back(textLine(w, "Trust level " + std::to_string(levelValue().value_or(0)), th.Text));
  }
  out.emplace_back();
  const bool focus = !busy;
  switch (now) {
    case stepRule: {
      if (rulesAreDraft(m)) out.push_back(textLine(w, "Rules are a draft", th.Warning));
      vecutil::Append(out, wrapStyled("Which rule? The server requires one.", w, th.Dim));
      const auto& rs = ruleOffer(m);
      const int n = static_cast<int>(rs.size());
      // Leaving here keeps the code below from clamping to an upper bound of -1 and indexing an
      // empty list.
      if (n == 0) {
        vecutil::Append(out, wrapStyled("The rules have not loaded.", w, th.Dim));
        break;
      }
      // The list may have shrunk since the last key: the keys clamp the choice, the drawing shows it so.
      const int ruleAt = std::clamp(this->ruleAt, 0, n - 1);
      // Added before drawn is measured, so the error's lines are taken off the height shared out
      // below.
      errorLines(out, errText, w, th);
      const lines text =
          wrapStyled(cutBytes(rs[static_cast<size_t>(ruleAt)].Text, ruleTextMax), std::max(w - 2, 1), th.Text);
      const int drawn = static_cast<int>(out.size());
      // The rule text gets up to half of the remaining height, and the list gets the rest less one
      // line for the divider. With h = 24, drawn = 4 and 30 lines of text, shownText is 10 and
      // shownRows is 24 - 4 - 10 - 1 = 9. A text of 3 lines takes only 3 and leaves 16 rows.
      const int shownText = std::min(std::max((h - drawn) / 2, 2), static_cast<int>(text.size()));
      const int shownRows = std::max(h - drawn - shownText - 1, 1);
      // With 20 rules and 5 rows, ruleAt 7 gives first = 3 and shows rows 3 to 7, while ruleAt 2
      // stays at first = 0.
      const int first = firstShown(ruleAt, shownRows, n);
      for (int i = first; i < std::min(first + shownRows, n); ++i) {
        const ruleItem& r = rs[static_cast<size_t>(i)];
        out.push_back(listRow(w, i == ruleAt, std::to_string(r.ID) + ". " + r.Title, th));
      }
      // Fills the space under a short list so that the divider and text sit at the bottom: 24 - 10
      // - 1 = 13 lines come above them in the example.
      out = fillLines(std::move(out), std::max(h - shownText - 1, 0));
      out.push_back(textLine(w, strutil::Repeat("\u2500", 41), th.Chrome));
      vecutil::Append(out, indentLines({text.begin(), text.begin() + shownText}, w));
      break;
    }
    case stepSpan: {
      const auto& l = spanList();
      // The count follows the list, so a short list never invites a number that does nothing.
      vecutil::Append(out, wrapStyled(spanAsk.empty() ? "For how long? (1 to " + std::to_string(l.size()) +
                                                            ", or move and press enter)"
                                                      : spanAsk,
                                      w, th.Dim));
      for (size_t i = 0; i < l.size(); ++i) {
        // The same clamp as in span, so the marked row is the one that enter takes.
        const bool sel = static_cast<int>(i) == std::clamp(spanAt, 0, static_cast<int>(l.size()) - 1);
        out.push_back(listRow(w, sel, std::to_string(i + 1) + ". " + l[i].label, th));
      }
      break;
    }
    case stepLevel:
      vecutil::Append(out, wrapStyled(levelLabel.empty() ? "New trust level (a whole number)" : levelLabel, w, th.Dim));
      editorLines(dc, out, level, w, focus, th);
      errorLines(out, errText, w, th);
      break;
    case stepNote:
      vecutil::Append(out, wrapStyled("Note for the public log (optional, one line)", w, th.Dim));
      editorLines(dc, out, note, w, focus, th);
      // With 120 bytes used this shows 380 left, and it does not go below 0.
      out.push_back(textLine(w, "  " + std::to_string(std::max(noteBytes - note.bytes(), 0)) + " left", th.Dim));
      break;
    case stepText:
      vecutil::Append(out, wrapStyled(textLabel, w, th.Dim));
      editorLines(dc, out, textEd, w, focus, th);
      errorLines(out, errText, w, th);
      break;
    case stepNuvrel: {
      vecutil::Append(out, wrapStyled(nuvrelLabel.empty() ? "Move it to which nuvrel?" : nuvrelLabel, w, th.Dim));
      // A loading line does not replace the list: choices already on offer are drawn beneath it.
      if (std::string load = nuvrelLoad ? nuvrelLoad(dc.m) : std::string{}; !load.empty()) {
        vecutil::Append(out, wrapStyled(load, w, th.Dim));
      }
      const auto list = nuvrelOffer ? nuvrelOffer(dc.m) : std::vector<nuvrelChoice>{};
      const int n = static_cast<int>(list.size());
      // The list may have shrunk since the last key: the keys clamp the choice, the drawing shows it so.
      const int at = std::clamp(nuvrelAt, 0, std::max(n - 1, 0));
      errorLines(out, errText, w, th);
      const int shownRows = std::max(h - static_cast<int>(out.size()), 1);
      const int first = firstShown(at, shownRows, n);
      for (int i = first; i < std::min(first + shownRows, n); ++i) {
        out.push_back(listRow(w, i == at, list[static_cast<size_t>(i)].label, th));
      }
      break;
    }
    case stepConfirm: {
      // Trimmed as in input, so a note of spaces alone is not shown.
      if (std::string n(strutil::TrimSpace(note.text())); !n.empty()) {
        vecutil::Append(out, wrapStyled("Note: " + cleanTitle(n), w, th.Dim));
      }
      // The question is built from input, which send also copies for the write, so both read the
      // answers in the same way.
      if (ask) vecutil::Append(out, wrapStyled(ask(input()), w, th.Warning));
      if (!typed.empty()) {
        vecutil::Append(out, wrapStyled("Type " + cleanHandle(typed) + " and press enter.", w, th.Dim));
        editorLines(dc, out, typedEd, w, focus, th);
      }
      if (busy) {
        out.emplace_back();
        out.push_back(textLine(w, "Working\u2026", th.Dim));
      } else if (!errText.empty()) {
        out.emplace_back();
        errorLines(out, errText, w, th);
      }
      break;
    }
  }
  return fillLines(std::move(out), h);
}

}  // namespace nuvrel::tui
