#include "tui/writing/dm_composer.hpp"

#include "tui/writing/composer.hpp"

namespace nuvrel::tui {

std::shared_ptr<composer> newDMComposer(Model&) { return std::make_shared<composer>(); }

}  // namespace nuvrel::tui
