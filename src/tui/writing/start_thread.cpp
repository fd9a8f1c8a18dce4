/*
 * Opens the composer for the place the member is in, or the member's own profile. The more
 * specific context wins: a subnuvrel, then a district, then the district picker.
 */
#include "tui/writing/start_thread.hpp"

#include <memory>
#include <string>

#include "base/strutil.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/draw/rows.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/people/people.hpp"
#include "tui/reading/reading.hpp"
#include "tui/writing/district_picker.hpp"
#include "tui/writing/here.hpp"
#include "tui/writing/new_thread.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::tui {

term::Cmd startThread(Model& m) {
  if (hereSub s = hereSubnuvrel(m); !s.subnuvrel.empty()) {
    m.lastNuv = s.district;
    return compose(m, newSubnuvrelThreadList(m, s.district, districtTitle(m, s.district), s.nuvrel, s.subnuvrel));
  }
  hereResult h = hereDistrict(m);
  if (h.district.empty()) return openDistrictPicker(m);
  // A list found in context is reused as it is; only a list made here needs its place set from the
  // context.
  std::shared_ptr<threadList> l = h.list;
  if (!l) {
    std::string title = districtTitle(m, h.district);
    l = h.nuvrel.empty() ? newDistrictList(m, h.district, title)
                         : newNuvrelThreadList(m, h.district, title, h.nuvrel);
    scopeOf(*l).place = h.place;
  }
  m.lastNuv = h.district;
  return compose(m, std::move(l));
}

term::Cmd openMyProfile(Model& m) {
  // A handle of blanks alone counts as signed out, and gets a notice without opening a profile.
  std::string handle(strutil::TrimSpace(m.d.Handle));
  if (handle.empty()) {
    notice(m, "You are not signed in.");
    return {};
  }
  return openProfileOf(m, handle);
}

}  // namespace nuvrel::tui
