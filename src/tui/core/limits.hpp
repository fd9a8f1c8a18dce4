// Limit wording for refusals with status 429.
#pragma once

#include <string>

#include "base/errors.hpp"

namespace nuvrel::tui {

class Model;

// The limits sentence for a refusal over the daily limits, pacing or slow mode; empty otherwise.
std::string limitLine(Model& m, const Error& err);

}  // namespace nuvrel::tui
