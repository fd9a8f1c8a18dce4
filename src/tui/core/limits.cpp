#include "tui/core/limits.hpp"

namespace nuvrel::tui {

std::string limitLine(Model&, const Error&) { return {}; }

}  // namespace nuvrel::tui
