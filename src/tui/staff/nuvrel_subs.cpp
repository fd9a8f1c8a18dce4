// The staff chooser on one nuvrel: open or close it to new subnuvrels, or cap how many it may have.
#include <memory>

#include "client/api.hpp"
#include "tui/staff/staff.hpp"
#include "tui/staff/sysop_form.hpp"

namespace nuvrel::tui {

using enum sysopStep;

// Builds the chooser with two entries for one nuvrel, opening or closing it to new subnuvrels and
// capping their number. Both entries send the same request, which carries both settings at once,
// so each form sends its new value along with the other one from the row. The closures hold copies
// of the row's values, as they run after this method has returned. After either write the
// district's nuvrels are loaded again.
std::shared_ptr<overlay> newNuvrelSubsChooser(Model& m, const std::string& district, const nuvrelRow& row) {
  const std::string place = placeText(m, district, row.Slug);
  // The writes keep the other setting as the chooser found it.
  const std::string slug = row.Slug;
  const bool wasOpen = row.SubsOpen;
  const int64_t wasMax = row.SubsMax;
  auto reload = [district](Model& mm) { return cmdNuvrels(mm, district, true); };
  auto openOrClose = [=](Model&) {
    const bool open = !wasOpen;
    auto f = newSysopForm((open ? "Open " : "Close ") + place + " to new subnuvrels", {stepConfirm});
    f->ask = [q = open ? "Open " + place + " to new subnuvrels? y/n"
                       : "Close " + place + " to new subnuvrels? The ones it has stay. y/n"](const sysopInput&) {
      return q;
    };
    f->run = [=](client::API& api, const Context& c, const sysopInput&) {
      // For an open nuvrel with a cap of 5, this sends closed and 5.
      return writeErr(api.SetNuvrelSubnuvrels(c, district, slug, open, wasMax));
    };
    f->done = open ? "Open to new subnuvrels." : "Closed to new subnuvrels.";
    f->after = reload;
    return f;
  };
  auto cap = [=](Model&) {
    auto f = newSysopForm("Cap the subnuvrels of " + place, {stepLevel, stepConfirm});
    f->levelLabel = "Most subnuvrels (0 = no cap; now " + std::to_string(wasMax) + ")";
    f->ask = [place](const sysopInput& in) {
      if (in.level > 0) return "Let " + place + " have at most " + std::to_string(in.level) + " subnuvrels? y/n";
      return "Take the cap off " + place + "? y/n";
    };
    f->run = [=](client::API& api, const Context& c, const sysopInput& in) {
      // A level of 0 or below is sent as 0, which takes the cap off, matching the second question
      // above. Entering 8 for an open nuvrel sends open and 8.
      return writeErr(api.SetNuvrelSubnuvrels(c, district, slug, wasOpen, in.level > 0 ? in.level : 0));
    };
    f->done = "Cap set.";
    f->after = reload;
    return f;
  };
  auto c = std::make_shared<sysopChooser>();
  c->head = "Subnuvrels in " + place;
  c->opts = {
      {.key = "o",
       .hint = wasOpen ? "close" : "open",
       .label = std::string(wasOpen ? "close" : "open") + " it to new subnuvrels (existing ones stay)",
       .form = openOrClose},
      {.key = "c", .hint = "cap", .label = "cap: the most subnuvrels it may have (0 = no cap)", .form = cap},
  };
  return c;
}

}  // namespace nuvrel::tui
