#include "tui/home/open_district.hpp"

#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/draw/rows.hpp"
#include "tui/reading/thread_list.hpp"

namespace nuvrel::tui {

term::Cmd openDistrict(Model& m, const districtRow& d) {
  return push(m, newThreadList(m, listDistrict, d.Slug, d.Title));
}

}  // namespace nuvrel::tui
