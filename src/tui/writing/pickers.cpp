/*
 * Handles the keys and drawing of the tag, nuvrel and subnuvrel fields, whose choices, cursors,
 * filter and open flags live in the composer. The option lists are not stored: nuvrelOpts and
 * subOpts build them again for each key and drawing, so a cursor is clamped to the current list
 * before it is used as an index. Row 0 of both lists has the empty key, meaning no choice, so
 * neither list is ever empty. A pick from the nuvrel list goes through setNuvrel, which also
 * clears what depended on the old one.
 */
#include "tui/writing/pickers.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "base/strutil.hpp"
#include "tui/areas/areas.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/fit.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/theme.hpp"
#include "tui/writing/composer.hpp"
#include "tui/core/filter_text.hpp"

namespace nuvrel::tui {

namespace {

constexpr size_t kSubFilterChars = 32;

// An empty list gives 0, not -1, because std::clamp needs its upper bound to be no lower than its
// lower bound of 0.
int lastOf(size_t n) { return std::max(static_cast<int>(n) - 1, 0); }

// A key that is not among the options falls back to row 0, the "general" or "none" entry of the
// lists built here.
int indexOf(const std::vector<nuvrelChoice>& opts, const std::string& key) {
  auto it = std::ranges::find(opts, key, &nuvrelChoice::key);
  return it == opts.end() ? 0 : static_cast<int>(it - opts.begin());
}

// The open list's shown choices, the cursor clamped and the window moved to it (stored back); the
// cursor's row selected, the chosen one starred.
lines choiceRows(const Model& m, int w, const std::vector<nuvrelChoice>& opts, int cur, int& off, int shown,
                 const std::string& chosen) {
  const Theme& th = modelTheme(m);
  cur = clamp(cur, static_cast<int>(opts.size()));
  off = windowFrom(off, cur, shown, static_cast<int>(opts.size()));
  lines out;
  for (int i = off; i < static_cast<int>(opts.size()) && i < off + shown; ++i) {
    const nuvrelChoice& o = opts[static_cast<size_t>(i)];
    // The two marks are independent: ">" follows the cursor while "*" stays on the committed
    // choice until enter changes it.
    std::string text = std::string("  ") + (i == cur ? "> " : "  ") + (o.key == chosen ? "*" : " ") + " " + o.label;
    out.push_back(row(w, i == cur, {plain(text)}, {}, th.Selected));
  }
  return out;
}

// The erase comes first, so a chosen tag can be dropped even at the limit. The size is tested
// before the insert: with maxTags 3 and three tags chosen, a fourth is refused with the error
// line.
void toggleTag(composer& c, Model& m) {
  if (c.vocab.empty()) return;
  const std::string& word = c.vocab[static_cast<size_t>(clamp(c.tagCur, static_cast<int>(c.vocab.size())))];
  if (c.chosen.erase(word) > 0) return;
  if (static_cast<int64_t>(c.chosen.size()) < m.maxTags) {
    c.chosen[word] = true;
    return;
  }
  c.errText = fmt::format("Choose at most {} tags.", m.maxTags);
}

// Expects text already lowered: subKey passes it through AsciiLower first, so a typed "A" arrives
// as "a", while blanks and non-ASCII bytes are dropped.
bool filterChar(char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-'; }

}  // namespace

// Left and right stop at the ends of the vocabulary without wrapping round; up and down leave the
// field.
void tagKey(composer& c, Model& m, const std::string& key) {
  const int last = lastOf(c.vocab.size());
  if (key == "h" || key == "left") c.tagCur = std::clamp(c.tagCur - 1, 0, last);
  else if (key == "l" || key == "right") c.tagCur = std::clamp(c.tagCur + 1, 0, last);
  else if (key == "home") c.tagCur = 0;
  else if (key == "end") c.tagCur = last;
  else if (key == "j" || key == "down") c.move(+1);
  else if (key == "k" || key == "up") c.move(-1);
  else if (key == "enter" || key == "space") toggleTag(c, m);
}

// Packs the chips into rows greedily, remembers which row holds the cursor, then draws only the
// one or two rows around it.
lines tagLines(const composer& c, const Model& m, int width, bool isShort) {
  const Theme& th = modelTheme(m);
  if (!c.vocabLoaded) return {textLine(width + 2, "  Loading…", th.Dim)};
  if (c.vocab.empty()) return indentLines(wrapStyled("This district has no tags.", width, th.Dim), width + 2);
  const bool focused = c.cur() == fieldTags;
  const int cur = clamp(c.tagCur, static_cast<int>(c.vocab.size()));
  std::vector<std::vector<seg>> rows{{}};
  std::vector<int> widths{0};
  int curLine = 0;
  for (int i = 0; i < static_cast<int>(c.vocab.size()); ++i) {
    const std::string& word = c.vocab[static_cast<size_t>(i)];
    const bool on = c.chosen.contains(word);
    // The box and its blank take four cells, so the word gets the rest; the floor of 1 covers a
    // very narrow form.
    std::string chip = std::string(on ? "[x]" : "[ ]") + " " + Trim(word, std::max(width - 4, 1));
    const int cw = widthOf(chip);
    // The 2 is the gap before the chip. At width 20, a second chip of 10 cells after a first of 10
    // would need 22 and starts a new row; at width 22 it still fits.
    if (!rows.back().empty() && widths.back() + 2 + cw > width) {
      rows.emplace_back();
      widths.push_back(0);
    }
    if (!rows.back().empty()) {
      rows.back().push_back(plain("  "));
      widths.back() += 2;
    }
    term::Style st = (focused && i == cur) ? th.Selected : on ? th.Accent : term::Style{};
    rows.back().push_back(styled(chip, st));
    widths.back() += cw;
    if (i == cur) curLine = static_cast<int>(rows.size()) - 1;
  }
  const int shown = isShort ? 1 : 2;
  const int n = static_cast<int>(rows.size());
  // With two rows shown, the cursor's row is the lower one where possible: row 3 of 5 gives from =
  // 2, showing rows 2 and 3. Row 0 would give -1 and is clamped to 0.
  const int from = std::clamp(isShort ? curLine : curLine - 1, 0, std::max(n - shown, 0));
  lines out;
  for (int i = from; i < n && i < from + shown; ++i) {
    std::vector<seg> left{plain("  ")};
    left.insert(left.end(), rows[static_cast<size_t>(i)].begin(), rows[static_cast<size_t>(i)].end());
    out.push_back(row(width + 2, false, left, {}, th.Selected));
  }
  return out;
}

// "general" is there even before the district's nuvrels are known, so callers can index the result
// without an emptiness check.
std::vector<nuvrelChoice> nuvrelOpts(const composer& c, const Model& m) {
  std::vector<nuvrelChoice> out{{"", "general"}};
  if (const auto* rows = nuvrelsKnown(m, c.district)) {
    for (const nuvrelRow& r : *rows) out.push_back({r.Slug, r.Title});
  }
  // A nuvrel preset by the list but not (yet) among the loaded ones stays a choice of its own:
  // shown by its name and kept by h and l, never swapped silently for "general".
  if (!c.nuvrel.empty() && std::ranges::find(out, c.nuvrel, &nuvrelChoice::key) == out.end()) {
    out.push_back({c.nuvrel, cleanTag(c.nuvrel)});
  }
  return out;
}

std::string nuvrelName(const composer& c, const Model& m) {
  return c.nuvrel.empty() ? "general" : nuvrelTitleOf(m, c.district, c.nuvrel);
}

// While the list is closed, left and right change the choice at once; while it is open, keys move
// only the cursor and enter or space commits.
term::Cmd nuvrelKey(composer& c, Model& m, const std::string& key) {
  std::vector<nuvrelChoice> opts = nuvrelOpts(c, m);
  const int last = lastOf(opts.size());
  const int idx = indexOf(opts, c.nuvrel);
  if (!c.picking) {
    if (key == "j" || key == "down") c.move(+1);
    else if (key == "k" || key == "up") c.move(-1);
    else if (key == "h" || key == "left") return setNuvrel(c, m, opts[static_cast<size_t>(std::clamp(idx - 1, 0, last))].key);
    else if (key == "l" || key == "right") return setNuvrel(c, m, opts[static_cast<size_t>(std::clamp(idx + 1, 0, last))].key);
    else if (key == "enter" || key == "space") openNuvrelPicker(c, m);
    return {};
  }
  // The options were just rebuilt and may be fewer than when the cursor was last set.
  c.nuvrelCur = std::clamp(c.nuvrelCur, 0, last);
  if (key == "j" || key == "down") c.nuvrelCur = std::clamp(c.nuvrelCur + 1, 0, last);
  else if (key == "k" || key == "up") c.nuvrelCur = std::clamp(c.nuvrelCur - 1, 0, last);
  else if (key == "home") c.nuvrelCur = 0;
  else if (key == "end" || key == "G") c.nuvrelCur = last;
  else if (key == "enter" || key == "space") {
    c.picking = false;
    return setNuvrel(c, m, opts[static_cast<size_t>(std::clamp(c.nuvrelCur, 0, last))].key);
  }
  return {};
}

void openNuvrelPicker(composer& c, Model& m) {
  c.picking = true;
  c.nuvrelCur = indexOf(nuvrelOpts(c, m), c.nuvrel);
}

term::Cmd setNuvrel(composer& c, Model& m, const std::string& slug) {
  // Returning before the clears below keeps the subnuvrel when the same nuvrel is picked again.
  if (slug == c.nuvrel) return {};
  c.nuvrel = slug;
  // A subnuvrel is looked up under its nuvrel, so the old one and its filter mean nothing under
  // the new choice.
  c.subnuvrel.clear();
  c.subFilter.clear();
  return cmdMissingSubTree(m, c.district, slug);
}

lines nuvrelLines(const composer& c, const drawCtx& dc, int width, int height) {
  const Model& m = dc.m;
  const bool focused = c.cur() == fieldNuvrel;
  lines out{fieldRow(m, width, focused, c.picking, "Nuvrel", nuvrelName(c, m), modelTheme(m).Accent, 2)};
  if (!c.picking) return out;
  // Between 2 and 6 rows, depending on the height: 10 gives 2, 18 gives 4, 30 gives 6.
  const int shown = std::clamp(height - 14, 2, 6);
  // choiceRows writes the window's new top row back into nuvrelOff.
  lines rows = choiceRows(m, width, nuvrelOpts(c, m), c.nuvrelCur, c.last.in(dc).nuvrelOff, shown, c.nuvrel);
  out.insert(out.end(), rows.begin(), rows.end());
  return out;
}

// The filter looks for its text anywhere in the lowered tag and title, so "vin" finds a tag "cars"
// titled "Vintage". The "none" row is added regardless of the filter.
std::vector<nuvrelChoice> subOpts(const composer& c, const Model& m) {
  std::vector<nuvrelChoice> out{{"", "none (the nuvrel itself)"}};
  const std::string filter = strutil::AsciiLower(strutil::TrimSpace(c.subFilter));
  bool found = false;
  if (const subTreeState* t = subTreeOf(m, c.district, c.nuvrel)) {
    for (const subnuvrelRow& r : t->rows) {
      // Noted before the filter is applied, so a chosen row that the filter hides does not count
      // as missing from the tree.
      if (r.Slug == c.subnuvrel) found = true;
      const std::string tag = cleanTag(r.Slug);
      if (filter.empty() || strutil::AsciiLower(tag + " " + r.Title).find(filter) != std::string::npos) {
        out.push_back({r.Slug, "s/" + tag});
      }
    }
  }
  // Keeps a chosen subnuvrel selectable while its tree is not loaded or does not list it; under a
  // filter only matches are offered.
  if (!c.subnuvrel.empty() && !found && filter.empty()) out.push_back({c.subnuvrel, "s/" + cleanTag(c.subnuvrel)});
  return out;
}

std::string subnuvrelName(const composer& c) { return c.subnuvrel.empty() ? "none" : "s/" + cleanTag(c.subnuvrel); }

// In the open list letters go to the filter, so only the arrows, home and end move the cursor; j
// and k are typed text there.
void subKey(composer& c, Model& m, const term::Key& k) {
  const std::string key = keyName(k);
  if (!c.subPicking) {
    if (key == "j" || key == "down") c.move(+1);
    else if (key == "k" || key == "up") c.move(-1);
    else if (key == "backspace") c.subnuvrel.clear();
    else if (key == "enter" || key == "space") {
      c.subPicking = true;
      c.subFilter.clear();
      // Needs the filter cleared first: a leftover filter could hide the chosen row and put the
      // cursor on row 0.
      c.subCur = indexOf(subOpts(c, m), c.subnuvrel);
    }
    return;
  }
  std::vector<nuvrelChoice> opts = subOpts(c, m);
  const int last = lastOf(opts.size());
  c.subCur = std::clamp(c.subCur, 0, last);
  if (key == "up") c.subCur = std::clamp(c.subCur - 1, 0, last);
  else if (key == "down") c.subCur = std::clamp(c.subCur + 1, 0, last);
  else if (key == "home") c.subCur = 0;
  else if (key == "end") c.subCur = last;
  else if (key == "enter") {
    c.subnuvrel = opts[static_cast<size_t>(std::clamp(c.subCur, 0, last))].key;
    c.closeSubPicker();
  } else if (key == "backspace") {
    dropLastChar(c.subFilter);
    c.subCur = 0;
  } else if (!k.text.empty() && codePoints(c.subFilter) < kSubFilterChars) {
    for (char ch : strutil::AsciiLower(k.text)) {
      if (!filterChar(ch)) continue;
      c.subFilter += ch;
      // The matches change with the filter, so the cursor returns to the top row, which is "none"
      // whatever the filter.
      c.subCur = 0;
    }
  }
}

styledLine fieldRow(const Model& m, int w, bool focused, bool open, const std::string& label, const std::string& value,
                    const term::Style& valueStyle, int blanks) {
  const Theme& th = modelTheme(m);
  // Focus shows in the marker and the label's style, as the row itself is drawn unselected. A
  // negative blanks is raised to 0, since the cast to size_t would make it huge.
  std::vector<seg> left{focused ? styled(">", th.Accent) : plain(" "), plain(" "),
                        styled(label, focused ? th.Primary : th.Dim),
                        plain(std::string(static_cast<size_t>(std::max(blanks, 0)), ' ')), styled(value, valueStyle)};
  std::vector<seg> right;
  if (focused && !open) right.push_back(styled(" enter to change", th.Dim));
  return row(w, false, left, right, th.Selected);
}

lines subnuvrelLines(const composer& c, const drawCtx& dc, int width, int height) {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  const bool focused = c.cur() == fieldSubnuvrel;
  lines out{fieldRow(m, width, focused, c.subPicking, "Subnuvrel", subnuvrelName(c), th.Accent, 2)};
  if (!c.subPicking) return out;
  out.push_back(row(width, false, {plain("    "), styled("filter: ", th.Dim), plain(c.subFilter), styled("_", th.Accent)},
                    {}, th.Selected));
  const int shown = std::clamp(height - 15, 2, 6);  // a row less: the filter's
  lines rows = choiceRows(m, width, subOpts(c, m), c.subCur, c.last.in(dc).subOff, shown, c.subnuvrel);
  out.insert(out.end(), rows.begin(), rows.end());
  return out;
}

// Other modes get an empty slug even if the composer holds a nuvrel.
std::string nuvrelSlug(const composer& c) { return c.mode == modeThread ? c.nuvrel : std::string(); }

}  // namespace nuvrel::tui
