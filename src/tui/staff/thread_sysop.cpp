#include "tui/staff/thread_sysop.hpp"

namespace nuvrel::tui {

// The staff action engine comes with the staff console; until then the key does nothing.
term::Cmd openThreadSysop(Model&, readerState&) { return {}; }

}  // namespace nuvrel::tui
