// fuzz-deps: nuvrel_tui
// fuzz-max-len: 16384
// Fitting any text gives exactly the width asked for; trimming and wrapping never exceed it; a laid
// out line is exactly its width, its hyperlinks open and close in pairs and no control byte of the
// text reaches the terminal; a slice of cells is exactly as wide as asked; every finished line carries
// the width its bytes measure.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "check.hpp"
#include "term/width.hpp"
#include "tui/draw/fit.hpp"
#include "tui/draw/line.hpp"

namespace {

using namespace nuvrel::tui;

size_t count(std::string_view s, std::string_view what) {
  size_t n = 0;
  for (size_t at = s.find(what); at != std::string_view::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

// A finished line's width as measured, checked against the cells it carries.
int measured(const styledLine& l) {
  const int w = nuvrel::term::Width(l.bytes());
  check(w == l.cells(), "a line carries its own width");
  return w;
}

bool noControls(std::string_view visible) {
  for (unsigned char c : visible) {
    if (c < 0x20 || c == 0x7f) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  int w = static_cast<int>(data[0]) - 2;
  size_t split = data[1] % (size - 1);
  std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  std::string_view text = rest.substr(0, split), link = rest.substr(std::min(split, rest.size()));
  int want = w > 0 ? w : 0;

  check(nuvrel::term::Width(Fit(text, w)) == want, "Fit width");
  check(nuvrel::term::Width(Trim(text, w)) <= want, "Trim width");
  std::string wrapped = Wrap(text, w);
  check(nuvrel::term::Width(wrapped) <= want, "Wrap width");

  seg a = styled(std::string(text), nuvrel::term::Style().Bold().Underline());
  a.link = std::string(link);
  a.ul = true;
  seg b = plain(std::string(link));
  b.link = std::string(text);
  laidOut l = layoutSegs({a, b}, w);
  const std::string& ls = l.styled.bytes();
  check(measured(l.styled) == want && nuvrel::term::Width(l.plain) == want, "layout width");
  check(count(ls, "\x1b]8;id=") == count(ls, "\x1b]8;;\a"), "hyperlinks balanced");
  check(noControls(stripEscapes(l.styled)) && noControls(l.plain), "no control byte drawn");
  if (!linkSafe(a.link) && !linkSafe(b.link)) check(count(ls, "\x1b]8;") == 0, "unsafe address linked");

  // A kept piece takes its room first: the line is still exactly the width, its links balanced.
  laidOut k = layoutSegs({a, plain(" \u00b7 "), kept(b)}, w);
  check(measured(k.styled) == want && nuvrel::term::Width(k.plain) == want, "kept layout width");
  check(count(k.styled.bytes(), "\x1b]8;id=") == count(k.styled.bytes(), "\x1b]8;;\a"), "kept hyperlinks balanced");

  // A finished line set whole into a row: never cut, the row still exactly the width.
  laidOut put = layoutSegs({plain(std::string(link)), whole(l.styled)}, w + 3);
  check(measured(put.styled) == w + 3, "whole piece layout width");

  for (bool selected : {false, true}) {
    check(measured(row(w, selected, {a}, {b}, nuvrel::term::Style().Reverse())) == want, "row width");
  }

  int x0 = static_cast<int>(data[1]) % 40 - 5;
  int x1 = x0 + w, from = x0 > 0 ? x0 : 0;
  check(measured(Slice(l.styled, x0, x1)) == (x1 > from ? x1 - from : 0), "slice width");
  measured(l.styled + Slice(k.styled, x0, x1));  // a join carries its width too
  return 0;
}
