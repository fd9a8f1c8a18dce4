#include "e2e/vtscreen.hpp"

#include <vterm.h>

#include <fmt/format.h>

#include <optional>

#include "term/utf8.hpp"
#include "term/width.hpp"

namespace nuvrel::e2e {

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
};

namespace {

VTermScreenCallbacks screenCallbacks() {
  VTermScreenCallbacks cb{};
  cb.settermprop = VTScreen::Callbacks::setTermProp;
  return cb;
}

}  // namespace

VTScreen::VTScreen(int cols, int rows) : cols_(cols), rows_(rows) {
  vt_ = vterm_new(rows, cols);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, Callbacks::output, this);
  screen_ = vterm_obtain_screen(vt_);
  static const VTermScreenCallbacks cb = screenCallbacks();
  vterm_screen_set_callbacks(screen_, &cb, this);
  vterm_screen_enable_altscreen(screen_, 1);  // before the reset, or DECSET 1049 is ignored
  vterm_screen_reset(screen_, 1);
}

VTScreen::~VTScreen() { vterm_free(vt_); }

void VTScreen::Write(std::string_view bytes) {
  raw_.append(bytes);
  vterm_input_write(vt_, bytes.data(), bytes.size());
}

void VTScreen::Resize(int cols, int rows) {
  cols_ = cols;
  rows_ = rows;
  vterm_set_size(vt_, rows, cols);
}

std::string VTScreen::Row(int y) const {
  std::string out;
  for (int x = 0; x < cols_; ++x) {
    VTermScreenCell cell;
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

bool VTScreen::Bold(int x, int y) const {
  VTermScreenCell cell;
  return vterm_screen_get_cell(screen_, VTermPos{y, x}, &cell) && cell.attrs.bold;
}

bool VTScreen::ModeOn(int mode) const {
  std::string on = fmt::format("\x1b[?{}h", mode), off = fmt::format("\x1b[?{}l", mode);
  size_t a = raw_.rfind(on), b = raw_.rfind(off);
  if (a == std::string::npos) return false;
  return b == std::string::npos || a > b;
}

int VTScreen::Frames() const {
  int n = 0;
  for (size_t at = raw_.find("\x1b[?2026l"); at != std::string::npos; at = raw_.find("\x1b[?2026l", at + 1)) ++n;
  return n;
}

std::vector<VTScreen::Hyperlink> VTScreen::Hyperlinks() const {
  // Read from the raw stream: libvterm hands a split OSC to its fallback only in pieces.
  std::vector<Hyperlink> out;
  std::string_view s = raw_;
  size_t i = 0;
  std::optional<size_t> open;  // the link whose text is being read
  while (i < s.size()) {
    if (s[i] != '\x1b') {
      if (open && static_cast<unsigned char>(s[i]) >= 0x20) out[*open].text += s[i];
      ++i;
      continue;
    }
    size_t len = term::EscapeLength(s.substr(i));
    std::string_view seq = s.substr(i, len);
    i += len;
    if (!seq.starts_with("\x1b]8;")) continue;
    std::string_view body = seq.substr(4);
    if (body.ends_with("\x1b\\")) {
      body.remove_suffix(2);
    } else if (body.ends_with('\a')) {
      body.remove_suffix(1);
    }
    size_t semi = body.find(';');
    if (semi == std::string_view::npos) continue;
    std::string_view url = body.substr(semi + 1);
    if (url.empty()) {
      open.reset();
      continue;
    }
    out.push_back({std::string(body.substr(0, semi)), std::string(url), ""});
    open = out.size() - 1;
  }
  return out;
}

void VTScreen::MouseMove(int x, int y, int mod) { vterm_mouse_move(vt_, y, x, static_cast<VTermModifier>(mod)); }

void VTScreen::MouseButton(int button, bool pressed, int mod) {
  vterm_mouse_button(vt_, button, pressed, static_cast<VTermModifier>(mod));
}

void VTScreen::Paste(std::string_view text) {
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
  out.swap(out_);
  return out;
}

}  // namespace nuvrel::e2e
