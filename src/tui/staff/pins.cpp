#include "tui/staff/staff.hpp"

#include "tui/core/bindings.hpp"
#include "tui/moderation/moderation.hpp"

namespace nuvrel::tui {

bool canPinRow(Model& m, const threadRow&) { return isSysop(m); }

std::string pinHint(bool pinned) { return pinned ? "P unpin" : hintText(keyPin); }

}  // namespace nuvrel::tui
