// A terminal screen for tests: libvterm reads what a program draws, as a terminal would, and
// types keys, clicks, pastes and focus changes through its own encoders (which emit bytes only
// while the program has the mode on). What libvterm does not keep (faint, OSC 8 links, modes it
// does not know, frame ends) is followed here as the stream is read, a bounded number of times per
// byte however long the test runs. A synchronized frame (mode 2026 set, then reset) is drawn only
// once it is whole, as a terminal shows it: the screen never holds half a frame. Not thread-safe by
// itself; Terminal guards it.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "term/style.hpp"

struct VTerm;
struct VTermScreen;

namespace nuvrel::e2e {

class VTScreen {
 public:
  struct Callbacks;  // libvterm's callbacks, which reach the private state
  VTScreen(int cols, int rows);
  ~VTScreen();
  VTScreen(const VTScreen&) = delete;
  VTScreen& operator=(const VTScreen&) = delete;

  // What the program wrote. Replies libvterm makes (to queries) are collected for TakeOutput.
  // A frame's bytes wait for its end; what is written outside frames (before the first, at the
  // end, a bell or clipboard write) is drawn as it comes.
  void Write(std::string_view bytes);
  // Draws what an unfinished frame holds: once the program is gone nothing will end it.
  void Flush();
  void Resize(int cols, int rows);
  int cols() const { return cols_; }
  int rows() const { return rows_; }

  // One row's text, trailing blanks removed; the cell after a wide character is skipped.
  std::string Row(int y) const;
  // The same of the columns x0..x1 only (one pane of the row).
  std::string Row(int y, int x0, int x1) const;
  // Every row, joined with "\n".
  std::string Text() const;

  // One cell as drawn now. Colours are as the program gave them: none for the terminal's default,
  // Basic for 0-15, Indexed, or RGB (compare with a style's colour brought to the profile the
  // program drew in, e.g. style.fg().For(Profile::ANSI256)).
  struct Cell {
    std::string text;  // its characters; "" for a cell never drawn and for the right half of a wide one
    int width = 1;     // 2 for a wide character, 0 for its right half
    term::Color fg, bg;
    bool bold = false, faint = false, italic = false, underline = false, reverse = false;
    std::string link;  // the OSC 8 address it was drawn under, or ""
    // A blank written and an erased cell look the same.
    bool blank() const { return width == 1 && (text.empty() || text == " "); }
  };
  Cell At(int x, int y) const;
  bool Bold(int x, int y) const { return At(x, y).bold; }
  // The first cell (x, y) whose row holds the text at that place; {-1, -1} when none does.
  std::pair<int, int> Find(std::string_view text) const;

  bool AltScreen() const { return altScreen_; }
  bool CursorVisible() const { return cursorVisible_; }
  // libvterm's mouse property: 0 off, 1 click, 2 drag, 3 move.
  int MouseMode() const { return mouse_; }
  // The raw stream so far, a frame still being received included.
  const std::string& Raw() const { return raw_; }
  // Whether the last setting of a DEC private mode turned it on (false when never set).
  bool ModeOn(int mode) const;
  // Frames finished so far: the ends of synchronized output.
  int Frames() const { return frames_; }

  // The OSC 8 hyperlinks on the screen now, in reading order: one per run of neighbouring cells
  // of a row under the same link, with its parameters, address and text.
  struct Hyperlink {
    std::string params;
    std::string url;
    std::string text;
    friend bool operator==(const Hyperlink&, const Hyperlink&) = default;
  };
  std::vector<Hyperlink> Hyperlinks() const;

  // Input encoders; the bytes go to TakeOutput. Rows and columns are 0-based.
  // A keystroke name as the key-binding table writes it ("ctrl+d", "shift+tab", "enter",
  // "pgdown", "f5", "G", "é"); throws std::invalid_argument for a name that is no key.
  void Key(std::string_view keystroke);
  void MouseMove(int x, int y, int mod = 0);
  void MouseButton(int button, bool pressed, int mod = 0);
  void Paste(std::string_view text);
  void Focus(bool in);

  std::string TakeOutput();

  // Makes this a terminal that draws `cluster` as it draws `as` (one of another width): a terminal
  // that measures a kind of cluster apart from libvterm.
  void DrawAs(std::string cluster, std::string as) { drawAs_.emplace_back(std::move(cluster), std::move(as)); }

 private:
  // What libvterm does not keep of a drawn cell.
  struct Extra {
    bool faint = false;
    int link = 0;  // index into links_ plus one; 0 for none
  };
  void draw(std::string_view whole);
  void feed(std::string_view bytes);
  void apply(std::string_view seq);
  void damaged(int row0, int row1, int col0, int col1);
  void moved(int destRow, int destCol, int srcRow0, int srcRow1, int srcCol0, int srcCol1);
  Extra& extra(int x, int y) { return extras_[static_cast<size_t>(y * cols_ + x)]; }
  const Extra& extra(int x, int y) const { return extras_[static_cast<size_t>(y * cols_ + x)]; }

  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int cols_, rows_;
  bool altScreen_ = false;
  bool cursorVisible_ = true;
  int mouse_ = 0;
  std::string raw_;
  std::string pending_;  // what is not drawn yet: a frame not yet whole, or a sequence or character cut by a read
  size_t scanned_ = 0;   // the bytes of pending_ read into whole sequences and characters
  bool inFrame_ = false;
  std::string out_;
  std::map<int, bool> modes_;
  int frames_ = 0;
  Extra pen_;
  std::vector<std::pair<std::string, std::string>> links_;  // parameters and address
  std::vector<Extra> extras_;
  std::vector<std::pair<std::string, std::string>> drawAs_;
};

inline bool rowHas(const VTScreen& s, int y, std::string_view text) { return s.Row(y).find(text) != std::string::npos; }
// The row holds every text of has and none of lacks.
inline bool rowHolds(const VTScreen& s, int y, std::initializer_list<std::string_view> has,
                     std::initializer_list<std::string_view> lacks = {}) {
  const std::string r = s.Row(y);
  return std::ranges::all_of(has, [&](std::string_view t) { return r.find(t) != std::string::npos; }) &&
         std::ranges::none_of(lacks, [&](std::string_view t) { return r.find(t) != std::string::npos; });
}
// The words of rows y0 to y1 - 1 (to the last row when y1 < 0) in the cells x0 to x1 - 1 (to the right
// edge when x1 < 0), read as one running text: each row's blanks folded to one, so that a sentence
// wrapped over several rows reads whole.
std::string Words(const VTScreen& s, int y0 = 0, int y1 = -1, int x0 = 0, int x1 = -1);

// The first row on screen with an item cut down to a bare "…" (one after a blank, a " · " or a
// pane's edge); "" when there is none.
inline std::string BareEllipsisRow(const VTScreen& s) {
  constexpr std::string_view cut = "\u2026";
  for (int y = 0; y < s.rows(); ++y) {
    const std::string r = s.Row(y);
    for (size_t at = r.find(cut); at != std::string::npos; at = r.find(cut, at + cut.size())) {
      const std::string_view before = std::string_view(r).substr(0, at);
      if (before.empty() || before.ends_with(' ') || before.ends_with("\u00b7") || before.ends_with("\u2502")) return r;
    }
  }
  return {};
}

// The first row on screen that shows an SGR sequence's words as text ("[38;5;45m", "[1;4m", "[0m"): a
// styled line cut or measured as if it were text loses its ESC and leaves the rest in view; "" when
// there is none.
inline std::string EscapeTextRow(const VTScreen& s) {
  for (int y = 0; y < s.rows(); ++y) {
    const std::string r = s.Row(y);
    for (size_t at = r.find('['); at != std::string::npos; at = r.find('[', at + 1)) {
      size_t i = at + 1;
      bool digits = false;
      for (; i < r.size() && ((r[i] >= '0' && r[i] <= '9') || r[i] == ';'); ++i) digits = digits || r[i] != ';';
      if (digits && i < r.size() && r[i] == 'm') return r;
    }
  }
  return {};
}

// The cells of a list on screen: rows y0 to y1 - 1, cells x0 to x1 - 1.
struct ListArea {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The list whose rows start below the row holding `above` (a feed's strip, a list's button line): down
// to the footer (the screen's last row), between the pane rules (│) either side of that text (or of
// the row below it, where its own row has none) as far as they reach; nullopt when the text is not on
// screen.
std::optional<ListArea> ListBelow(const VTScreen& s, std::string_view above);

// Where a list's rows do not keep their columns, or one is cut while they leave room; "" when neither.
// Read from the cells alone:
// - the gutters every row leaves blank part the area into columns; a row holding two texts (runs of
//   cells, one blank inside) in one of them starts a column where the other rows do not;
// - a column drawn in one of the roles' colours (Dim, Accent), its padding included, stands at the same
//   cells on every row: two runs of a colour on two rows that overlap start at the same cell (a row in
//   one pen throughout, the selection, tells nothing of colours; a run led by its own blank that goes
//   on from a text in another pen is that text's mark);
// - a text cut with "\u2026" while three cells or more are blank and plain on every row (a padding in a
//   role's colour holds room for rows off screen) is cut beside room, unless they follow its own column
//   (what a readable cut leaves).
// With linesPerRow 2 the first line of each two-line row is read: every other line that is not blank,
// so each first line must hold a text. A text with two blanks inside reads as two.
std::string ColumnFault(const VTScreen& s, const ListArea& a, const std::vector<term::Color>& roles,
                        int linesPerRow = 1);

}  // namespace nuvrel::e2e
