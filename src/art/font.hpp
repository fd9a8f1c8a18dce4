// The two block-letter fonts of the board's wordmark: a large one (5 pixel rows, strokes two pixels
// wide, drawn with a shadow) and a small one (6 pixel rows drawn as 3 rows of half blocks). Both hold
// A-Z, 0-9, space, "-", "." and "_"; a-z fold to capitals. Read-only tables; any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nuvrel::art {

// Every character of text has a glyph (false for the empty text).
bool Supported(std::string_view text);
// Columns the text takes in the font: 0 when unsupported.
int Width(std::string_view text, bool small);
// Rows the font draws: 6 for the large one, 3 for the small one.
int Height(bool small);

struct Rendered {
  bool ok = false;
  std::vector<std::string> rows;
};
// The text drawn in the font when it fits maxWidth; not ok otherwise.
Rendered RenderSize(std::string_view text, bool small, int maxWidth);

// The glyph of c as pixel rows ("#" set, "." unset); empty when the font has none.
const std::vector<std::string_view>& glyph(char c, bool small);
// The characters both fonts hold, in table order.
std::string_view glyphChars();

}  // namespace nuvrel::art
