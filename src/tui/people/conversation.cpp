#include "tui/people/conversation.hpp"

#include <charconv>
#include <utility>

#include "cache/layer.hpp"
#include "cache/store.hpp"
#include "client/api.hpp"
#include "tui/core/apicmd.hpp"
#include "tui/core/model.hpp"
#include "tui/core/refresh.hpp"
#include "tui/core/switch.hpp"
#include "tui/draw/rows_people.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

namespace {

std::string convKeyName(int64_t id) { return "conv:" + std::to_string(id); }

// The saved messages; no message when nothing is saved or there is no cache.
term::Cmd savedConv(Model& m, int64_t id) {
  if (!m.d.Layer || !m.d.Layer->Cache) return {};
  return [store = m.d.Layer->Cache, id]() -> term::Msg {
    auto saved = store->ConvMessages(id);
    if (!saved) return {};
    return convMsg{.id = id, .msgs = std::move(saved->Value)};
  };
}

}  // namespace

term::Cmd openConv(Model& m, const convRow& row) {
  newConvReader(m, row.ID, row.With, row.WithKey, row.Bot, row.Ad);
  return cmdConv(m, row.ID);
}

term::Cmd cmdConv(Model& m, int64_t id) {
  term::Cmd fresh = refresh(m, convKeyName(id), false, [&m, id](bool) { return convFetch(m, id, false); });
  return join({savedConv(m, id), std::move(fresh)});
}

term::Cmd convFetch(Model& m, int64_t id, bool live) {
  auto wrap = [id, live](client::MessagePage p, bool offline, Error err) -> term::Msg {
    if (err) return convMsg{.id = id, .err = std::move(err), .fresh = true, .live = live};
    return convMsg{.id = id, .msgs = std::move(p.Messages), .older = std::move(p.NextCursor), .offline = offline,
                   .fresh = true, .live = live};
  };
  return layerOrAPICmd(
      m.d, [id](const cache::Layer& l, const Context& c) { return l.RefreshConvMessages(c, id); },
      [id](client::API& a, const Context& c) { return a.DMMessages(c, id, "", 0); }, std::move(wrap));
}

term::Cmd refreshConv(Model& m, int64_t id) {
  return refresh(m, convKeyName(id), false, [&m, id](bool) -> term::Cmd {
    readerState* r = convReader(m, id);
    if (r == nullptr || !readerLoaded(*r)) return {};
    return convFetch(m, id, true);
  });
}

std::optional<int64_t> convKeyID(std::string_view key) {
  if (!key.starts_with("conv:")) return std::nullopt;
  key.remove_prefix(5);
  int64_t id = 0;
  auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), id);
  if (ec != std::errc{} || end != key.data() + key.size() || id <= 0) return std::nullopt;
  return id;
}

}  // namespace nuvrel::tui
