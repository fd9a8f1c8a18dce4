/*
 * Feeds a program's output to libvterm and keeps beside it what libvterm's cells lack. Write cuts
 * the stream into whole tokens and holds a synchronized frame back until its end; draw hands each
 * token to libvterm, then lets apply update the pen, modes and links. While libvterm takes a token
 * it calls back into damaged and moved, which keep the pen of each cell in step, so the order of
 * tokens matters. Reads such as At join libvterm's cell with that record. Input runs the other
 * way: the encoders' bytes gather in out_ until TakeOutput empties it.
 */
#include "e2e/vtscreen.hpp"

#include <vterm.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <stdexcept>

#include "term/key.hpp"
#include "term/utf8.hpp"

namespace nuvrel::e2e {

// The user pointer libvterm hands back is the VTScreen registered in the constructor. These run
// inside calls into libvterm, so they see the state as it stands in the middle of a draw.
struct VTScreen::Callbacks {
  static void output(const char* s, size_t len, void* user) { static_cast<VTScreen*>(user)->out_.append(s, len); }
  static int setTermProp(VTermProp prop, VTermValue* val, void* user) {
    auto* self = static_cast<VTScreen*>(user);
    switch (prop) {
      case VTERM_PROP_ALTSCREEN:
        self->altScreen_ = val->boolean != 0;
        break;
      case VTERM_PROP_CURSORVISIBLE:
        self->cursorVisible_ = val->boolean != 0;
        break;
      case VTERM_PROP_MOUSE:
        self->mouse_ = val->number;
        break;
      default:
        break;
    }
    return 1;
  }
  static int damage(VTermRect r, void* user) {
    static_cast<VTScreen*>(user)->damaged(r.start_row, r.end_row, r.start_col, r.end_col);
    return 1;
  }
  static int moveRect(VTermRect dest, VTermRect src, void* user) {
    static_cast<VTScreen*>(user)->moved(dest.start_row, dest.start_col, src.start_row, src.end_row, src.start_col,
                                        src.end_col);
    // Returning 0 would make libvterm report the destination as damage instead, and damaged would
    // stamp the current pen over what the moved cells carried.
    return 1;
  }
};

namespace {

VTermScreenCallbacks screenCallbacks() {
  VTermScreenCallbacks cb{};
  cb.settermprop = VTScreen::Callbacks::setTermProp;
  cb.damage = VTScreen::Callbacks::damage;
  cb.moverect = VTScreen::Callbacks::moveRect;
  return cb;
}

// The length of the whole escape sequence at the start of s, or 0 while it is unfinished.
size_t wholeSequence(std::string_view s) {
  if (s.size() < 2) return 0;
  char c = s[1];
  if (c == '[') {
    for (size_t i = 2; i < s.size(); ++i) {
      auto b = static_cast<unsigned char>(s[i]);
      // The first byte from 0x40 to 0x7e ends a CSI: in "\x1b[31m" that is the 'm' at index 4, so
      // the length is 5.
      if (b >= 0x40 && b <= 0x7e) return i + 1;
      if (b < 0x20) return i;  // broken: handed on as it is
    }
    return 0;
  }
  if (c == ']' || c == 'P' || c == '_' || c == '^' || c == 'X') {
    for (size_t i = 2; i < s.size(); ++i) {
      if (s[i] == '\a') return i + 1;
      if (s[i] == '\x1b') return i + 1 < s.size() ? (s[i + 1] == '\\' ? i + 2 : i) : 0;
    }
    return 0;
  }
  // Other escapes are any number of intermediate bytes and one final byte: "\x1b(B" is 3 long,
  // "\x1b7" is 2.
  size_t i = 1;
  while (i < s.size() && static_cast<unsigned char>(s[i]) >= 0x20 && static_cast<unsigned char>(s[i]) <= 0x2f) ++i;
  return i < s.size() ? i + 1 : 0;
}

// The bytes at the end of s that start a UTF-8 character not yet whole.
size_t unfinishedTail(std::string_view s) {
  // A character has at most four bytes, so a cut one shows at most three. The walk goes back over
  // continuation bytes to the lead byte: for a tail of E2 80 it stops at k = 2 and returns 2.
  for (size_t k = 1; k <= std::min<size_t>(3, s.size()); ++k) {
    auto b = static_cast<unsigned char>(s[s.size() - k]);
    if (b >= 0xC0) return term::IncompleteUTF8(s.substr(s.size() - k)) ? k : 0;
    if (b < 0x80) return 0;
  }
  return 0;
}

// The length of the whole sequence or run of text at the start of s, or 0 while it is unfinished.
// A character cut by a read waits for its end (libvterm would draw it as two).
size_t wholeToken(std::string_view s) {
  if (s[0] == '\x1b') return wholeSequence(s);
  size_t esc = s.find('\x1b');
  // Text followed by an ESC is handed on whole, since no later read can complete a character
  // there. If the run is nothing but a cut character the result is 0, and Write waits.
  return esc != std::string_view::npos ? esc : s.size() - unfinishedTail(s);
}

// The numbers of a CSI's parameters, split at ';' and ':'.
std::vector<int> numbers(std::string_view params) {
  // Starting from one zero makes an omitted number read as 0: "" gives {0}, so a bare "\x1b[m"
  // counts as a reset, and ";5" gives {0, 5}. Digits stop counting once a value reaches 100000,
  // which keeps it from overflowing.
  std::vector<int> out(1, 0);
  for (char c : params) {
    if (c == ';' || c == ':') {
      out.push_back(0);
    } else if (c >= '0' && c <= '9' && out.back() < 100000) {
      out.back() = out.back() * 10 + (c - '0');
    }
  }
  return out;
}

// 'h' where seq sets DEC private modes, 'l' where it resets them, else 0.
char decModes(std::string_view seq) {
  if (!seq.starts_with("\x1b[?")) return 0;
  return seq.back() == 'h' || seq.back() == 'l' ? seq.back() : 0;
}

// 1 where seq starts a synchronized frame, -1 where it ends one, else 0.
int syncMark(std::string_view seq) {
  char set = decModes(seq);
  if (set == 0) return 0;
  // Drops the three leading bytes and the final letter: "\x1b[?2026h" is 8 long, so 4 bytes,
  // "2026", remain. The mode may also stand in a list with others.
  std::vector<int> modes = numbers(seq.substr(3, seq.size() - 4));
  if (std::ranges::find(modes, 2026) == modes.end()) return 0;
  return set == 'h' ? 1 : -1;
}

term::Color colorOf(const VTermColor& c, bool background) {
  // Asked first because a default colour in libvterm also carries an indexed or RGB value, and
  // would otherwise come out as a concrete colour.
  if (background ? VTERM_COLOR_IS_DEFAULT_BG(&c) : VTERM_COLOR_IS_DEFAULT_FG(&c)) return {};
  if (VTERM_COLOR_IS_INDEXED(&c)) {
    return c.indexed.idx < 16 ? term::Color::Basic(c.indexed.idx) : term::Color::Indexed(c.indexed.idx);
  }
  return term::Color::RGB(c.rgb.red, c.rgb.green, c.rgb.blue);
}

VTermModifier modsOf(uint16_t mod) {
  if ((mod & ~(term::ModShift | term::ModAlt | term::ModCtrl)) != 0) {
    throw std::invalid_argument("a terminal cannot type meta, hyper or super");
  }
  int m = 0;
  if (mod & term::ModShift) m |= VTERM_MOD_SHIFT;
  if (mod & term::ModAlt) m |= VTERM_MOD_ALT;
  if (mod & term::ModCtrl) m |= VTERM_MOD_CTRL;
  return static_cast<VTermModifier>(m);
}

// VTERM_KEY_NONE means the code is not a named key here; Key then tries it as a character.
VTermKey vtermKey(char32_t code) {
  static constexpr std::array<std::pair<char32_t, VTermKey>, 14> kKeys{{
      {term::KeyEnter, VTERM_KEY_ENTER},
      {term::KeyTab, VTERM_KEY_TAB},
      {term::KeyBackspace, VTERM_KEY_BACKSPACE},
      {term::KeyEscape, VTERM_KEY_ESCAPE},
      {term::KeyUp, VTERM_KEY_UP},
      {term::KeyDown, VTERM_KEY_DOWN},
      {term::KeyLeft, VTERM_KEY_LEFT},
      {term::KeyRight, VTERM_KEY_RIGHT},
      {term::KeyInsert, VTERM_KEY_INS},
      {term::KeyDelete, VTERM_KEY_DEL},
      {term::KeyHome, VTERM_KEY_HOME},
      {term::KeyEnd, VTERM_KEY_END},
      {term::KeyPgUp, VTERM_KEY_PAGEUP},
      {term::KeyPgDown, VTERM_KEY_PAGEDOWN},
  }};
  for (const auto& [c, k] : kKeys) {
    if (c == code) return k;
  }
  if (code >= term::KeyF1 && code <= term::KeyF63)
    return static_cast<VTermKey>(VTERM_KEY_FUNCTION(code - term::KeyF1 + 1));
  return VTERM_KEY_NONE;
}

}  // namespace

VTScreen::VTScreen(int cols, int rows) : cols_(cols), rows_(rows) {
  extras_.resize(static_cast<size_t>(cols * rows));
  vt_ = vterm_new(rows, cols);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, Callbacks::output, this);
  screen_ = vterm_obtain_screen(vt_);
  // libvterm keeps the pointer, not a copy, so the table has to outlive the constructor.
  static const VTermScreenCallbacks cb = screenCallbacks();
  vterm_screen_set_callbacks(screen_, &cb, this);
  // Damage is reported cell by cell as it happens. Merged into larger areas it would come later,
  // when pen_ may already have changed.
  vterm_screen_set_damage_merge(screen_, VTERM_DAMAGE_CELL);
  vterm_screen_enable_altscreen(screen_, 1);  // before the reset, or DECSET 1049 is ignored
  vterm_screen_reset(screen_, 1);
}

VTScreen::~VTScreen() { vterm_free(vt_); }

void VTScreen::Write(std::string_view bytes) {
  raw_.append(bytes);
  pending_.append(bytes);
  // Resumes after the tokens an earlier call read, so a long frame arriving in many pieces is not
  // scanned from its start each time.
  size_t at = scanned_, drawn = 0;
  while (at < pending_.size()) {
    std::string_view rest = std::string_view(pending_).substr(at);
    size_t len = wholeToken(rest);
    if (len == 0) break;
    // Set before the test below, so a start mark is held with its frame and an end mark is drawn
    // with it. Writing "ab", the start mark and "cd" draws "ab" and holds the rest; "ef" and the
    // end mark then release all of it in one draw.
    if (int mark = syncMark(rest.substr(0, len)); mark != 0) inFrame_ = mark > 0;
    at += len;
    if (!inFrame_) {
      draw(std::string_view(pending_).substr(drawn, at - drawn));
      drawn = at;
    }
  }
  pending_.erase(0, drawn);
  // The scan position moves back with the erased bytes; what stays between 0 and scanned_ is the
  // part of an open frame already read.
  scanned_ = at - drawn;
}

void VTScreen::Flush() {
  draw(pending_);
  pending_.clear();
  scanned_ = 0;
  // Without this, later writes would still be held as part of the frame just drawn.
  inFrame_ = false;
}

// Sequences go to libvterm whole, each followed by what it changes here, so a cell drawn after it
// is drawn under it.
void VTScreen::draw(std::string_view whole) {
  while (!whole.empty()) {
    size_t len = whole[0] == '\x1b' ? wholeSequence(whole) : std::min(whole.find('\x1b'), whole.size());
    if (len == 0) len = whole.size();  // only what Flush hands on can end unfinished
    if (whole[0] == '\x1b' || drawAs_.empty()) {
      feed(whole.substr(0, len));
    } else {
      std::string text(whole.substr(0, len));
      for (const auto& [cluster, as] : drawAs_) {
        // The search goes on after the replacement, so an `as` that contains the cluster is not
        // replaced again without end. Pairs apply in order, each on the result of the one before.
        for (size_t at = text.find(cluster); at != std::string::npos; at = text.find(cluster, at + as.size())) {
          text.replace(at, cluster.size(), as);
        }
      }
      feed(text);
    }
    if (whole[0] == '\x1b') apply(whole.substr(0, len));
    whole.remove_prefix(len);
  }
}

void VTScreen::feed(std::string_view bytes) {
  if (!bytes.empty()) vterm_input_write(vt_, bytes.data(), bytes.size());
}

void VTScreen::apply(std::string_view seq) {
  if (char set = decModes(seq); set != 0) {
    for (int mode : numbers(seq.substr(3, seq.size() - 4))) {
      modes_[mode] = set == 'h';
      // Counted after libvterm has taken the end mark, and so after the frame's cells are in
      // place.
      if (mode == 2026 && set == 'l') ++frames_;
    }
  } else if (seq.starts_with("\x1b[") && seq.back() == 'm' && !(seq[2] >= '<' && seq[2] <= '?')) {
    // Sequences with a private marker (<, =, > or ?) were ruled out above: "\x1b[>4;1m" ends in
    // 'm' but sets a keyboard option, not an attribute.
    std::vector<int> p = numbers(seq.substr(2, seq.size() - 3));
    for (size_t i = 0; i < p.size(); ++i) {
      if (p[i] == 0) pen_.faint = false;
      if (p[i] == 2) pen_.faint = true;
      if (p[i] == 22) pen_.faint = false;
      if (p[i] == 38 || p[i] == 48 || p[i] == 58) {  // a colour's own numbers are no attributes
        // Skips the colour's operands: two for 5;n, four for 2;r;g;b. In "38;5;2" the index goes
        // from 0 to 2 and the loop then steps past it, so the colour number 2 is not read as
        // faint.
        if (i + 1 < p.size()) i += p[i + 1] == 5 ? 2 : p[i + 1] == 2 ? 4 : 1;
      }
    }
  } else if (seq.starts_with("\x1b]8;")) {
    std::string_view body = seq.substr(4);
    body.remove_suffix(body.ends_with("\x1b\\") ? 2 : body.ends_with('\a') ? 1 : 0);
    // The first semicolon ends the parameters, so later ones stay part of the address. An empty
    // address closes the link.
    size_t semi = body.find(';');
    std::string_view url = semi == std::string_view::npos ? std::string_view() : body.substr(semi + 1);
    pen_.link = 0;
    if (!url.empty()) {
      // Each opening gets its own entry, even for an address seen before. Entries are not removed,
      // so the numbers kept in cells stay valid.
      links_.emplace_back(std::string(body.substr(0, semi)), std::string(url));
      pen_.link = static_cast<int>(links_.size());
    }
  }
}

void VTScreen::damaged(int row0, int row1, int col0, int col1) {
  for (int y = std::max(row0, 0); y < std::min(row1, rows_); ++y) {
    for (int x = std::max(col0, 0); x < std::min(col1, cols_); ++x) {
      VTermScreenCell cell;
      bool drawn = vterm_screen_get_cell(screen_, VTermPos{y, x}, &cell) && cell.chars[0] != 0;
      // The end row and column are exclusive. The pen is the one in force before the token being
      // fed, since apply runs after feed.
      extra(x, y) = drawn ? pen_ : Extra{};  // an erased cell keeps nothing
    }
  }
}

void VTScreen::moved(int destRow, int destCol, int srcRow0, int srcRow1, int srcCol0, int srcCol1) {
  // Source and destination may overlap: moving rows 0 to 2 down by one writes row 1 before row 1
  // is read, so the reads come from a copy.
  std::vector<Extra> copy = extras_;
  for (int y = srcRow0; y < srcRow1; ++y) {
    for (int x = srcCol0; x < srcCol1; ++x) {
      int dy = destRow + (y - srcRow0), dx = destCol + (x - srcCol0);
      if (dy >= 0 && dy < rows_ && dx >= 0 && dx < cols_ && y >= 0 && y < rows_ && x >= 0 && x < cols_) {
        extra(dx, dy) = copy[static_cast<size_t>(y * cols_ + x)];
      }
    }
  }
}

void VTScreen::Resize(int cols, int rows) {
  // Cells are stored row after row, so a new width shifts their places: cell (1, 2) is at 161 with
  // 80 columns and at 201 with 100. What falls outside the new size is dropped.
  std::vector<Extra> next(static_cast<size_t>(cols * rows));
  for (int y = 0; y < std::min(rows, rows_); ++y) {
    for (int x = 0; x < std::min(cols, cols_); ++x) next[static_cast<size_t>(y * cols + x)] = extra(x, y);
  }
  extras_ = std::move(next);
  cols_ = cols;
  rows_ = rows;
  // Comes last, so that callbacks made during the resize find the new size and array in place.
  vterm_set_size(vt_, rows, cols);
}

VTScreen::Cell VTScreen::At(int x, int y) const {
  Cell out;
  VTermScreenCell cell;
  // A place off the screen gives a default cell, which counts as blank, not an error.
  if (x < 0 || y < 0 || x >= cols_ || y >= rows_ || !vterm_screen_get_cell(screen_, VTermPos{y, x}, &cell)) return out;
  if (cell.chars[0] != 0xFFFFFFFF) {
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) term::AppendUTF8(out.text, cell.chars[i]);
    out.width = cell.width;
  } else {
    out.width = 0;  // the right half of a wide character
  }
  out.fg = colorOf(cell.fg, false);
  out.bg = colorOf(cell.bg, true);
  out.bold = cell.attrs.bold != 0;
  out.italic = cell.attrs.italic != 0;
  out.underline = cell.attrs.underline != 0;
  out.reverse = cell.attrs.reverse != 0;
  const Extra& e = extra(x, y);
  out.faint = e.faint;
  if (e.link > 0) out.link = links_[static_cast<size_t>(e.link - 1)].second;
  return out;
}

std::string VTScreen::Row(int y) const { return Row(y, 0, cols_); }

std::string VTScreen::Row(int y, int x0, int x1) const {
  std::string out;
  for (int x = std::max(x0, 0); x < std::min(x1, cols_); ++x) {
    VTermScreenCell cell;
    // A row off the screen fails at its first cell and so reads as "".
    if (!vterm_screen_get_cell(screen_, VTermPos{y, x}, &cell)) break;
    if (cell.chars[0] == 0xFFFFFFFF) continue;  // the right half of a wide character
    if (cell.chars[0] == 0) {
      out += ' ';
      continue;
    }
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
      term::AppendUTF8(out, cell.chars[i]);
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string VTScreen::Text() const {
  std::string out;
  for (int y = 0; y < rows_; ++y) {
    if (y > 0) out += '\n';
    out += Row(y);
  }
  return out;
}

std::pair<int, int> VTScreen::Find(std::string_view text) const {
  for (int y = 0; y < rows_; ++y) {
    std::string row;
    std::vector<int> cellOf;  // the cell of every byte of row
    for (int x = 0; x < cols_; ++x) {
      Cell c = At(x, y);
      if (c.blank()) c.text = " ";
      row += c.text;
      // Gives each byte just added the cell x, turning a byte offset back into a column. With "›"
      // (three bytes) in cell 0 and "x" in cell 1 the map is {0, 0, 0, 1}, so "x" found at byte 3
      // is in cell 1. A wide character's right half adds no bytes.
      cellOf.resize(row.size(), x);
    }
    size_t at = row.find(text);
    if (at != std::string::npos) return {cellOf[at], y};
  }
  return {-1, -1};
}

bool VTScreen::ModeOn(int mode) const {
  auto it = modes_.find(mode);
  return it != modes_.end() && it->second;
}

std::vector<VTScreen::Hyperlink> VTScreen::Hyperlinks() const {
  std::vector<Hyperlink> out;
  for (int y = 0; y < rows_; ++y) {
    // Reset for each row, so a link wrapped over two rows is listed twice.
    int open = 0;  // the link of the run being read
    for (int x = 0; x < cols_; ++x) {
      int link = extra(x, y).link;
      // Compares link numbers, not addresses, so two links opened one after the other to the same
      // address stay two entries.
      if (link != open && link > 0) {
        const auto& [params, url] = links_[static_cast<size_t>(link - 1)];
        out.push_back({params, url, ""});
      }
      open = link;
      // out is not empty here: a nonzero link was either just pushed or carries on the run before
      // it.
      if (link > 0) out.back().text += At(x, y).text;
    }
  }
  return out;
}

void VTScreen::Key(std::string_view keystroke) {
  auto key = term::ParseKeystroke(keystroke);
  if (!key) throw std::invalid_argument(fmt::format("no key is called '{}'", keystroke));
  VTermModifier mod = modsOf(key->mod);
  // Named keys go first, because libvterm chooses their bytes by the modes the program has set;
  // the rest are sent as characters.
  if (VTermKey k = vtermKey(key->code); k != VTERM_KEY_NONE) {
    vterm_keyboard_key(vt_, k, mod);
  } else if (key->code == term::KeyBegin && key->mod == 0) {
    // The table above has no entry for this key, so its bytes are written directly.
    out_ += "\x1b[E";
  } else if (key->code < term::KeyExtended) {
    char32_t c = key->code;
    // A terminal types shift and a letter as the capital letter.
    if ((key->mod & term::ModShift) && c >= 'a' && c <= 'z') c -= 'a' - 'A';
    vterm_keyboard_unichar(vt_, c, mod);
  } else {
    throw std::invalid_argument(fmt::format("a terminal cannot type '{}'", keystroke));
  }
}

// libvterm takes the row before the column. Here mod holds libvterm's own modifier bits, not the
// term ones that Key converts.
void VTScreen::MouseMove(int x, int y, int mod) { vterm_mouse_move(vt_, y, x, static_cast<VTermModifier>(mod)); }

// A button event carries no place of its own: libvterm reports it where the last MouseMove left
// the pointer, so move first.
void VTScreen::MouseButton(int button, bool pressed, int mod) {
  vterm_mouse_button(vt_, button, pressed, static_cast<VTermModifier>(mod));
}

void VTScreen::Paste(std::string_view text) {
  // The markers are emitted only in bracketed paste mode. They reach out_ through the output
  // callback during the call, so the text appended between them lands in the right order.
  vterm_keyboard_start_paste(vt_);
  // The text goes as it is: the encoder would mangle control bytes inside a paste.
  out_.append(text);
  vterm_keyboard_end_paste(vt_);
}

void VTScreen::Focus(bool in) {
  VTermState* st = vterm_obtain_state(vt_);
  if (in) {
    vterm_state_focus_in(st);
  } else {
    vterm_state_focus_out(st);
  }
}

std::string VTScreen::TakeOutput() {
  std::string out;
  // Replies to queries and typed input share this buffer and leave in the order they were made.
  out.swap(out_);
  return out;
}

std::string Words(const VTScreen& s, int y0, int y1, int x0, int x1) {
  if (y1 < 0) y1 = s.rows();
  if (x1 < 0) x1 = s.cols();
  std::string out;
  for (int y = std::max(y0, 0); y < std::min(y1, s.rows()); ++y) {
    // The added blank keeps a row's last word from joining the next row's first, and a blank is
    // kept only after a non-blank: rows "save  the" and "file" read "save the file".
    for (char c : s.Row(y, x0, x1) + " ") {
      if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace nuvrel::e2e
