// The composer drawn: the whole form, the strip docked under the reader, and clicks on either.
#include <algorithm>
#include <tuple>

#include "base/strutil.hpp"
#include "base/vecutil.hpp"
#include "tui/core/model.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/fit.hpp"
#include "tui/draw/form.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/theme.hpp"
#include "tui/home/home.hpp"
#include "tui/people/people.hpp"
#include "tui/problems/problems.hpp"
#include "tui/writing/composer.hpp"
#include "tui/writing/listing.hpp"
#include "tui/writing/pickers.hpp"

namespace nuvrel::tui {

namespace {

constexpr int connectedGap = 4;  // two blanks before the label, two between it and the box

}  // namespace

std::string leftNote(const editor& e) { return leftNote(e, e.max); }

// Never goes below zero: with a maximum of 1000 and 1010 bytes written it says "0 left".
std::string leftNote(const editor& e, int64_t max) {
  return std::to_string(std::max<int64_t>(max - e.bytes(), 0)) + " left";
}

std::string withMore(const editor& e, int w, int h, const std::string& note) {
  const std::string mark = e.more(w, h);
  // The two blanks appear only between two non-empty parts; if one is empty the other stands
  // alone.
  return mark.empty() || note.empty() ? mark + note : mark + "  " + note;
}

// Lays out lead, text, one blank, a rule that fills the gap, then the note. With w 40, a lead of 2
// cells and the note "12 left", the note part takes 10 cells, so the text may have 27; a text of 5
// cells leaves a rule of 40 - 2 - 10 - 5 - 1 = 22.
styledLine ruleRow(const Model& m, int w, const std::string& lead, const std::string& text, const std::string& note,
                   const term::Style& style) {
  const Theme& th = modelTheme(m);
  const std::string notePart = note.empty() ? std::string() : " " + note + " ─";
  const std::string shown = Trim(text, std::max(w - cw(lead) - cw(notePart) - 1, 0));
  const int rule = w - cw(lead) - cw(notePart) - cw(shown) - 1;
  std::vector<seg> left = {styled(lead, th.Chrome), styled(shown, style), plain(" ")};
  if (rule > 0) left.push_back(styled(strutil::Repeat("─", rule), th.Chrome));
  std::vector<seg> right;
  if (!note.empty()) right = {styled(" " + note + " ", th.Dim), styled("─", th.Chrome)};
  return row(w, false, left, right, th.Selected);
}

styledLine composer::label(const Model& m, int w, fieldID f, const std::string& text, const std::string& note) const {
  const Theme& th = modelTheme(m);
  return labelRow(w, labelSegs(text, cur() == f, th), note, th.Dim, th.Selected);
}

lines composer::editorField(const drawCtx& dc, int w, int ew, fieldID f, const editor& e, const std::string& text,
                            const std::string& note, int h) const {
  const Theme& th = modelTheme(dc.m);
  // The mark is worked out with the same width and height as the view below, so it speaks of the
  // rows really drawn.
  lines out = labelRows(w, labelSegs(text, cur() == f, th), withMore(e, ew, h, note), th.Dim, th.Selected);
  vecutil::Append(out, indentLines(e.view(dc, ew, h, cur() == f, lookOf(th)), w));
  return out;
}

std::string composer::connectedBox(int w) const {
  std::string box = connected ? "[x] I have a connection" : "[ ] I have a connection";
  // The 13 is the 9 cells of " (ctrl+o)" plus connectedGap. click calls this with the same width
  // to learn how far the box reaches, so both must keep using one rule.
  if (w >= cw(postLabel()) + cw(box) + 13) box += " (ctrl+o)";
  return box;
}

styledLine composer::postControl(const Model& m, int w) const {
  const Theme& th = modelTheme(m);
  std::vector<seg> left = {plain("  "), styled(postLabel(), cur() == fieldPost ? th.Selected : th.Accent)};
  if (connectable()) {
    left.push_back(plain("  "));
    left.push_back(styled(connectedBox(w), th.Accent));
  }
  return row(w, false, left, {}, th.Selected);
}

std::vector<std::string> composer::dockErrLines(int w) const {
  // Plain words at the strip's width: the rule row and the lines under it give them their style.
  const int tw = std::max(w - 2, 1);
  std::vector<std::string> out;
  for (const std::string& l : WrapLines(errText, tw)) out.push_back(Fit(l, tw));
  return out;
}

namespace {

// The error lines of a docked strip, the first on its rule row: shown only while nothing else
// speaks there.
std::vector<std::string> dockErrs(const composer& c, int w) {
  if (c.errText.empty() || c.busy || c.ask != askNone) return {};
  return c.dockErrLines(w);
}

// The error lines below the rule row.
int moreOf(const std::vector<std::string>& errs) { return std::max(static_cast<int>(errs.size()) - 1, 0); }

}  // namespace

// Returns the strip's height and whether there is room for a strip at all. The target is a third
// of h, held to 5..12, and must leave 4 rows for the thread. With h 30 it is 10; with h 8 it is
// min(5, 4) = 4, too little, so the result is the whole height and false.
std::pair<int, bool> composer::dockHeight(int w, int h) const {
  const int target = std::min(std::clamp(h / 3, 5, 12), h - 4);
  if (target < 5) return {h, false};
  // The 2 stands for the rule row and the post control. The first error line sits on the rule row
  // and so is not counted. A body of 7 rows without an error asks for 9.
  const int content = moreOf(dockErrs(*this, w)) + bodyEd.height(std::max(w - 2, 2)) + 2;
  return {std::clamp(content, 5, target), true};
}

styledLine composer::dockLabel(const Model& m, int w, int bodyH, const std::vector<std::string>& errs) const {
  const Theme& th = modelTheme(m);
  // One row serves several messages, in this order: an open question, a send under way, an error,
  // and otherwise the form's own line with the room left.
  if (ask == askDiscard) return ruleRow(m, w, "─ ", "Discard? y/n", "", th.Warning);
  if (ask == askAppeal) return ruleRow(m, w, "─ ", "Send this appeal? y/n", "", th.Warning);
  if (busy) return ruleRow(m, w, "─ ", busyText(), "", th.Dim);
  if (!errs.empty()) return ruleRow(m, w, " ", errs.front(), "", th.Error);
  return ruleRow(m, w, "─ ", who, withMore(bodyEd, std::max(w - 2, 2), bodyH, leftNote(bodyEd)),
                 cur() == fieldBody ? th.Accent : th.Primary);
}

lines composer::dockView(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  std::vector<std::string> errs = dockErrs(*this, w);
  // A failure taller than the strip keeps its start and says it goes on: the body keeps a row and the
  // post control stays.
  if (const auto most = static_cast<size_t>(std::max(h - 2, 1)); errs.size() > most) {
    errs.resize(most);
    // Cut to w - 3 cells so that the ellipsis still fits in the w - 2 the lines were wrapped to.
    errs.back() =
        std::string(strutil::TrimSpace(cut(clusters(errs.back()), std::max(w - 3, 1), false).first)) + "\u2026";
  }
  const int bodyH = std::max(h - moreOf(errs) - 2, 1);
  lines out = {dockLabel(m, w, bodyH, errs)};
  for (size_t i = 1; i < errs.size(); ++i) out.push_back(textLine(w, " " + errs[i], th.Error));
  const int ew = std::max(w - 2, 2);
  vecutil::Append(out, indentLines(bodyEd.view(dc, ew, bodyH, cur() == fieldBody, lookOf(th)), w));
  // The body's range starts at row 0, so a click on the rule row or on an error line focuses the
  // body too. The assignment replaces the ranges of the previous draw.
  last.in(dc).hit = {{fieldBody, 0, static_cast<int>(out.size())},
                     {fieldPost, static_cast<int>(out.size()), static_cast<int>(out.size()) + 1}};
  out.push_back(postControl(m, w));
  return fillLines(std::move(out), h);
}

namespace {

// The form's head rows for a new thread, recording each field's rows.
lines threadHead(const composer& c, const drawCtx& dc, int w, int h, int ew, bool compact) {
  const Model& m = dc.m;
  auto& d = c.last.in(dc);
  const int th1 = compact ? 1 : std::min(c.titleEd.height(ew), 2);
  lines out = c.editorField(dc, w, ew, fieldTitle, c.titleEd, "Title", leftNote(c.titleEd), th1);
  d.hit.push_back({fieldTitle, 0, static_cast<int>(out.size())});
  auto field = [&](fieldID f, const lines& rows) {
    const int from = static_cast<int>(out.size());
    vecutil::Append(out, rows);
    d.hit.push_back({f, from, static_cast<int>(out.size())});
  };
  if (c.hasField(fieldPlace)) field(fieldPlace, {placeLine(c, m, w)});
  if (c.hasField(fieldNuvrel)) field(fieldNuvrel, nuvrelLines(c, dc, w, h));
  if (c.hasField(fieldSubnuvrel)) field(fieldSubnuvrel, subnuvrelLines(c, dc, w, h));
  // The price stands for all three listing fields, because syncOrder adds price, condition and
  // photos together.
  if (c.hasField(fieldPrice)) {
    field(fieldPrice, priceLines(c, dc, w, ew, compact));
    field(fieldCond, {condLine(c, m, w)});
    field(fieldPhotos, photoLines(c, dc, w, ew, compact));
  }
  const std::string chosenNote =
      std::to_string(c.chosenTags().size()) + " of " + std::to_string(m.maxTags) + " chosen";
  lines tags = {c.label(m, w, fieldTags, "Tags", chosenNote)};
  vecutil::Append(tags, tagLines(c, m, ew, compact));
  field(fieldTags, tags);
  if (c.hasField(fieldAgents)) field(fieldAgents, {agentsLine(c, m, w)});
  return out;
}

lines replyHead(const composer& c, const Model& m, int w, bool compact) {
  const Theme& th = modelTheme(m);
  lines out;
  // Four rows hold all that newReplyComposer stores, the "Replying to" line and up to three lines
  // of the parent; a compact form keeps the first two.
  const size_t most = compact ? 2 : 4;
  for (size_t i = 0; i < c.context.size() && i < most; ++i) out.push_back(textLine(w, "  " + c.context[i], th.Dim));
  return out;
}

lines dmHead(const composer& c, const drawCtx& dc, int w, int ew) {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  lines out = wrapStyled(dmNotEncrypted, w, th.Dim);
  for (const auto& l : c.context) out.push_back(textLine(w, l, th.Dim));
  // The notice and context rows above belong to no field, so the range starts below them and a
  // click there focuses nothing.
  const int from = static_cast<int>(out.size());
  vecutil::Append(out, c.editorField(dc, w, ew, fieldTitle, c.titleEd, "To", leftNote(c.titleEd), 1));
  c.last.in(dc).hit.push_back({fieldTitle, from, static_cast<int>(out.size())});
  return out;
}

std::string bodyLabel(composeMode mode) {
  switch (mode) {
    case modeThread: return "Body";
    case modeEdit: return "Edit";
    case modeDMReply:
    case modeDM: return "Message";
    case modeAppeal: return "Statement";
    case modeReply: return "Reply";
  }
  return "Body";
}

}  // namespace

// view and click must both go through this; with different widths the columns tested by a click
// would not match those drawn.
int composer::drawnWidth(int width) const { return docked ? width : formWidth(width); }

// Builds the head for the mode and the tail with the post control, gives the body what height is
// left, then fits all of it into h rows. The row ranges that click uses are gathered on the way.
lines composer::view(const drawCtx& dc, int width, int h) const {
  const Model& m = dc.m;
  const int w = drawnWidth(width);
  auto& d = last.in(dc);
  // Must come before the head is built, since the head functions append their ranges to this list.
  d.hit.clear();
  const Theme& th = modelTheme(m);
  const int ew = std::max(w - 2, 2);
  const bool compact = h < 15;
  lines head;
  switch (mode) {
    case modeThread: head = threadHead(*this, dc, w, h, ew, compact); break;
    case modeDM: head = dmHead(*this, dc, w, ew); break;
    default: head = replyHead(*this, m, w, compact); break;
  }
  // The post control has to stay the first row of the tail: its click range below is taken as the
  // footer's top row.
  lines tail = {postControl(m, w)};
  if (ask == askDiscard) {
    vecutil::Append(tail, indentLines(wrapStyled("Discard? y/n", ew, th.Warning), w));
  } else if (ask == askAppeal) {
    vecutil::Append(tail, indentLines(wrapStyled("Send this appeal? y/n", ew, th.Warning), w));
  } else if (busy) {
    tail.push_back(textLine(w, "  " + busyText(), th.Dim));
  } else if (!errText.empty()) {
    lines errs = wrapStyled(errText, ew, th.Error);
    if (errs.size() > 2) errs.resize(2);
    vecutil::Append(tail, indentLines(errs, w));
  } else {
    // The blank row holds the place of a one-line message, so the body keeps its height when one
    // appears.
    tail.emplace_back();
  }
  const int bodyFrom = static_cast<int>(head.size());
  // The 1 is the body's label. With h 24, a head of 6 rows and a tail of 2, the body gets 24 - 6 -
  // 1 - 2 = 15 rows. It never gets less than one, even if the total then exceeds h and has to
  // scroll.
  const int bodyH = std::max(h - bodyFrom - 1 - static_cast<int>(tail.size()), 1);
  head.push_back(label(m, w, fieldBody, bodyLabel(mode), withMore(bodyEd, ew, bodyH, leftNote(bodyEd))));
  lines out = std::move(head);
  vecutil::Append(out, indentLines(bodyEd.view(dc, ew, bodyH, cur() == fieldBody, lookOf(th)), w));
  d.hit.push_back({fieldBody, bodyFrom, static_cast<int>(out.size())});
  // A head taller than the room (an open picker on a short window) scrolls; the post row stays.
  std::pair<int, int> keep;
  for (const auto& f : d.hit) {
    // Picks the focused field's rows as those to keep in sight. The post control is not in the
    // list yet, so with it focused the pair stays 0, 0.
    if (f.f == cur()) keep = {f.from, f.to};
  }
  out = overflowLines(std::move(out), tail, w, h, d.scrolled, keep, th.Dim);
  // overflowLines has just filled in d.scrolled, so only now can the ranges be turned into rows on
  // the screen, which is what click compares with y.
  for (auto& f : d.hit) std::tie(f.from, f.to) = d.scrolled.rows(f.from, f.to);
  d.hit.push_back({fieldPost, d.scrolled.footTop, d.scrolled.footTop + 1});
  return out;
}

// Works from the rows of the last draw. For most fields that hold a choice the first click takes
// the focus and a click on the focused field acts; the agents field toggles at once.
term::Cmd composer::click(Model& m, int x, int y, int width, int) {
  if (busy || ask != askNone || y < 0) return {};
  const int w = drawnWidth(width);
  const fieldRows* on = nullptr;
  for (const auto& f : last->hit) {
    if (y >= f.from && y < f.to) {
      on = &f;
      break;
    }
  }
  // A click outside an open picker closes it and then still does its own work on the field it hit.
  if (picking && (on == nullptr || on->f != fieldNuvrel)) picking = false;
  if (subPicking && (on == nullptr || on->f != fieldSubnuvrel)) closeSubPicker();
  if (on == nullptr) return {};
  const auto f = static_cast<fieldID>(on->f);
  if (f == fieldNuvrel && picking && y > on->from) {
    // The field's first row is its label and the options follow, shifted by the picker's scroll.
    // With from 3, offset 2 and y 5 the index is 5 - 3 - 1 + 2 = 3, the fourth option.
    const int i = y - on->from - 1 + last->nuvrelOff;
    auto opts = nuvrelOpts(*this, m);
    if (i < 0 || i >= static_cast<int>(opts.size())) return {};
    picking = false;
    return setNuvrel(*this, m, opts[static_cast<size_t>(i)].key);
  }
  // This picker has two rows above its options, hence the + 1 here and the - 2 below.
  if (f == fieldSubnuvrel && subPicking && y > on->from + 1) {
    const int i = y - on->from - 2 + last->subOff;
    auto opts = subOpts(*this, m);
    if (i >= 0 && i < static_cast<int>(opts.size())) {
      subnuvrel = opts[static_cast<size_t>(i)].key;
      closeSubPicker();
    }
    return {};
  }
  const bool focused = cur() == f;
  switch (f) {
    case fieldPost: {
      const int label = cw(postLabel());
      // The label is drawn from column 2 and the box two blanks after it. A label of 4 cells
      // covers columns 2 to 5 and the box starts at 8, which is 4 + connectedGap.
      const int boxX = label + connectedGap;
      if (connectable() && x >= boxX && x < label + cw(connectedBox(w)) + connectedGap) {
        connected = !connected;
        return {};
      }
      if (x >= 2 && x < label + 2) {
        focusField(fieldPost);
        // Runs through key and not straight to submit, so a click refreshes the limits and clears
        // the old error just as Enter does.
        return key(m, *term::ParseKeystroke("enter"));
      }
      return {};
    }
    case fieldNuvrel:
      if (focused) {
        openNuvrelPicker(*this, m);
      } else {
        focusField(f);
      }
      return {};
    case fieldSubnuvrel:
      if (focused) {
        subKey(*this, m, *term::ParseKeystroke("enter"));
      } else {
        focusField(f);
      }
      return {};
    case fieldAgents:
      focusField(f);
      agentsMay = !agentsMay;
      return {};
    case fieldPlace:
      if (focused) return openPlaceField(*this, m);
      focusField(f);
      return {};
    case fieldCond:
      if (focused) {
        condKey(*this, "right");
      } else {
        focusField(f);
      }
      return {};
    default: focusField(f); return {};
  }
}

std::optional<tui::hoverArea> composer::hoverArea(Model&, int x, int y, int, int) {
  // Reads the same row ranges as click, so what lights up is what a click would hit.
  return fieldHover(last->hit, fieldPost, postLabel(), x, y);
}

}  // namespace nuvrel::tui
