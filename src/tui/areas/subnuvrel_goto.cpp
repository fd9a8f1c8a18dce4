// Going to a subnuvrel by its slug: at once when its place is known, else after its detail loads.
#include "base/strutil.hpp"
#include "client/errors.hpp"
#include "tui/areas/area_cmds.hpp"
#include "tui/areas/areas.hpp"
#include "tui/areas/screens.hpp"
#include "tui/areas/state.hpp"
#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/core/status.hpp"
#include "tui/core/switch.hpp"
#include "tui/draw/rows.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

// Accepts "S/Cats" as well as "cats". A cached row is enough only if it names both district and
// nuvrel, as the screens need both.
term::Cmd goSubnuvrel(Model& m, std::string_view text) {
  std::string slug = strutil::AsciiLower(strutil::TrimSpace(text));
  if (slug.starts_with("s/")) slug.erase(0, 2);
  if (slug.empty()) return {};
  if (auto r = subRowKnown(m, slug); r && !r->District.empty() && !r->Nuvrel.empty()) {
    return openSubnuvrelAt(m, r->District, r->Nuvrel, slug);
  }
  // Marks the slug whose detail should open on arrival. A later request overwrites it, so only the
  // last one asked for opens.
  m.pendingSub = slug;
  notice(m, "Looking for s/" + cleanTag(slug) + "…");
  return cmdSubDetail(m, slug);
}

term::Cmd onPendingSub(Model& m, const subDetailMsg& msg) {
  if (m.pendingSub.empty() || m.pendingSub != msg.slug) return {};
  // Cleared before anything else, so a later refresh of the same detail does not move the reader
  // again.
  m.pendingSub.clear();
  if (!msg.err) {
    m.status = {};
    subInfo& s = subOf(m, msg.d.Slug);
    // Set only for the duration of the opening call, while the thread list is being built.
    s.justRead = true;
    term::Cmd open = openSubnuvrelAt(m, msg.d.District, msg.d.Nuvrel, msg.d.Slug);
    s.justRead = false;
    return open;
  }
  if (const client::APIError* e = client::AsAPIError(msg.err); e && e->Status == 404) {
    notice(m, "There is no subnuvrel s/" + cleanTag(msg.slug) + ".");
    return {};
  }
  fail(m, "open the subnuvrel", msg.err);
  return {};
}

// Pushes the nuvrel list, the subnuvrel list and the thread list in that order, so going back
// passes through each level.
term::Cmd openSubnuvrelAt(Model& m, const std::string& district, const std::string& nuvrel, const std::string& slug) {
  const districtRow* row = districtOf(m, district);
  std::string title = row != nullptr ? row->Title : districtTitle(m, district);
  walkToZone(m, row);
  term::Cmd first = push(m, newNuvrelList(district, title));
  term::Cmd second = push(m, newSubnuvrelList(district, title, nuvrel, "active"));
  term::Cmd third = push(m, asScreen(newSubnuvrelThreadList(m, district, title, nuvrel, slug)));
  return join({std::move(first), std::move(second), std::move(third)});
}

}  // namespace nuvrel::tui
