// fuzz-deps: nuvrel_tui nuvrel_term
// fuzz-max-len: 65536
// fuzz-len-control: 0
// Random key presses, pastes, limits and resizes on the editor: widths always match the clusters,
// the cursor stays in the text, the text stays clean, no edit takes it over its limit, and every
// drawn row is exactly as wide as asked. The width changes only by a resize, as in the program, so
// that a key costs what it touches and not a layout of the whole text.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>

#include "term/width.hpp"
#include "tui/writing/editor.hpp"

namespace {

using namespace nuvrel;

const char* const keys[] = {"up",     "down",      "left",   "right",  "home",          "end",   "enter",
                            "ctrl+p", "ctrl+n",    "ctrl+b", "ctrl+f", "ctrl+a",        "ctrl+e", "backspace",
                            "delete", "ctrl+h",    "ctrl+d", "ctrl+w", "alt+backspace", "space", "a",
                            "\xc3\xa9", "\xe6\xbc\xa2", "tab", "alt+x"};

void check(bool ok) {
  if (!ok) std::abort();
}

// Whether cluster i is measured right.
bool measured(const tui::editor& e, size_t i) { return e.wd[i] == (e.cl[i] == "\n" ? 0 : term::ClusterWidth(e.cl[i])); }

// Cheap enough for every operation: the clusters and their widths line up, the cursor is in the text, and
// the clusters around it are measured right.
void checkCursor(const tui::editor& e) {
  check(e.cl.size() == e.wd.size());
  check(e.cur >= 0 && e.cur <= static_cast<int>(e.cl.size()));
  for (int i = std::max(0, e.cur - 1); i < std::min(e.cur + 1, static_cast<int>(e.cl.size())); ++i) {
    check(measured(e, static_cast<size_t>(i)));
  }
}

// Once per input: every width, and the text set again reads back as itself.
void checkSound(const tui::editor& e) {
  for (size_t i = 0; i < e.cl.size(); ++i) check(measured(e, i));
  tui::editor again = tui::newEditor(e.kind, 0);
  again.setText(e.text());
  check(again.text() == e.text());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  tui::editor e = tui::newEditor(static_cast<tui::edKind>(data[0] % 3), data[1] % 40);
  // The wrap width; the editor is drawn one cell wider.
  int w = 2 + data[0] / 3 % 9;
  std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
  while (!rest.empty()) {
    const auto op = static_cast<uint8_t>(rest[0]);
    rest.remove_prefix(1);
    const int before = e.bytes();
    if (op < 160) {
      e.key(*term::ParseKeystroke(keys[op % std::size(keys)]), w);
    } else if (op < 240) {
      const size_t n = std::min<size_t>(rest.size(), op - 160);
      e.insert(rest.substr(0, n));
      rest.remove_prefix(n);
    } else if (op < 248) {
      e.max = op % 8 * 5;
      continue;
    } else if (op < 252) {
      for (const auto& row : e.view(w + 1, op % 4, op % 2 == 0, tui::editorLook{})) check(term::Width(row.bytes()) == w + 1 && row.cells() == w + 1);
      continue;
    } else {
      // A resize: the next byte is the new width, narrow or wide.
      if (!rest.empty()) {
        w = 2 + static_cast<uint8_t>(rest[0]) % 40;
        rest.remove_prefix(1);
      }
      continue;
    }
    if (e.max >= 1) check(e.bytes() <= std::max(before, e.max));
    checkCursor(e);
  }
  checkSound(e);
  return 0;
}
