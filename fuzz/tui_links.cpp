// fuzz-deps: nuvrel_tui
// fuzz-max-len: 8192
// Links mapped onto wrapped rows of any text at any width: every piece lies inside its row and
// spells a part of its link; every zone of a row lies inside the line, in order, and a laid out
// row keeps its hyperlinks balanced.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "check.hpp"
#include "term/style.hpp"
#include "term/width.hpp"
#include "tui/draw/line.hpp"
#include "tui/reading/links.hpp"

namespace {

using namespace nuvrel::tui;

size_t count(std::string_view s, std::string_view what) {
  size_t n = 0;
  for (size_t at = s.find(what); at != std::string_view::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int w = static_cast<int>(data[0] % 90) - 2;
  const int x0 = data[1] % 16;
  std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
  const nuvrel::term::Style plainSt, linkSt = nuvrel::term::Style().Underline();

  wrappedLinks wl = wrapLinked(text, w);
  check(wl.pieces.empty() || wl.pieces.size() == wl.rows.size(), "one piece list per row");
  for (size_t r = 0; r < wl.pieces.size(); ++r) {
    const std::string& row = wl.rows[r];
    int prev = 0;
    for (const linkPiece& p : wl.pieces[r]) {
      check(0 <= p.a && p.a < p.b && p.b <= static_cast<int>(row.size()), "piece inside its row");
      check(p.a >= prev, "pieces in order");
      prev = p.b;
      check(p.url.find(row.substr(p.a, p.b - p.a)) != std::string::npos, "piece spells part of its link");
    }
    auto [segs, zones] = linkSegs(row, wl.pieces[r], x0, plainSt, linkSt);
    check(zones.size() == wl.pieces[r].size(), "one zone per piece");
    const int lineW = x0 + nuvrel::term::Width(row);
    int last = x0;
    for (const linkHit& z : zones) {
      check(last <= z.x0 && z.x0 < z.x1 && z.x1 <= lineW, "zone inside the line");
      last = z.x1;
    }
    std::string drawn = layoutSegs(segs, lineW - x0).styled.bytes();
    check(count(drawn, "\x1b]8;id=") == count(drawn, "\x1b]8;;\a"), "hyperlinks balanced");
  }
  return 0;
}
