// The one text-editing widget of every form and picker: text held as grapheme clusters, kept
// cleaned for its kind at every change, held under a byte limit, soft-wrapped and drawn into a
// fixed number of lines. Interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/gaplist.hpp"
#include "sanitize/sanitize.hpp"
#include "term/key.hpp"
#include "term/style.hpp"
#include "tui/core/drawn.hpp"
#include "tui/core/filter_text.hpp"
#include "tui/draw/styled_line.hpp"

namespace nuvrel::tui {

enum edKind : int {
  edMulti = 0,   // several lines; a tab becomes four blanks, enter starts a line
  edLine = 1,    // one line; line breaks and tabs become blanks
  edHandle = 2,  // only A-Z a-z 0-9 - _
};

// Editors clean with these, never with the board's caps: the sanitiser must not shorten what is
// being typed; the editor's own `max` does.
inline constexpr sanitize::Limits editLimits = [] {
  sanitize::Limits l = sanitize::DefaultLimits();
  l.TitleMax = l.TagMax = l.BlurbMax = l.BodyMax = 1 << 20;
  return l;
}();

// One visual line: clusters [start, end); `nl` when a hard newline (at index `end`) ends it.
struct vline {
  int start = 0;
  int end = 0;
  bool nl = false;
  friend bool operator==(const vline&, const vline&) = default;
};

// The styles the editor draws with; forms fill them from the theme's Text, Selected and Accent.
struct editorLook {
  term::Style Text;
  term::Style Selected;
  term::Style Accent;
};

class Theme;
// The theme's Text, Selected and Accent.
editorLook lookOf(const Theme& th);

// The text split into extended grapheme clusters; "" gives none.
std::vector<std::string> clustersOf(std::string_view text);

// A text and where its grapheme clusters end, each in a list whose gap follows the edits: a long
// text costs its bytes and four more per cluster, and typing in one place moves nothing but the gap.
class clusterText {
 public:
  size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  size_t bytes() const { return text_.size(); }
  // A cluster never lies across the text's gap: both gaps stand where the last edit ended.
  std::string_view operator[](size_t i) const {
    const size_t a = offset(i);
    return {text_.at(a), ends_[i] - a};
  }
  // Where cluster i starts (the text's length for i == size()).
  size_t offset(size_t i) const { return i == 0 ? 0 : ends_[i - 1]; }
  // The bytes of clusters [from, to) take.
  size_t bytes(size_t from, size_t to) const { return offset(to) - offset(from); }
  // The bytes of clusters [from, to).
  std::string span(size_t from, size_t to) const;
  std::string text() const { return span(0, size()); }
  // Clusters [from, to) become `text`, whose clusters end at `ends` (counted from its start).
  void splice(size_t from, size_t to, std::string_view text, const std::vector<uint32_t>& ends);
  void assign(std::string text, std::vector<uint32_t> ends);
  friend bool operator==(const clusterText&, const clusterText&) = default;

 private:
  base::gapList<char> text_;
  base::gapList<uint32_t, true> ends_;  // rising to the text's length
};

// The visual lines at one wrap width, kept from draw to draw: where each starts, in a list whose gap
// follows the edits, so an edit lays out again only the lines about itself.
struct lineStarts {
  int w = 0;                             // the wrap width; 0 while none is laid out
  base::gapList<uint32_t, true> starts;  // rising to the number of clusters
};

struct editor {
  edKind kind = edMulti;
  clusterText cl;               // grapheme clusters; a newline is always "\n" alone
  base::gapList<uint8_t> wd;    // cells per cluster, 0 for "\n"
  int cur = 0;                  // cursor, before cluster `cur`
  int want = -1;                // goal column of vertical moves, -1 when none
  // The first visual line `view` showed, which the drawing moves to keep the cursor in sight.
  drawn<int> top;
  int max = 0;                  // byte limit of the cleaned text; 0 or less: none

  std::string text() const;
  int bytes() const;
  bool empty() const { return cl.empty(); }
  bool blank() const;
  // Visual lines when drawn at width w.
  int height(int w) const;

  void setText(std::string_view s);
  void insert(std::string_view s);
  // The one edit: clusters [from, to) become `s`, prepared and cleaned, under `max`.
  void replace(int from, int to, std::string_view s);
  void deleteWord();

  // Every visual line at wrap width w.
  std::vector<vline> vlines(int w) const;
  bool moveVert(int w, int d);
  // One key press at wrap width w (the drawn width less one); true when the editor used it.
  bool key(const term::Key& k, int w);
  // Exactly h lines of exactly w cells; scrolls `top` to keep the cursor in sight. Lays out only
  // the lines it shows and those an edit changed since the last draw at this width.
  lines view(const drawCtx& dc, int w, int h, bool focus, const editorLook& look) const;
  // The same for a writable owner that draws outside a frame.
  lines view(int w, int h, bool focus, const editorLook& look) { return draw(top.edit(), w, h, focus, look); }
  // The first line view(w, h, ...) shows now.
  int viewTop(int w, int h) const;
  // The more mark of view(w, h, ...) now: where lines lie above or below the rows it shows; "" when
  // they all show.
  std::string more(int w, int h) const;

 private:
  void set(std::string text);
  bool stable(std::string_view text) const;
  bool spliceLocal(int from, int to, std::string& inserted);
  std::pair<int, int> cleanWindow(int from, int to, size_t inserted) const;
  void splice(int from, int to, std::string_view text, const std::vector<uint32_t>& ends,
              const std::vector<uint8_t>& widths);
  std::string prep(std::string_view s) const;
  std::string clean(std::string_view s) const;
  int insertCap() const;
  int localCap() const;
  vline lineFrom(int start, int w) const;
  void layOut(int w) const;
  void relayOut(int from, int to, int added);
  int lineCount() const;
  vline lineNo(int i) const;
  int cursorLine() const;
  int colOf(const vline& line) const;
  std::string joined(int from, int to) const;
  void backspace();
  void deleteFwd();
  lines draw(int& top, int w, int h, bool focus, const editorLook& look) const;

  mutable lineStarts laid_;
};

editor newEditor(edKind kind, int max);

// Whether a byte may stand in a handle.
bool handleChar(char c);

// The last cursor position of a visual line: its end, or one before on a soft-wrapped line that is
// not the last and not empty (its end is the next line's start).
int lastIndex(const vline& line, bool last);

}  // namespace nuvrel::tui
