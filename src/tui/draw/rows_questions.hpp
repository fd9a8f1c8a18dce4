// Question text as thread rows and error wording use it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nuvrel::tui {

// The sentence for a question-and-answer refusal code; empty for any other code.
std::string_view questionErrWords(std::string_view code);
// The phase when it is one the interface knows, else empty.
std::string aqPhase(std::string_view phase);

}  // namespace nuvrel::tui
