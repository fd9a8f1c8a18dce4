#include "tui/staff/thread_sysop.hpp"

#include "tui/core/model.hpp"
#include "tui/core/status.hpp"

namespace nuvrel::tui {

// The staff action engine comes with the staff console; until then the key says so.
term::Cmd openThreadSysop(Model& m, readerState&) {
  notice(m, "Not available yet.");
  return {};
}

}  // namespace nuvrel::tui
