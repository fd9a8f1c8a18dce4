// The staff chooser of the thread open in the reader (key a): its move into or out of subnuvrels and
// the tools against a pile-on; the other thread moves come with the rest of the chooser.
#include "tui/core/model.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/reading/reading.hpp"
#include "tui/staff/brigade.hpp"

namespace nuvrel::tui {

term::Cmd openThreadSysop(Model& m, readerState& r) {
  if (!isSysop(m) || readerConv(r) || readerHead(r).DistrictKey.empty()) return {};
  const threadRow& h = readerHead(r);
  const std::string label = "#" + std::to_string(h.ID);
  auto c = std::make_shared<sysopChooser>();
  c->head = "Thread " + label + ": " + h.Title;
  c->opts.push_back({"c", "subnuvrel: move it into, out of, or to another subnuvrel of this district", {},
                     [district = h.DistrictKey, id = h.ID, label, n = h.NuvrelKey,
                      s = h.SubnuvrelKey == "none" ? std::string{} : h.SubnuvrelKey](Model& mm) {
                       mm.overlay = newSubnuvrelMoveForm(mm, district, id, label, n, s);
                       return subMoveLoads(mm, district);
                     }});
  for (sysopOpt& o : brigadeStaffOpts(m, r, label)) c->opts.push_back(std::move(o));
  m.overlay = std::move(c);
  return {};
}

}  // namespace nuvrel::tui
