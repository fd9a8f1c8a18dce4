// Evidence labels that agents cite: A12, W3.s2, P7.r1, A3.q.
#pragma once

#include <string>
#include <string_view>

namespace nuvrel::tui {

// The label when it has the evidence form (A, W, P or R; a number 1-99999 without a leading zero;
// optionally ".s" or ".r" and a number 1-999, or ".q"), else empty.
std::string cleanEvidenceID(std::string_view label);

}  // namespace nuvrel::tui
