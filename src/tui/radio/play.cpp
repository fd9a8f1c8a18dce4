/*
 * Starts, stops and restarts a station through the controller and keeps the model's radio state in
 * step. A start arms a watch timer and, for a station with a status address, title fetches on a
 * poll timer; their messages come back through radioUpdate. Both starting and stopping raise the
 * generation, so whatever was scheduled earlier no longer matches and is ignored. A volume change
 * while playing is a delayed restart, because the volume reaches the player only through Play.
 */
#include "tui/radio/play.hpp"

#include <algorithm>
#include <chrono>

#include "tui/core/deps.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/core/switch.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/sentence.hpp"
#include "tui/radio/player_hint.hpp"
#include "tui/radio/state.hpp"

namespace nuvrel::tui {

using namespace std::chrono_literals;

namespace {

constexpr auto kWatch = 2s;
constexpr auto kPoll = 30s;
constexpr auto kVolDebounce = 800ms;
constexpr auto kFetchLimit = 6s;

// Creates the state on first use, so the volume can be changed before a station list has arrived.
radioState& rad(Model& m) {
  if (!m.rad) m.rad.emplace();
  return *m.rad;
}

term::Cmd watchTick(Model& m, int64_t gen) {
  return tick(m, kWatch, [gen](auto) -> term::Msg { return radioWatchMsg{gen}; });
}

term::Cmd pollTick(Model& m, int64_t gen) {
  return tick(m, kPoll, [gen](auto) -> term::Msg { return radioPollMsg{gen}; });
}

}  // namespace

Status noRadio::Play(const std::string&, int) { return std::unexpected(radio::ErrNoPlayer); }
Result<std::string> noRadio::Player() { return std::unexpected(radio::ErrNoPlayer); }
radio::State noRadio::State() { return {}; }
void noRadio::Stop() {}

// Callers can use the result without a null check. The fallback is one shared object, which is
// fine because noRadio holds no state.
radio::Controller& radioCtl(const Model& m) {
  static noRadio none;
  return m.d.Radio ? *m.d.Radio : static_cast<radio::Controller&>(none);
}

bool radioPlaying(const Model& m) { return m.rad && !m.rad->playURL.empty(); }

std::string radioNoPlayerLine(const Error& err) {
  // Only a missing player gets the install advice; other errors are shown in their own words.
  if (errors::is(err, radio::ErrNoPlayer)) return "No audio player found. " + playerHintLine() + ", or set ui.radio_player.";
  return withStop(reasonText(err.text()));
}

// Matches by stream address and returns the first hit, so a station that has left the list gives
// nullptr while it still plays. The pointer goes into the model's rows and is invalid once onRadio
// replaces them.
const radioRow* playingRow(Model& m) {
  if (!radioPlaying(m)) return nullptr;
  for (const radioRow& r : m.rad->rows) {
    if (r.URL == m.rad->playURL) return &r;
  }
  return nullptr;
}

term::Cmd radioFetch(Model& m, const std::string& statusURL, const std::string& streamURL, int64_t gen) {
  // Everything is captured by value because the command runs later, when the caller's strings and
  // the model's rows may have changed.
  return [fetch = m.d.NowPlaying, c = ctx(m.d), statusURL, streamURL, gen]() -> term::Msg {
    if (!fetch) return {};
    auto r = fetch(c.WithTimeout(kFetchLimit), statusURL, streamURL);
    if (!r) return radioTitleMsg{.gen = gen, .err = r.error()};
    return radioTitleMsg{.gen = gen, .title = std::move(*r)};
  };
}

void radioStop(Model& m) {
  radioCtl(m).Stop();
  radioState& r = rad(m);
  // Raising the generation disarms the watch, poll, volume and title messages still on their way.
  // The name is cleared below, so a caller that wants to report it must copy it first.
  ++r.gen;
  r.playURL.clear();
  r.name.clear();
  r.title.clear();
}

term::Cmd radioStart(Model& m, const radioRow& row) {
  if (!row.OK) {
    notice(m, "This station's address cannot be played.");
    return {};
  }
  radio::Controller& c = radioCtl(m);
  // The player is looked up before anything is changed, so a failed lookup leaves a station that
  // is already playing alone.
  if (auto p = c.Player(); !p) {
    notice(m, radioNoPlayerLine(p.error()));
    return {};
  }
  radioState& r = rad(m);
  if (auto s = c.Play(row.URL, r.volume); !s) {
    // A failed Play also clears the state of the station that played before, so the header does
    // not go on showing it.
    radioStop(m);
    notice(m, withStop("Could not play " + row.Name + ": " + reasonText(s.error().text())));
    return {};
  }
  // The new number is taken before any timer is made, since each must carry it to be accepted
  // later.
  const int64_t gen = ++r.gen;
  r.playURL = row.URL;
  r.name = row.Name;
  r.title.clear();
  // Records the volume the player was really started with; onRadioVol compares against it to see
  // whether a restart is needed.
  r.applied = r.volume;
  std::vector<term::Cmd> cmds{watchTick(m, gen)};
  if (m.d.NowPlaying && !row.StatusURL.empty()) cmds.push_back(radioFetch(m, row.StatusURL, row.URL, gen));
  if (!row.StatusURL.empty()) cmds.push_back(pollTick(m, gen));
  return term::Batch(std::move(cmds));
}

term::Cmd radioToggle(Model& m, const radioRow& row) {
  if (radioPlaying(m) && row.URL == m.rad->playURL) {
    radioStop(m);
    notice(m, "Stopped " + row.Name + ".");
    return {};
  }
  return radioStart(m, row);
}

term::Cmd radioToggle(Model& m, int k) {
  if (!m.rad || k < 0 || k >= static_cast<int>(m.rad->rows.size())) return {};
  // Hands over a copy of the row, so the start or stop does not depend on the list staying as it
  // is.
  return radioToggle(m, radioRow(m.rad->rows[static_cast<size_t>(k)]));
}

term::Cmd radioVolume(Model& m, int step) {
  radioState& r = rad(m);
  r.volume = std::clamp(r.volume + step, 0, 100);
  auto p = radioCtl(m).Player();
  if (!radioPlaying(m)) {
    // Idle, the change waits for the next start; without a player there is none, so say why.
    if (!p) notice(m, radioNoPlayerLine(p.error()));
    return {};
  }
  if (p && !radio::SetsVolume(radio::baseName(*p))) {
    notice(m, *p + " cannot be started at a volume from here; set it in the player.");
    return {};
  }
  // Each press outdates the timer of the one before. From 50, three quick +5 presses give 65 and
  // three timers, and only the last, 800 ms after the final press, still matches volGen and
  // restarts the player.
  const int64_t vg = ++r.volGen;
  return tick(m, kVolDebounce, [gen = r.gen, vg](auto) -> term::Msg { return radioVolMsg{gen, vg}; });
}

term::Cmd onRadioVol(Model& m, const radioVolMsg& msg) {
  radioState& r = rad(m);
  // The last test skips the restart when the presses cancel out, such as +5 then -5, or when the
  // volume was already at its limit.
  if (msg.gen != r.gen || msg.volGen != r.volGen || !radioPlaying(m) || r.applied == r.volume) return {};
  const radioRow* row = playingRow(m);
  if (!row) return {};
  radioRow keep = *row;  // the stop below leaves the list alone, but the row is the model's
  radioStop(m);
  return radioStart(m, keep);
}

term::Cmd onRadioWatch(Model& m, int64_t gen) {
  if (!radioPlaying(m) || gen != m.rad->gen) return {};
  radio::State st = radioCtl(m).State();
  // Rearming with the same generation keeps a single chain of checks per start; returning without
  // a new tick ends it.
  if (st.Playing && !st.Ended) return watchTick(m, gen);
  // Copied first, because radioStop clears it and the notice needs it.
  std::string name = m.rad->name;
  radioStop(m);
  notice(m, name + " stopped: the stream ended or the player quit.");
  return {};
}

term::Cmd onRadioPoll(Model& m, int64_t gen) {
  if (!radioPlaying(m) || gen != m.rad->gen) return {};
  const radioRow* row = playingRow(m);
  // No new tick is made here, so polling ends for this start once the station has left the list or
  // lost its status address.
  if (!row || row->StatusURL.empty()) return {};
  std::vector<term::Cmd> cmds;
  if (m.d.NowPlaying) cmds.push_back(radioFetch(m, row->StatusURL, row->URL, gen));
  cmds.push_back(pollTick(m, gen));
  return term::Batch(std::move(cmds));
}

// The bool says whether the message was one of the radio's, and is true for outdated ones too, so
// that nobody else need look at them.
std::pair<term::Cmd, bool> radioUpdate(Model& m, const term::Msg& msg) {
  if (const auto* r = msg.as<radioMsg>()) {
    onRadio(m, *r);
    return {{}, true};
  }
  if (const auto* w = msg.as<radioWatchMsg>()) return {onRadioWatch(m, w->gen), true};
  if (const auto* v = msg.as<radioVolMsg>()) return {onRadioVol(m, *v), true};
  if (const auto* p = msg.as<radioPollMsg>()) return {onRadioPoll(m, p->gen), true};
  if (const auto* t = msg.as<radioTitleMsg>()) {
    // A failed fetch keeps the last title. The generation test stops a slow answer for one station
    // from naming the song of the next.
    if (radioPlaying(m) && t->gen == m.rad->gen && !t->err) m.rad->title = radio::CleanTitle(t->title);
    return {{}, true};
  }
  return {{}, false};
}

}  // namespace nuvrel::tui
