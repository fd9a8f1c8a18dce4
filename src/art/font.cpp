/*
 * Draws text as block letters in two sizes, from bitmaps of '#' and '.' kept in two tables indexed
 * by ASCII code. RenderSize first asks Width, which gives 0 for text with a character that has no
 * glyph, and only then has the bitmaps stamped into a grid six pixels high. The large size turns
 * each pixel into a cell and adds a shadow; the small one packs two pixel rows into each line. The
 * tables are shared by all calls and only read once built.
 */
#include "art/font.hpp"

#include <array>
#include <initializer_list>
#include <utility>

namespace nuvrel::art {
namespace {

using Bitmap = std::vector<std::string_view>;
using Table = std::array<Bitmap, 128>;

// The same characters as the put calls in both tables below. A new one needs all three places:
// Supported looks only at the large table, and Width then takes front() of the small glyph, which
// must not be empty.
constexpr std::string_view chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -._";

// Large glyphs: 5 rows, vertical strokes two pixels wide.
Table largeTable() {
  // A character without a put keeps an empty Bitmap, which is how Supported knows it as missing.
  // The rows are views of string literals, so they stay valid for the whole run. Rows of one glyph
  // must be equally long, since its width is read from the first.
  Table t;
  auto put = [&t](char c, std::initializer_list<std::string_view> rows) { t[static_cast<size_t>(c)] = rows; };
  put('A', {".####.", "##..##", "######", "##..##", "##..##"});
  put('B', {"#####.", "##..##", "#####.", "##..##", "#####."});
  put('C', {".#####", "##....", "##....", "##....", ".#####"});
  put('D', {"#####.", "##..##", "##..##", "##..##", "#####."});
  put('E', {"######", "##....", "#####.", "##....", "######"});
  put('F', {"######", "##....", "#####.", "##....", "##...."});
  put('G', {".#####", "##....", "##.###", "##..##", ".#####"});
  put('H', {"##..##", "##..##", "######", "##..##", "##..##"});
  put('I', {"####", ".##.", ".##.", ".##.", "####"});
  put('J', {"....##", "....##", "....##", "##..##", ".####."});
  put('K', {"##..##", "##.##.", "####..", "##.##.", "##..##"});
  put('L', {"##....", "##....", "##....", "##....", "######"});
  put('M', {"##....##", "###..###", "########", "##.##.##", "##....##"});
  put('N', {"##..##", "###.##", "######", "##.###", "##..##"});
  put('O', {".####.", "##..##", "##..##", "##..##", ".####."});
  put('P', {"#####.", "##..##", "#####.", "##....", "##...."});
  put('Q', {".####.", "##..##", "##..##", "##.##.", ".##.##"});
  put('R', {"#####.", "##..##", "#####.", "##.##.", "##..##"});
  put('S', {".#####", "##....", ".####.", "....##", "#####."});
  put('T', {"######", "..##..", "..##..", "..##..", "..##.."});
  put('U', {"##..##", "##..##", "##..##", "##..##", ".####."});
  put('V', {"##..##", "##..##", "##..##", ".####.", "..##.."});
  put('W', {"##....##", "##....##", "##.##.##", "########", ".##..##."});
  put('X', {"##..##", ".####.", "..##..", ".####.", "##..##"});
  put('Y', {"##..##", "##..##", ".####.", "..##..", "..##.."});
  put('Z', {"######", "...##.", "..##..", ".##...", "######"});
  put('0', {".####.", "##.###", "######", "###.##", ".####."});
  put('1', {"..##..", ".###..", "..##..", "..##..", ".####."});
  put('2', {".####.", "##..##", "...##.", ".##...", "######"});
  put('3', {"#####.", "....##", "..###.", "....##", "#####."});
  put('4', {"##..##", "##..##", "######", "....##", "....##"});
  put('5', {"######", "##....", "#####.", "....##", "#####."});
  put('6', {".####.", "##....", "#####.", "##..##", ".####."});
  put('7', {"######", "....##", "...##.", "..##..", "..##.."});
  put('8', {".####.", "##..##", ".####.", "##..##", ".####."});
  put('9', {".####.", "##..##", ".#####", "....##", ".####."});
  put(' ', {"....", "....", "....", "....", "...."});
  put('-', {"......", "......", ".####.", "......", "......"});
  put('.', {"..", "..", "..", "##", "##"});
  put('_', {"......", "......", "......", "......", "######"});
  return t;
}

// Small glyphs: 6 rows, every stroke one pixel wide.
Table smallTable() {
  // These glyphs fill all six rows of the pixel grid, as the small size draws no shadow below
  // them.
  Table t;
  auto put = [&t](char c, std::initializer_list<std::string_view> rows) { t[static_cast<size_t>(c)] = rows; };
  put('A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#"});
  put('B', {"####.", "#...#", "####.", "#...#", "#...#", "####."});
  put('C', {".####", "#....", "#....", "#....", "#....", ".####"});
  put('D', {"####.", "#...#", "#...#", "#...#", "#...#", "####."});
  put('E', {"#####", "#....", "####.", "#....", "#....", "#####"});
  put('F', {"#####", "#....", "####.", "#....", "#....", "#...."});
  put('G', {".####", "#....", "#....", "#..##", "#...#", ".###."});
  put('H', {"#...#", "#...#", "#####", "#...#", "#...#", "#...#"});
  put('I', {"###", ".#.", ".#.", ".#.", ".#.", "###"});
  put('J', {"....#", "....#", "....#", "....#", "#...#", ".###."});
  put('K', {"#...#", "#..#.", "###..", "#..#.", "#...#", "#...#"});
  put('L', {"#....", "#....", "#....", "#....", "#....", "#####"});
  put('M', {"#...#", "##.##", "#.#.#", "#...#", "#...#", "#...#"});
  put('N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"});
  put('O', {".###.", "#...#", "#...#", "#...#", "#...#", ".###."});
  put('P', {"####.", "#...#", "#...#", "####.", "#....", "#...."});
  put('Q', {".###.", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"});
  put('R', {"####.", "#...#", "#...#", "####.", "#..#.", "#...#"});
  put('S', {".####", "#....", ".###.", "....#", "....#", "####."});
  put('T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#.."});
  put('U', {"#...#", "#...#", "#...#", "#...#", "#...#", ".###."});
  put('V', {"#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."});
  put('W', {"#...#", "#...#", "#...#", "#.#.#", "##.##", "#...#"});
  put('X', {"#...#", ".#.#.", "..#..", "..#..", ".#.#.", "#...#"});
  put('Y', {"#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."});
  put('Z', {"#####", "...#.", "..#..", ".#...", "#....", "#####"});
  put('0', {".###.", "#..##", "#.#.#", "#.#.#", "##..#", ".###."});
  put('1', {"..#..", ".##..", "..#..", "..#..", "..#..", ".###."});
  put('2', {".###.", "#...#", "...#.", "..#..", ".#...", "#####"});
  put('3', {"####.", "....#", "..##.", "....#", "....#", "####."});
  put('4', {"#...#", "#...#", "#####", "....#", "....#", "....#"});
  put('5', {"#####", "#....", "####.", "....#", "....#", "####."});
  put('6', {".###.", "#....", "####.", "#...#", "#...#", ".###."});
  put('7', {"#####", "....#", "...#.", "..#..", "..#..", "..#.."});
  put('8', {".###.", "#...#", ".###.", "#...#", "#...#", ".###."});
  put('9', {".###.", "#...#", "#...#", ".####", "....#", ".###."});
  put(' ', {"...", "...", "...", "...", "...", "..."});
  put('-', {".....", ".....", ".###.", ".....", ".....", "....."});
  put('.', {".", ".", ".", ".", "#", "#"});
  put('_', {".....", ".....", ".....", ".....", ".....", "#####"});
  return t;
}

// Built on first use; never changed afterwards.
const Table& table(bool small) {
  // The language guards the first initialisation of a local static, so threads may race to the
  // first call. That call builds both tables, whichever size it asks for.
  static const Table large = largeTable();
  static const Table little = smallTable();
  return small ? little : large;
}

// Lower case shares the capitals' glyphs. Only ASCII letters change, whatever the locale.
char fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

const Bitmap noGlyph;

// The pixels of the text stamped side by side, one blank column after each glyph.
std::vector<std::vector<bool>> stamp(std::string_view text, bool small, int w) {
  // The text must have passed Supported, or front() below would be called on an empty glyph. Large
  // glyphs set pixels in rows 0 to 4 only; row 5 stays blank to take the shadow.
  std::vector<std::vector<bool>> px(6, std::vector<bool>(static_cast<size_t>(w), false));
  int col = 0;
  for (char c : text) {
    const Bitmap& g = glyph(c, small);
    for (size_t r = 0; r < g.size(); ++r)
      for (size_t x = 0; x < g[r].size(); ++x)
        if (g[r][x] == '#' && col + static_cast<int>(x) < w) px[r][static_cast<size_t>(col) + x] = true;
    col += static_cast<int>(g.front().size()) + 1;
  }
  return px;
}

std::vector<std::string> renderLarge(std::string_view text, int w) {
  auto px = stamp(text, false, w);
  std::vector<std::string> out(6);
  for (size_t r = 0; r < 6; ++r)
    for (size_t c = 0; c < static_cast<size_t>(w); ++c) {
      // A blank cell is shaded when the pixel up and to the left of it is set. For 'I', five cells
      // wide, row 0 is four full blocks and a space; row 1 is a space, two full blocks and two
      // shaded cells; row 5 is a space and four shaded cells.
      if (px[r][c]) out[r] += "█";
      else if (r > 0 && c > 0 && px[r - 1][c - 1]) out[r] += "░";
      else out[r] += ' ';
    }
  return out;
}

std::vector<std::string> renderSmall(std::string_view text, int w) {
  auto px = stamp(text, true, w);
  std::vector<std::string> out(3);
  for (size_t k = 0; k < 3; ++k)
    for (size_t c = 0; c < static_cast<size_t>(w); ++c) {
      // Pixel rows 2k and 2k+1 become the upper and lower half of line k. The top of 'I', "###"
      // over ".#.", gives "▀█▀", and its last two rows, ".#." over "###", give "▄█▄".
      bool up = px[2 * k][c], down = px[2 * k + 1][c];
      out[k] += up && down ? "█" : up ? "▀" : down ? "▄" : " ";
    }
  return out;
}

}  // namespace

const std::vector<std::string_view>& glyph(char c, bool small) {
  // The cast to unsigned comes before the range check: where char is signed, a byte of a
  // multi-byte UTF-8 character is negative and would pass a plain "< 128" and index before the
  // table.
  auto u = static_cast<unsigned char>(fold(c));
  return u < 128 ? table(small)[u] : noGlyph;
}

std::string_view glyphChars() { return chars; }

bool Supported(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (glyph(c, false).empty()) return false;
  return true;
}

int Width(std::string_view text, bool small) {
  if (!Supported(text)) return 0;
  int w = 0;
  // Each glyph adds its own width and one blank column. The large size keeps the last blank, where
  // the final glyph's shadow falls; the small size drops it. "AI" is 7 + 5 = 12 large and 6 + 4 -
  // 1 = 9 small.
  for (char c : text) w += static_cast<int>(glyph(c, small).front().size()) + 1;
  return small ? w - 1 : w;
}

// Five glyph rows and one for the shadow, or six pixel rows at two to a line.
int Height(bool small) { return small ? 3 : 6; }

Rendered RenderSize(std::string_view text, bool small, int maxWidth) {
  int w = Width(text, small);
  // Width is 0 only for empty or unsupported text, as even a small '.' is one cell wide. Text too
  // wide is refused whole, never cut, and the caller gets a default Rendered.
  if (w == 0 || w > maxWidth) return {};
  return {true, small ? renderSmall(text, w) : renderLarge(text, w)};
}

}  // namespace nuvrel::art
