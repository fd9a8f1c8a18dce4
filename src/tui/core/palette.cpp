/*
 * Runs the command palette. matches ranks the commands against the typed text, and shown adds the
 * clamped cursor, the note and the window; view and update both start from shown, so keys act on
 * the rows as drawn. Commands come from static registries: providers are asked once, when
 * newPalette builds the list, typed and found commands at each match. A changed input goes to the
 * registered searches through searched, and close sends them an empty text.
 */
#include "tui/core/palette.hpp"

#include <algorithm>
#include <map>

#include "base/strutil.hpp"
#include "base/vecutil.hpp"
#include "term/messages.hpp"
#include "term/utf8.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/filter_text.hpp"
#include "tui/core/keys.hpp"
#include "tui/core/model.hpp"
#include "tui/core/palette_cmds.hpp"
#include "tui/core/status.hpp"
#include "tui/core/switch.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/line.hpp"

namespace nuvrel::tui {

namespace {

constexpr int maxPasteBytes = 304;
constexpr size_t maxInputChars = 60;

struct providerRow {
  paletteSection section;
  commandProvider p;
};
std::vector<providerRow>& providers() {
  static std::vector<providerRow> t;
  return t;
}

struct typedRow {
  typedCommand typed;
  foundCommands found;
};
std::vector<typedRow>& typedRows() {
  static std::vector<typedRow> t;
  return t;
}

std::vector<inputSearch>& searches() {
  static std::vector<inputSearch> t;
  return t;
}

struct hit {
  paletteCmd c;
  int rank = 0;
};

// Lower is better. For the name "reply", the text "reply" gives -1, "re" 0, "pl" 1, "ry" 2 and "x"
// 3. The text arrives in lower case and the name is compared as it stands, so a capital in a name
// never matches.
int rankOf(std::string_view name, std::string_view text) {
  if (text.empty()) return 0;
  if (name == text) return -1;
  if (name.starts_with(text)) return 0;
  if (name.find(text) != std::string_view::npos) return 1;
  if (scattered(name, text)) return 2;
  return 3;  // left out
}

// The empty list is handled apart because std::clamp must not be given an upper bound of -1.
int clampCursor(int cur, size_t n) { return n == 0 ? 0 : std::clamp(cur, 0, static_cast<int>(n) - 1); }

}  // namespace

void registerCommands(paletteSection section, commandProvider p) {
  auto& v = providers();
  // upper_bound inserts after equal sections, so providers within one section keep the order they
  // were registered in.
  v.insert(std::ranges::upper_bound(v, section, {}, &providerRow::section), providerRow{section, std::move(p)});
}

void registerTypedCommands(typedCommand typed, foundCommands found) { typedRows().push_back({typed, found}); }

void registerInputSearch(inputSearch s) { searches().push_back(s); }

term::Cmd palette::searched(Model& m, const std::string& was) const {
  // A palette that is no longer the open overlay starts no searches.
  if (input == was || m.overlay.get() != this) return {};
  std::vector<term::Cmd> out;
  for (inputSearch s : searches()) out.push_back(s(m, input));
  return join(std::move(out));
}

term::Cmd palette::close(Model& m) {
  if (m.overlay.get() != this) return {};
  m.overlay.reset();
  // A search still waiting for the typing pause would answer a palette that is gone.
  std::vector<term::Cmd> out;
  for (inputSearch s : searches()) out.push_back(s(m, ""));
  return join(std::move(out));
}

std::shared_ptr<palette> newPalette(Model& m) {
  auto p = std::make_shared<palette>();
  p->cmds = baseCommands();
  for (const auto& row : providers()) {
    auto more = row.p(m);
    p->cmds.insert(p->cmds.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
  }
  return p;
}

// True when the typed characters occur in the name in order, gaps allowed: "gt" fits "goto", "tg"
// does not. An empty text fits every name.
bool scattered(std::string_view name, std::string_view typed) {
  size_t i = 0;
  for (char c : name) {
    if (i < typed.size() && c == typed[i]) ++i;
  }
  return i == typed.size();
}

// Trims the ends, makes each run of spaces one, and lowers A to Z: "  Go   To " becomes "go to". A
// gap is written only once another character follows, which drops the trailing one. Other bytes
// pass unchanged, so UTF-8 text stays whole.
std::string normalise(std::string_view text) {
  std::string out;
  bool gap = false;
  for (char c : text) {
    if (strutil::IsSpace(c)) {
      gap = !out.empty();
      continue;
    }
    if (gap) out += ' ';
    gap = false;
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

std::vector<paletteCmd> palette::matches(const Model& m) const {
  std::string text = normalise(input);
  auto named = [&](const std::string& n) {
    return std::ranges::any_of(cmds, [&](const paletteCmd& c) { return c.name == n; });
  };
  std::vector<hit> hits;
  for (const auto& row : typedRows()) {
    // A command read from the text itself ranks with exact names, unless a listed command already
    // has its name.
    if (auto typed = row.typed(text); typed && !named(typed->name)) hits.push_back({std::move(*typed), -1});
  }
  for (const auto& c : cmds) {
    if (int r = rankOf(c.name, text); r <= 2) hits.push_back({c, r});
  }
  if (!text.empty()) {
    for (const auto& row : typedRows()) {
      for (auto& c : row.found(m, text)) {
        // Checked against the hits so far as well, so two sources finding the same name give one
        // entry.
        bool taken = named(c.name) || std::ranges::any_of(hits, [&](const hit& h) { return h.c.name == c.name; });
        if (!taken) hits.push_back({std::move(c), 1});
      }
    }
  }
  // Stable, so equal ranks stay in the order added: typed commands, listed ones, then found ones.
  std::ranges::stable_sort(hits, {}, &hit::rank);
  std::vector<paletteCmd> out;
  out.reserve(hits.size());
  for (auto& h : hits) out.push_back(std::move(h.c));
  return out;
}

void palette::addText(std::string_view text) {
  if (addFilterText(input, text, maxPasteBytes, maxInputChars)) cursor = offset = 0;
}

std::string cmdRefusal(const paletteCmd& c, const Model& m) {
  // An applies function replaces the key's own check; an empty answer means the command may run.
  if (c.applies) return c.applies(m);
  if (c.key != 0) return keyRefusal(m, static_cast<keyID>(c.key));
  return {};
}

term::Key keyMsgFor(const binding& b) {
  term::Key k;
  // Only a first key of one single-byte character can be given as text; a named key such as
  // "enter" leaves the Key empty.
  if (b.Keys.empty() || codePoints(b.Keys[0]) != 1 || b.Keys[0].size() != 1) return k;
  k.text = b.Keys[0];
  k.code = static_cast<unsigned char>(b.Keys[0][0]);
  return k;
}

term::Cmd doCmd(const paletteCmd& c, Model& m) {
  if (c.run) return c.run(m);
  const binding* b = bindingByID(static_cast<keyID>(c.key));
  if (!b) return {};
  return dispatch(m, *b, keyMsgFor(*b));
}

term::Cmd palette::update(Model& m, const term::Msg& msg) {
  const std::string was = input;
  if (const auto* p = msg.as<term::PasteMsg>()) {
    addText(p->text);
    return searched(m, was);
  }
  const auto* k = msg.as<term::KeyPressMsg>();
  if (!k) return {};
  const shownRows now = shown(m, m.w, m.geo.bodyH);
  const auto& found = now.found;
  std::string n = keyName(*k);
  if (n == "up" || n == "down") {
    cursor = clampCursor(now.cursor + (n == "up" ? -1 : 1), found.size());
    // Worked out again after the move: the newly selected command's note may take another number
    // of lines, which changes how many rows fit.
    offset = shown(m, m.w, m.geo.bodyH).offset;
  } else if (n == "pgup" || n == "pgdown") {
    cursor = clampCursor(now.cursor + (n == "pgup" ? -now.fit : now.fit), found.size());
    offset = shown(m, m.w, m.geo.bodyH).offset;
  } else if (n == "esc") {
    return close(m);
  } else if (n == "tab") {
    if (!found.empty()) {
      input = found[static_cast<size_t>(clampCursor(cursor, found.size()))].name;
      cursor = offset = 0;
    }
  } else if (n == "enter") {
    if (found.empty()) return {};
    paletteCmd chosen = found[static_cast<size_t>(clampCursor(cursor, found.size()))];
    // Closed before the check and the run, so both see the model without the palette over it. The
    // choice is copied beforehand and outlives the close.
    term::Cmd closed = close(m);
    if (std::string r = cmdRefusal(chosen, m); !r.empty()) {
      notice(m, std::move(r));
      return closed;
    }
    return join({std::move(closed), doCmd(chosen, m)});
  } else if (n == "backspace") {
    dropLastChar(input);
    cursor = offset = 0;
  } else if (!k->text.empty()) {
    addText(k->text);
  }
  return searched(m, was);
}

palette::shownRows palette::shown(const Model& m, int w, int h) const {
  shownRows s{.found = matches(m)};
  s.cursor = clampCursor(cursor, s.found.size());
  if (h > 1 && !s.found.empty()) {
    const auto& c = s.found[static_cast<size_t>(s.cursor)];
    const std::string r = cmdRefusal(c, m);
    // A refusal takes the place of the note, so the user reads why the command cannot run before
    // trying it.
    s.note = wrapStyled(r.empty() ? c.note : r, w, modelTheme(m).Dim);
    if (static_cast<int>(s.note.size()) > h - 1) s.note.resize(static_cast<size_t>(h - 1));
  }
  // One line goes to the input and at least one to the note, even when there is none. With h = 10,
  // a two-line note leaves 7 rows and no note leaves 8; the result never drops below 1.
  s.fit = std::max(h - 1 - std::max(static_cast<int>(s.note.size()), 1), 1);
  s.offset = windowFrom(offset, s.cursor, s.fit, static_cast<int>(s.found.size()));
  return s;
}

lines palette::view(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  // Bound by position, so these names must follow the order of the fields in shownRows.
  const auto [found, note, sel, fit, first] = shown(m, w, h);
  lines out{row(w, false, {styled(":", th.Accent), plain(input), styled("_", th.Accent)}, {}, th.Selected)};
  if (found.empty()) {
    vecutil::Append(out,
                    wrapStyled("No command matches \"" + std::string(strutil::TrimSpace(input)) + "\".", w, th.Dim));
  }
  for (int i = first; i < first + fit && i < static_cast<int>(found.size()); ++i) {
    const auto& c = found[static_cast<size_t>(i)];
    const term::Style& name = cmdRefusal(c, m).empty() ? th.Text : th.Dim;
    out.push_back(row(w, i == sel, {plain(i == sel ? "> " : "  "), styled(c.name, name)}, {}, th.Selected));
  }
  // Pads or cuts the list so that the note ends on the last line: with h = 10 and two note lines,
  // it is made 8 long first.
  out.resize(static_cast<size_t>(std::max(h - std::max(static_cast<int>(note.size()), 1), 0)), blankLine(w));
  vecutil::Append(out, note);
  out.resize(static_cast<size_t>(std::max(h, 0)), blankLine(w));
  return out;
}

}  // namespace nuvrel::tui
