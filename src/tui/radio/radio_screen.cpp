/*
 * The RADIO screen: a list of stations with a detail pane, and the keys and clicks that play,
 * stop, copy and change the volume. sync runs before drawing: it refreshes the player lookup,
 * measures the warning above the list and gives the list its geometry, which view and listItems
 * then rely on. Playback itself is left to radioStart, radioToggle and radioVolume; the screen
 * reads the outcome back from the model's radio state when it next draws.
 */
#include <algorithm>
#include <chrono>
#include <fmt/format.h>

#include "base/strutil.hpp"
#include "base/vecutil.hpp"
#include "radio/radio.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/clipboard.hpp"
#include "tui/core/density.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/status.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/fit.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/sentence.hpp"
#include "tui/draw/theme.hpp"
#include "tui/radio/note.hpp"
#include "tui/radio/play.hpp"
#include "tui/radio/player_hint.hpp"
#include "tui/radio/screen.hpp"
#include "tui/radio/state.hpp"

namespace nuvrel::tui {

using namespace std::chrono_literals;

namespace {

// How long one player lookup is reused. sync asks on each call, and without this each would repeat
// the lookup.
constexpr auto kPlayerKept = 3s;

int stationCount(const Model& m) { return m.rad ? static_cast<int>(m.rad->rows.size()) : 0; }

// Compares addresses, so two listed stations with the same stream are both marked as playing.
bool playsRow(const Model& m, const radioRow& r) { return radioPlaying(m) && r.URL == m.rad->playURL; }

// The stream address as it may be shown and copied: a playable one is printable ASCII already; any
// other is the board's text and goes through the sanitiser.
std::string shownURL(const radioRow& r) { return r.OK ? r.URL : oneLine(cleanTitle(r.URL)); }

// The mark under a station that cannot be played, on as many rows as it needs two cells in.
std::vector<std::string> unplayableLines(int w) {
  // Two cells go to the indent that view puts in front; the floor of 1 keeps the wrap width
  // positive in a very narrow pane.
  std::vector<std::string> out = WrapLines("(this address cannot be played)", std::max(w - 2, 1));
  for (std::string& l : out) l = std::string(strutil::TrimSpace(l));
  return out;
}

// Rows per station: the name, and under it the second text; taller when the mark needs more rows.
int rowsPerStation(Model& m, int w) {
  const bool unplayable =
      m.rad && std::any_of(m.rad->rows.begin(), m.rad->rows.end(), [](const radioRow& r) { return !r.OK; });
  // One height serves the whole list, because the list navigation takes a single row height. If
  // the mark wraps to two lines, each station takes 3 rows, playable ones included; with no
  // unplayable station it is 2.
  return 1 + (unplayable ? static_cast<int>(unplayableLines(w).size()) : 1);
}

}  // namespace

void radioScreen::askPlayer(const Model& m) {
  const auto now = std::chrono::steady_clock::now();
  // A failed lookup is kept for the same time as a successful one, so a player installed meanwhile
  // is noticed at the first sync after 3 seconds.
  if (!player_ || now - asked_ >= kPlayerKept) {
    player_ = radioCtl(m).Player();
    asked_ = now;
  }
}

const radioRow* radioScreen::selected(const Model& m) const {
  // The cursor can lie outside the list, for example before any station has arrived, so callers
  // must handle nullptr. The pointer is into the model's rows; copy the row before doing anything
  // that may replace them.
  if (!m.rad || nav.cursor < 0 || nav.cursor >= static_cast<int>(m.rad->rows.size())) return nullptr;
  return &m.rad->rows[static_cast<size_t>(nav.cursor)];
}

term::Cmd radioScreen::init(Model& m) {
  askPlayer(m);
  return cmdRadio(m, false);
}

lines radioScreen::head(const Model& m, int w) const {
  if (stationCount(m) == 0) return {};
  const auto& p = player();
  // Nothing is shown before the first lookup or when a player was found; only a failed lookup gets
  // a warning.
  if (!p || *p) return {};
  const Theme& th = modelTheme(m);
  lines out;
  if (errors::is(p->error(), radio::ErrNoPlayer)) {
    out = wrapStyled("No audio player found. Install one, then come back:", w, th.Warning);
    std::string hint = playerHintLine();
    // The sentence above already says to install, so only the command is kept: "Run: brew install
    // mpv" becomes "brew install mpv". The general sentence has no such prefix and stays whole.
    if (hint.starts_with("Run: ")) hint.erase(0, 5);
    vecutil::Append(out, wrapStyled("  " + hint, w, th.Text));
    vecutil::Append(out, wrapStyled("Or set ui.radio_player in config.toml. Until then, c copies a stream address for any player.",
                                    w, th.Dim));
  } else {
    out = wrapStyled(withStop(reasonText(p->error().text())), w, th.Warning);
  }
  // The blank line parts the warning from the list and counts towards headH.
  out.emplace_back();
  return out;
}

lines radioScreen::emptyLines(const Model& m, int w) const {
  const Theme& th = modelTheme(m);
  // Not loaded covers both waiting and failure, and the failed flag tells them apart. An empty
  // result means there are stations to draw, and view depends on that before it reads the rows.
  if (!m.rad || !m.rad->loaded) {
    std::string t = "Loading…";
    if (m.rad && m.rad->failed) {
      t = m.offline ? "You are offline, and no station list is saved yet." : "Could not load the radio stations.";
    }
    return wrapStyled(t, w, th.Dim);
  }
  if (m.rad->rows.empty()) return wrapStyled("This board lists no radio stations.", w, th.Dim);
  return {};
}

void radioScreen::sync(Model& m, int width, int height) {
  // The order matters: head reads the lookup made here, and the list gets what head leaves. With a
  // height of 20 and a head of 6 rows the list has 14; it is given at least 2 however tall the
  // warning is.
  askPlayer(m);
  headH = static_cast<int>(head(m, width).size());
  nav.sync(stationCount(m), rowsPerStation(m, width), threadGap(m), std::max(height - headH, 2));
}

lines radioScreen::view(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  // Returning here also guards the code below, which reads m.rad without a check.
  if (lines e = emptyLines(m, w); !e.empty()) return fillLines(std::move(e), h);
  const Theme& th = modelTheme(m);
  lines out = head(m, w);
  const auto& rows = m.rad->rows;
  vecutil::Append(out, nav.window(static_cast<int>(rows.size()), [&](int i, bool sel) {
    const radioRow& r = rows[static_cast<size_t>(i)];
    const bool on = playsRow(m, r);
    std::vector<seg> left{plain(sel ? "> " : "  ")};
    std::vector<seg> right;
    if (on) {
      left.push_back(styled("♪ ", th.Accent));
      right.push_back(plain(" "));
      vecutil::Append(right, eqSegs(dc));
    }
    left.push_back(styled(r.Name, r.OK ? th.Primary : th.Dim));
    lines item{row(w, sel, left, right, th.Selected)};
    if (!r.OK) {
      for (std::string& l : unplayableLines(w)) {
        item.push_back(row(w, sel, {plain("  "), styled(std::move(l), th.Dim)}, {}, th.Selected));
      }
    } else {
      // The second line of a playing station is its title once one is known, and "playing" until
      // then; the others show their description.
      seg second = on && !m.rad->title.empty() ? styled(m.rad->title, th.Text)
                   : on                        ? styled("playing", th.Dim)
                                               : styled(r.Desc, th.Dim);
      item.push_back(row(w, sel, {plain("  "), second}, {}, th.Selected));
    }
    // Pads the item with blank rows, or cuts it, to the height sync gave the list. Items of
    // another height would shift those below and clicks would land on the wrong station.
    item.resize(static_cast<size_t>(nav.rowH), row(w, sel, {}, {}, th.Selected));
    return item;
  }));
  return fillLines(std::move(out), h);
}

lines radioScreen::detail(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  const radioRow* r = selected(m);
  // Without a selection the pane explains the list instead.
  if (!r) {
    return fillLines(wrapStyled("The board operator lists these streams. Select one and press Enter to listen while you read.",
                                w, th.Dim),
                     h);
  }
  lines out = wrapStyled(r->Name, w, th.Primary);
  if (!r->Desc.empty()) vecutil::Append(out, wrapStyled(r->Desc, w, th.Text));
  out.emplace_back();
  out.push_back(textLine(w, "Stream", th.Dim));
  vecutil::Append(out, wrapStyled(shownURL(*r), w, th.Text));
  out.emplace_back();
  if (playsRow(m, *r)) {
    out.push_back(textLine(w, "Playing", th.Ok));
    if (!m.rad->title.empty()) vecutil::Append(out, wrapStyled(m.rad->title, w, th.Text));
  } else {
    // Tells silence apart from another station playing, since the selection can move without
    // touching playback.
    vecutil::Append(out, wrapStyled(radioPlaying(m) ? "Not playing (another station is)" : "Not playing", w, th.Dim));
  }
  out.emplace_back();
  // There are three cases: a failed lookup, a found player, and no lookup yet, which prints
  // nothing.
  if (const auto& p = player(); p && !*p) {
    bool none = errors::is(p->error(), radio::ErrNoPlayer);
    vecutil::Append(
        out, wrapStyled(none ? "No audio player installed" : "The configured player was not found", w, th.Warning));
  } else if (p) {
    out.push_back(textLine(w, fmt::format("Player {} · volume {}", **p, m.rad->volume), th.Dim));
    // The same test makes radioVolume refuse to change the volume while a station plays, so the
    // pane explains it beforehand.
    if (!radio::SetsVolume(radio::baseName(**p))) {
      vecutil::Append(out, wrapStyled("This player has no start volume; set it in the player.", w, th.Dim));
    }
  }
  out.emplace_back();
  vecutil::Append(out, wrapStyled("The meter beside a playing station is decoration; it does not follow the sound.", w, th.Dim));
  return fillLines(std::move(out), h);
}

std::vector<std::string> radioScreen::hints(const drawCtx& dc) const {
  const Model& m = dc.m;
  auto out = hsc(ctxRadio, {keyBack, keyQuit, keyDown, keyNew});
  // Opening, volume and copying are offered only with a station selected.
  const bool sel = selected(m) != nullptr;
  if (sel) vecutil::Append(out, hsc(ctxRadio, {keyOpen}));
  vecutil::Append(out, hs({keyGo, keyHelp}));
  if (sel) vecutil::Append(out, hsc(ctxRadio, {keyVolumeUp, keyCopy}));
  return out;
}

term::Cmd radioScreen::key(Model& m, keyID id, const term::Key&) {
  // The list gets the key first, so a key it uses for moving does not reach the switch.
  if (nav.move(id, stationCount(m))) return {};
  switch (id) {
    case keyOpen: {
      const radioRow* r = selected(m);
      // Passes a copy, so the action does not hold a pointer into the model's list.
      return r ? radioToggle(m, radioRow(*r)) : term::Cmd{};
    }
    case keyBack: return pop(m);
    case keyVolumeUp: return radioVolume(m, 5);
    case keyVolumeDown: return radioVolume(m, -5);
    case keyCopy: {
      const radioRow* r = selected(m);
      if (!r) return {};
      const std::string url = shownURL(*r);
      auto [cmd, copied] = copyText(m, url);
      // If the copy did not happen, the notice still shows the address so it can be taken from the
      // screen. The command is returned in both cases.
      const std::string prefix = copied ? "Copied: " : "Stream: ";
      notice(m, prefix + url);
      return cmd;
    }
    default: return {};
  }
}

std::optional<tui::listItems> radioScreen::listItems(const drawCtx& dc, int, int) const {
  const Model& m = dc.m;
  const int n = stationCount(m);
  if (n == 0) return std::nullopt;
  tui::listItems rec = nav.items(n);
  // The list is drawn below the warning, so item positions start headH rows down. This holds as
  // long as sync ran with the width that view draws at.
  rec.top = headH;
  return rec;
}

bool radioScreen::pickItem(Model&, int i) { return nav.moveTo(i); }

// A click starts the station where Enter toggles it, so clicking the one that plays starts it
// afresh instead of stopping it.
term::Cmd radioScreen::afterClick(Model& m) {
  const radioRow* r = selected(m);
  return r ? radioStart(m, radioRow(*r)) : term::Cmd{};
}

}  // namespace nuvrel::tui
