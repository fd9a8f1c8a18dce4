// The staff thread chooser's own moves of the reader's thread: to another nuvrel of its district,
// and to another place (or none) of a place-scoped district.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "term/cmd.hpp"
#include "tui/staff/sysop_form.hpp"

namespace nuvrel::tui {

struct threadRow;

// "general (no nuvrel)" first for a thread in a nuvrel, then the district's loaded nuvrels but its own.
std::vector<nuvrelChoice> nuvrelMoveOffer(const Model& m, const std::string& district, const std::string& nuvrel);
// Why the offer is empty or not there yet; "" once it is.
std::string nuvrelMoveLoading(const Model& m, const std::string& district, const std::string& nuvrel);
std::shared_ptr<sysopForm> newNuvrelMoveForm(const std::string& district, int64_t id, const std::string& nuvrel);
// The district's place picker for the thread; a place picked then asks to confirm the move.
term::Cmd openPlaceMove(Model& m, const threadRow& t);

}  // namespace nuvrel::tui
