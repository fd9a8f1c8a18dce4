#include "tui/staff/staff.hpp"

#include "tui/core/status.hpp"

namespace nuvrel::tui {

term::Cmd openThreadSysop(Model& m, readerState&) {
  notice(m, "Not available yet.");  // the staff chooser comes with the staff console
  return {};
}

}  // namespace nuvrel::tui
