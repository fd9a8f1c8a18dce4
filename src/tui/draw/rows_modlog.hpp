// Mod-log wording of the brigade responses: debate places, moves, slow mode, area suspensions.
#pragma once

#include <string>
#include <string_view>

namespace nuvrel::tui {

struct modLogRow;

// The phrase for the row's kind, or empty when the kind is not one of these.
std::string brigadeLogWords(std::string_view target, const modLogRow& r);

}  // namespace nuvrel::tui
