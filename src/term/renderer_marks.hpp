// The sequences after which a line leaves a mark (a place it may be taken up again: see
// Renderer::Mark), told apart the same way where a line is measured and where it is written whole.
// For the renderer's own units.
#pragma once

#include <cstdint>
#include <string_view>

#include "term/safe_walk.hpp"
#include "term/width.hpp"

namespace nuvrel::term::render {

// Whether an OSC 8 sequence closes the link: its target is empty.
inline bool closesLink(std::string_view seq) {
  std::string_view body = seq.substr(4);
  size_t semi = body.find(';');
  size_t tail = seq.ends_with('\a') ? 1 : 2;
  return semi == std::string_view::npos || semi + 1 + tail >= body.size();
}

// The parameters of an SGR sequence that reset the pen: none, or a lone 0. (Compared byte by
// byte: every sequence of every line measured is asked.)
inline bool resets(std::string_view params) { return params.empty() || (params.size() == 1 && params[0] == '0'); }

// Whether the text after a sequence starts, past any sequences more, with a code point of no width:
// the terminal joins it to the cell before and draws that cell again, so no mark stands there.
// (parseRow drops such a mark when the cluster comes instead: it is told every cluster.)
inline bool joinsBefore(std::string_view rest) {
  size_t i = 0;
  while (i < rest.size() && rest[i] == '\x1b') i += walk::escapeAt(rest.substr(i)).first;
  int32_t cp = 0;
  if (i >= rest.size() || static_cast<unsigned char>(rest[i]) < 0x80 || walk::decodeValid(rest.substr(i), cp) == 0) {
    return false;
  }
  return cp >= 0xA0 && (walk::gCodePoints.info(cp) & walk::kWidthMask) == 0;
}

// Follows the sequences a line keeps: whether the line stands at a mark after this one, the line's
// bytes after it `rest`.
inline bool marksAfter(const SafeStop& st, std::string_view rest, bool& link) {
  if (st.seq.size() > 1 && st.seq[1] == ']') link = !closesLink(st.seq);
  return st.whole && !link && st.seq[1] == '[' && resets(st.seq.substr(2, st.seq.size() - 3)) && !joinsBefore(rest);
}

}  // namespace nuvrel::term::render
