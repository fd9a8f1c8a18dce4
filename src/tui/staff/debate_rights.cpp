// Who may do what with the open thread's debate place, and the place a debate-place switch names.
#include "base/strutil.hpp"
#include "tui/areas/areas.hpp"
#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/draw/crumbs.hpp"
#include "tui/draw/rows.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/reading/reading.hpp"
#include "tui/staff/brigade.hpp"

namespace nuvrel::tui {

// Answers who may act on a debate place and which place a switch means. canSwitchDebate goes by
// the open thread, while debatePlaceTarget looks at what is on screen, and both the chooser and
// the palette name the place through debatePlaceOf. An empty own handle matches no author.
bool iAmAuthor(const Model& m, const readerState& r) {
  const std::string me = cleanHandle(m.d.Handle);
  return !me.empty() && strutil::EqualFold(me, readerHead(r).Author);
}

bool canSwitchDebate(const Model& m, const readerState& r) {
  const threadRow& h = readerHead(r);
  if (const client::ThreadDebate* d = readerDebate(r); d != nullptr && d->InDebatePlace) return false;
  if (placeless(h.NuvrelKey) || h.Market) return false;
  if (isSysop(m)) return true;
  if (placeless(h.SubnuvrelKey) || !subManage(m, h.SubnuvrelKey)) return false;
  // A steward of a debate place has no debate place of its own to switch.
  const auto row = subRowKnown(m, h.SubnuvrelKey);
  // A steward is refused when the subnuvrel's row is not known, since it cannot then be told apart
  // from a debate place.
  return row && row->DebateFor.empty();
}

std::optional<debateTarget> debatePlaceOf(const Model& m, const std::string& district, const std::string& nuvrel,
                                          const std::string& subnuvrel) {
  // The subnuvrel wins over the nuvrel around it. A nuvrel needs its district too, so without one
  // there is no target.
  if (!placeless(subnuvrel)) return debateTarget{.in = {.Subnuvrel = subnuvrel}, .label = subnuvrelCrumb(subnuvrel)};
  if (district.empty() || placeless(nuvrel)) return std::nullopt;
  return debateTarget{.in = {.District = district, .Nuvrel = nuvrel}, .label = placeText(m, district, nuvrel)};
}

std::optional<debateTarget> debatePlaceTarget(const Model& m) {
  // An open reader counts only while it has the focus; otherwise, or with a conversation in it,
  // the list on top decides.
  if (m.reader && m.focus == paneReader && !readerConv(*m.reader)) {
    const threadRow& h = readerHead(*m.reader);
    return debatePlaceOf(m, h.DistrictKey, h.NuvrelKey, h.SubnuvrelKey);
  }
  if (const threadList* l = asList(&top(m)); l != nullptr && scopeOf(*l).kind == listDistrict) {
    const listScope& s = scopeOf(*l);
    return debatePlaceOf(m, s.slug, s.nuvrel, s.subnuvrel);
  }
  return std::nullopt;
}

}  // namespace nuvrel::tui
