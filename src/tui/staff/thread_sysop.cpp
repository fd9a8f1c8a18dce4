// The staff chooser of the thread open in the reader (key a): its moves to another nuvrel, into or
// out of subnuvrels and to another place, the tools against a pile-on, and a feedback thread's status.
#include "tui/areas/areas.hpp"
#include "tui/core/model.hpp"
#include "tui/draw/rows.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/reading/reading.hpp"
#include "tui/staff/brigade.hpp"
#include "tui/staff/feedback_opt.hpp"
#include "tui/staff/thread_moves.hpp"

namespace nuvrel::tui {

term::Cmd openThreadSysop(Model& m, readerState& r) {
  if (!isSysop(m) || readerConv(r) || readerHead(r).DistrictKey.empty()) return {};
  const threadRow& h = readerHead(r);
  const std::string label = "#" + std::to_string(h.ID);
  const nuvrelState& st = zst(m, h.DistrictKey);
  term::Cmd load = !st.loaded && !st.loading ? cmdNuvrels(m, h.DistrictKey, true) : term::Cmd{};
  auto c = std::make_shared<sysopChooser>();
  c->head = "Thread " + label + ": " + h.Title;
  c->opts.push_back(
      {"z",
       "move nuvrel",
       "nuvrel: move it to another nuvrel of this district",
       [district = h.DistrictKey, id = h.ID, n = h.NuvrelKey](Model&) { return newNuvrelMoveForm(district, id, n); },
       {}});
  c->opts.push_back(
      {"c",
       "move subnuvrel",
       "subnuvrel: move it into, out of, or to another subnuvrel of this district",
       {},
       [district = h.DistrictKey, id = h.ID, label, n = h.NuvrelKey, s = placeKey(h.SubnuvrelKey)](Model& mm) {
         mm.overlay = newSubnuvrelMoveForm(mm, district, id, label, n, s);
         return subMoveLoads(mm, district);
       }});
  for (sysopOpt& o : brigadeStaffOpts(m, r, label)) c->opts.push_back(std::move(o));
  if (const districtRow* d = districtOf(m, h.DistrictKey); d != nullptr && d->PlaceScoped) {
    c->opts.push_back({"p", "move place", "place: move it to another place (or to no place)", {}, [t = h](Model& mm) {
                         return openPlaceMove(mm, t);
                       }});
  }
  if (auto f = feedbackStatusOpt(h)) c->opts.push_back(std::move(*f));
  m.overlay = std::move(c);
  return load;
}

}  // namespace nuvrel::tui
