// QR pictures for the terminal: a text as a QR symbol at error-correction level L with our own mask
// choice, drawn with background colours only so that any font shows square modules.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tui/draw/styled_line.hpp"

namespace nuvrel::tui {

// Rows of modules, true for dark.
using qrMatrix = std::vector<std::vector<bool>>;

// The symbol of the text inside a quiet zone of 4 light modules; empty when the text is empty or
// cannot be encoded.
qrMatrix qrModules(std::string_view text);
// The mask penalty of a symbol (no quiet zone); lower is better.
int64_t qrPenalty(const qrMatrix& symbol);
// One styled line per matrix row, two blank cells a module on black or white; empty without a
// matrix.
lines qrLines(std::string_view text);

}  // namespace nuvrel::tui
