/*
 * Loads the station list and turns it into rows for the screens. cmdRadio asks the cache and the
 * board side by side, each answer comes back as a radioMsg, and onRadio merges them into the model
 * whatever their order. The loaded and failed flags it sets tell the screen whether to show a
 * list, a wait or an error.
 */
#include "tui/radio/radio.hpp"

#include "cache/layer.hpp"
#include "cache/store.hpp"
#include "radio/radio.hpp"
#include "tui/core/deps.hpp"
#include "tui/core/model.hpp"
#include "tui/core/refresh.hpp"
#include "tui/core/status.hpp"
#include "tui/core/switch.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/rows.hpp"
#include "tui/radio/state.hpp"

namespace nuvrel::tui {

term::Cmd cmdRadio(Model& m, bool quiet) {
  if (!m.d.Layer) return {};
  term::Cmd saved;
  if (m.d.Layer->Cache) {
    saved = [store = m.d.Layer->Cache, quiet]() -> term::Msg {
      auto e = store->Radio();
      // A cache miss sends no message, since the board's answer is still to come.
      if (!e) return {};
      return radioMsg{.list = std::move(e->Value), .quiet = quiet};
    };
  }
  term::Cmd fresh = refresh(m, "radio", false, [&m, quiet](bool) -> term::Cmd {
    return [layer = m.d.Layer, c = ctx(m.d), quiet]() -> term::Msg {
      auto r = layer->RefreshRadio(c);
      if (!r) return radioMsg{.err = r.error(), .fresh = true, .quiet = quiet};
      return radioMsg{.list = std::move(r->Value), .offline = r->Offline, .fresh = true, .quiet = quiet};
    };
  });
  return join({saved, fresh});
}

std::vector<radioRow> rowRadio(const std::vector<client::RadioStation>& list) {
  constexpr size_t kMaxRows = 64;
  std::vector<radioRow> out;
  for (const client::RadioStation& s : list) {
    // Counts the rows kept, so stations dropped for an empty name do not use up the limit.
    if (out.size() == kMaxRows) break;
    std::string name = oneLine(cleanTitle(s.Name));
    if (name.empty()) continue;
    out.push_back({.Name = std::move(name),
                   .Desc = oneLine(cleanBlurb(s.Description)),
                   .URL = s.URL,
                   .StatusURL = radio::ValidURL(s.StatusURL) ? s.StatusURL : std::string(),
                   .OK = radio::ValidURL(s.URL)});
  }
  return out;
}

void onRadio(Model& m, const radioMsg& msg) {
  if (!m.rad) m.rad.emplace();
  radioState& r = *m.rad;
  if (msg.err) {
    if (errors::is(msg.err, cache::ErrNoRadio)) {
      // Having no radio is an answer, not a failure: the screen shows an empty list instead of an
      // error.
      r.loaded = true;
    } else if (msg.fresh) {
      // A failed refresh after a list has loaded, even a saved one, keeps that list on show;
      // failed is set only when there is nothing to show.
      r.failed = !r.loaded;
      if (!msg.quiet) fail(m, "load the radio stations", msg.err);
    }
    return;
  }
  if (!msg.fresh && r.fresh) return;  // a saved copy never overwrites a fresh answer
  if (msg.fresh) {
    r.fresh = true;
    noteFresh(m, msg.offline);
  }
  r.rows = rowRadio(msg.list);
  r.loaded = true;
  r.failed = false;
}

}  // namespace nuvrel::tui
