#include "term/decoder.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "term/key.hpp"
#include "term/messages.hpp"
#include "term/oscparse.hpp"
#include "term/utf8.hpp"
#include "term/width.hpp"

namespace nuvrel::term {

namespace {

constexpr std::string_view kPasteEnd = "\x1b[201~";
constexpr size_t kMaxCSI = 256;
// The most one typed key holds; a longer cluster (a pile of marks) is cut into several keys.
constexpr size_t kMaxTyped = 256;

bool printable(char32_t c) { return c >= 0x20 && c != 0x7f && c < KeyExtended && !(c >= 0x80 && c < 0xa0); }

// The zero width non-joiner or joiner.
bool endsWithJoiner(std::string_view cluster) {
  return cluster.ends_with("\u200c") || cluster.ends_with("\u200d");
}

// Text is typed only when no modifier other than shift is held.
void setText(Key& k) {
  k.text.clear();
  if ((k.mod & ~ModShift) != 0) return;
  char32_t c = k.shiftedCode != 0 ? k.shiftedCode : k.code;
  if (!printable(c)) return;
  if ((k.mod & ModShift) && k.shiftedCode == 0 && c >= 'a' && c <= 'z') c -= 'a' - 'A';
  AppendUTF8(k.text, c);
}

KeyPressMsg keyOf(char32_t code, uint16_t mod) {
  KeyPressMsg k;
  k.code = code;
  k.mod = mod;
  setText(k);
  return k;
}

// A control byte as a key: ctrl+letter, or enter, tab, backspace, esc.
KeyPressMsg controlKey(unsigned char b) {
  switch (b) {
    case 0x0d:
      return keyOf(KeyEnter, 0);
    case 0x09:
      return keyOf(KeyTab, 0);
    case 0x7f:
      return keyOf(KeyBackspace, 0);
    case 0x1b:
      return keyOf(KeyEscape, 0);
    case 0x00:
      return keyOf(KeySpace, ModCtrl);
    default:
      break;
  }
  if (b >= 0x01 && b <= 0x1a) return keyOf(static_cast<char32_t>('a' + b - 1), ModCtrl);
  // 0x1c..0x1f: ctrl+\ ctrl+] ctrl+^ ctrl+_
  return keyOf(static_cast<char32_t>(b + 0x40), ModCtrl);
}

uint16_t modOf(int param) { return param > 1 ? static_cast<uint16_t>((param - 1) & 0x3f) : 0; }

// CSI parameters: groups split at ';', each a list of ':' sub-parameters; -1 when missing. Only the
// first three of each are ever read, so they are kept in place: a sequence costs no allocation.
constexpr size_t kKeptParams = 3;
using Params = std::array<std::array<int, kKeptParams>, kKeptParams>;

Params parseParams(std::string_view p) {
  Params out;
  for (auto& group : out) group.fill(-1);
  size_t i = 0, sub = 0;
  for (char c : p) {
    if (c == ';') {
      ++i;
      sub = 0;
    } else if (c == ':') {
      ++sub;
    } else if (c >= '0' && c <= '9' && i < kKeptParams && sub < kKeptParams) {
      int& v = out[i][sub];
      if (v < 0) v = 0;
      if (v < 100000000) v = v * 10 + (c - '0');
    }
  }
  return out;
}

int param(const Params& p, size_t i, int def, size_t sub = 0) {
  if (i >= kKeptParams || sub >= kKeptParams || p[i][sub] < 0) return def;
  return p[i][sub];
}

std::optional<char32_t> tildeKey(int n) {
  switch (n) {
    case 1:
    case 7:
      return KeyHome;
    case 2:
      return KeyInsert;
    case 3:
      return KeyDelete;
    case 4:
    case 8:
      return KeyEnd;
    case 5:
      return KeyPgUp;
    case 6:
      return KeyPgDown;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return KeyF1 + static_cast<char32_t>(n - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return KeyF1 + static_cast<char32_t>(n - 12);
    case 23:
    case 24:
    case 25:
    case 26:
      return KeyF1 + static_cast<char32_t>(n - 13);
    case 28:
    case 29:
      return KeyF1 + static_cast<char32_t>(n - 14);
    case 31:
    case 32:
    case 33:
    case 34:
      return KeyF1 + static_cast<char32_t>(n - 15);
    default:
      return std::nullopt;
  }
}

// Final letters of CSI and SS3 cursor and function keys.
std::optional<char32_t> letterKey(char f) {
  switch (f) {
    case 'A':
      return KeyUp;
    case 'B':
      return KeyDown;
    case 'C':
      return KeyRight;
    case 'D':
      return KeyLeft;
    case 'H':
      return KeyHome;
    case 'F':
      return KeyEnd;
    case 'E':
      return KeyBegin;
    case 'P':
      return KeyF1;
    case 'Q':
      return KeyF1 + 1;
    case 'R':
      return KeyF1 + 2;
    case 'S':
      return KeyF1 + 3;
    default:
      return std::nullopt;
  }
}

// Kitty and modifyOtherKeys report keys by code; a few codes are our named keys.
char32_t fromReportedCode(int c) {
  if (c == 13) return KeyEnter;
  if (c == 9) return KeyTab;
  if (c == 27) return KeyEscape;
  if (c == 127 || c == 8) return KeyBackspace;
  if (c < 0 || c >= 0x110000) return 0;
  return static_cast<char32_t>(c);
}

Msg mouseMsg(int b, int x, int y, bool release) {
  Mouse m;
  m.x = x;
  m.y = y;
  if (b & 4) m.mod |= ModShift;
  if (b & 8) m.mod |= ModAlt;
  if (b & 16) m.mod |= ModCtrl;
  int low = b & 3;
  bool motion = (b & 32) != 0;
  if (b & 128) {
    m.button = static_cast<MouseButton>(static_cast<int>(MouseButton::Backward) + low);
  } else if (b & 64) {
    m.button = static_cast<MouseButton>(static_cast<int>(MouseButton::WheelUp) + low);
    if (release) return {};  // wheels have no release
    return MouseWheelMsg{m};
  } else if (low == 3) {
    m.button = MouseButton::None;
  } else {
    m.button = static_cast<MouseButton>(static_cast<int>(MouseButton::Left) + low);
  }
  if (motion) return MouseMotionMsg{m};
  if (release || (low == 3 && !(b & 128))) return MouseReleaseMsg{m};
  return MouseClickMsg{m};
}

void pushKey(std::vector<Msg>& out, Key k, bool release) {
  setText(k);
  if (release) {
    out.emplace_back(KeyReleaseMsg{std::move(k)});
  } else {
    out.emplace_back(KeyPressMsg{std::move(k)});
  }
}

}  // namespace

Decoder::Pending Decoder::pending() const {
  if (inPaste_) return Pending::Paste;
  if (discarding_) return Pending::String;
  if (buf_.empty()) return Pending::None;
  if (buf_.size() >= 2 && buf_[0] == '\x1b' &&
      (buf_[1] == ']' || buf_[1] == 'P' || buf_[1] == '_' || buf_[1] == '^' || buf_[1] == 'X')) {
    return Pending::String;
  }
  return Pending::Key;
}

std::chrono::milliseconds Decoder::wait() const {
  switch (pending()) {
    case Pending::None:
      return std::chrono::milliseconds(0);
    case Pending::Key:
      return kKeyWait;
    case Pending::String:
      return kStringWait;
    case Pending::Paste:
      return kPasteWait;
  }
  return std::chrono::milliseconds(0);
}

void Decoder::Feed(std::string_view bytes, std::vector<Msg>& out) {
  buf_.append(bytes);
  size_t pos = 0;
  while (pos < buf_.size()) {
    std::string_view rest(buf_);
    rest.remove_prefix(pos);
    if (inPaste_) {
      pos += feedPaste(rest, out);
      if (inPaste_) break;
      continue;
    }
    size_t n = parseOne(rest, false, out);
    if (n == 0) break;
    pos += n;
  }
  buf_.erase(0, pos);
}

void Decoder::Flush(std::vector<Msg>& out) {
  if (inPaste_) {
    paste_.append(buf_, 0, std::min(buf_.size(), kMaxPaste - std::min(kMaxPaste, paste_.size())));
    buf_.clear();
    endPaste(out);
    return;
  }
  discarding_ = false;
  size_t pos = 0;
  while (pos < buf_.size()) {
    std::string_view rest(buf_);
    rest.remove_prefix(pos);
    pos += std::max<size_t>(1, parseOne(rest, true, out));
  }
  buf_.clear();
}

// Read in place, never by erasing the front of the buffer: a read of many short pastes stays linear.
size_t Decoder::feedPaste(std::string_view s, std::vector<Msg>& out) {
  size_t end = s.find(kPasteEnd);
  size_t take = end;
  if (end == std::string_view::npos) {
    // Keep back a tail that may be the start of the end marker.
    take = s.size();
    for (size_t k = std::min(s.size(), kPasteEnd.size() - 1); k > 0; --k) {
      if (s.substr(s.size() - k) == kPasteEnd.substr(0, k)) {
        take = s.size() - k;
        break;
      }
    }
  }
  size_t room = kMaxPaste - std::min(kMaxPaste, paste_.size());
  paste_.append(s.substr(0, std::min(take, room)));
  if (end == std::string_view::npos) return take;
  endPaste(out);
  return end + kPasteEnd.size();
}

void Decoder::endPaste(std::vector<Msg>& out) {
  inPaste_ = false;
  out.emplace_back(PasteMsg{std::move(paste_)});
  paste_.clear();
}

size_t Decoder::parseOne(std::string_view s, bool final, std::vector<Msg>& out, bool alt) {
  if (discarding_) {
    // Drop up to and including the terminator of an over-long string.
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '\a') {
        discarding_ = false;
        return i + 1;
      }
      if (s[i] == '\x1b' && i + 1 < s.size() && s[i + 1] == '\\') {
        discarding_ = false;
        return i + 2;
      }
    }
    // Keep a final ESC: it may start the terminator.
    return s.back() == '\x1b' ? (s.size() > 1 ? s.size() - 1 : 0) : s.size();
  }
  auto b = static_cast<unsigned char>(s[0]);
  if (b == 0x1b) return parseEscape(s, final, out);
  if (b < 0x20 || b == 0x7f) {
    out.emplace_back(controlKey(b));
    return 1;
  }
  if (IncompleteUTF8(s)) {
    return final ? s.size() : 0;  // an unfinished character at the end is dropped
  }
  auto [cp, len] = DecodeOneUTF8(s);
  if (cp == 0xFFFD && len == 1 && b >= 0x80) return 1;  // invalid byte: skipped
  if (cp >= 0x80 && cp < 0xa0) return len;              // C1 controls type nothing
  if (!alt) return typed(s, final, out);
  out.emplace_back(keyOf(cp, 0));
  return len;
}

namespace {

// The printable text at the start of a read, and whether it reaches the read's end (it may go on in
// the next read).
struct printableRun {
  size_t len = 0;
  bool open = true;
};

printableRun printablePrefix(std::string_view s) {
  printableRun r;
  while (r.len < s.size()) {
    auto b = static_cast<unsigned char>(s[r.len]);
    if (b < 0x20 || b == 0x7f) return {r.len, false};
    auto [cp, len] = DecodeOneUTF8(s.substr(r.len));
    if (cp == 0xFFFD && len == 1 && b >= 0x80) return {r.len, IncompleteUTF8(s.substr(r.len))};
    if (cp >= 0x80 && cp < 0xa0) return {r.len, false};
    r.len += len;
  }
  return r;
}

bool continuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

// Typed text as keys, one whole grapheme cluster each, so that an emoji sequence or a flag arrives as
// one text and is cleaned as one. A cluster that ends in a joiner takes the next one with it (a joiner
// is kept only when the editor sees what follows it), and one cut off by the end of a read waits for
// the rest. The run is scanned once for all its keys: a long typed burst costs what it holds.
size_t Decoder::typed(std::string_view s, bool final, std::vector<Msg>& out) {
  const printableRun run = printablePrefix(s);
  size_t pos = 0;
  while (pos < run.len) {
    // An ASCII character before another is a cluster of its own (and so is the last of a run: a key
    // at the end of a read is never held for what the next read may bring), without the cluster walk.
    if (static_cast<unsigned char>(s[pos]) < 0x80 &&
        (pos + 1 == run.len || static_cast<unsigned char>(s[pos + 1]) < 0x80)) {
      out.emplace_back(keyOf(static_cast<char32_t>(s[pos]), 0));
      ++pos;
      continue;
    }
    size_t window = run.len - pos;
    if (window > kMaxTyped) {
      window = kMaxTyped;
      while (continuationByte(s[pos + window])) --window;
    }
    // Only a key near the end of the read can be continued by the next one.
    const bool cutOff = run.open && s.size() - pos < kMaxTyped;
    std::string_view text = s.substr(pos, window);
    size_t taken = 0;
    bool glued = false;
    ForEachCluster(text, WidthMode::Grapheme, [&](std::string_view cluster, int) {
      if (taken > 0 && !glued) return false;
      taken += cluster.size();
      glued = endsWithJoiner(cluster);
      return true;
    });
    if (glued && cutOff && !final) break;
    KeyPressMsg k = keyOf(DecodeOneUTF8(text).first, 0);
    k.text.assign(text.substr(0, taken));
    out.emplace_back(std::move(k));
    pos += taken;
  }
  return pos;
}

size_t Decoder::parseEscape(std::string_view s, bool final, std::vector<Msg>& out) {
  if (s.size() == 1) {
    if (!final) return 0;
    out.emplace_back(keyOf(KeyEscape, 0));
    return 1;
  }
  char c = s[1];
  if (c == '[') {
    size_t n = parseCSI(s, out);
    if (n != 0 || !final) return n;
    out.emplace_back(keyOf('[', ModAlt));  // an unfinished CSI given up: alt+[ and plain keys
    return 2;
  }
  if (c == ']' || c == 'P' || c == '_' || c == '^' || c == 'X') {
    size_t n = parseString(s, out);
    if (n != 0 || !final) return n;
    return s.size();  // an unfinished string given up: dropped
  }
  if (c == 'O') {
    if (s.size() < 3) {
      if (!final) return 0;
      out.emplace_back(keyOf('O', ModAlt));
      return 2;
    }
    // SS3, with an optional modifier digit some terminals put before the final.
    size_t i = 2;
    uint16_t mod = 0;
    if (s[i] >= '1' && s[i] <= '9') {
      mod = modOf(s[i] - '0');
      if (++i >= s.size()) return final ? 3 : 0;
    }
    if (auto k = letterKey(s[i])) {
      out.emplace_back(keyOf(*k, mod));
    } else if (s[i] == 'M') {
      out.emplace_back(keyOf(KeyEnter, mod));
    }
    return i + 1;
  }
  // ESC before a key: that key with alt. A run of ESCs is read here, not one call deeper for each ESC
  // (a long run from the terminal took that past the stack's end): its last ESC starts the innermost
  // key, and the ESCs before it give alt, as each would have.
  size_t run = 1;
  while (run < s.size() && s[run] == '\x1b') ++run;
  const size_t before = run == 1 ? 1 : run - 1;  // bytes before the innermost key
  // The inner key is read straight into out and given alt there: no list of its own.
  const size_t first = out.size();
  size_t n = run == 1 ? parseOne(s.substr(1), final, out, true) : parseEscape(s.substr(before), final, out);
  bool withAlt = true;
  if (n == 0) {
    out.resize(first);
    if (!final) return 0;
    // The innermost key is unfinished: the ESC before it stands alone (its byte is the last of `before`).
    out.emplace_back(keyOf(KeyEscape, 0));
    withAlt = before > 1;
  }
  for (size_t i = first; withAlt && i < out.size(); ++i) {
    if (const auto* k = out[i].as<KeyPressMsg>()) {
      KeyPressMsg alt = *k;
      alt.mod |= ModAlt;
      setText(alt);
      out[i] = std::move(alt);
    }
  }
  return n + before;
}

size_t Decoder::parseCSI(std::string_view s, std::vector<Msg>& out) {
  // s starts with ESC [. Parameter bytes 0x30-0x3F, intermediates 0x20-0x2F, final 0x40-0x7E.
  // Too long to be a sequence: the first kMaxCSI bytes are dropped, however the input was split.
  size_t limit = std::min(s.size(), 2 + kMaxCSI);
  size_t i = 2;
  size_t paramStart = i;
  while (i < limit && s[i] >= 0x30 && s[i] <= 0x3f) ++i;
  size_t interStart = i;
  while (i < limit && s[i] >= 0x20 && s[i] <= 0x2f) ++i;
  if (i >= limit) return limit == 2 + kMaxCSI ? limit : 0;
  auto f = static_cast<unsigned char>(s[i]);
  if (f < 0x40 || f > 0x7e) return i;  // broken sequence: dropped up to the odd byte
  std::string_view rawParams = s.substr(paramStart, interStart - paramStart);
  std::string_view inter = s.substr(interStart, i - interStart);
  size_t end = i + 1;
  char prefix = 0;
  if (!rawParams.empty() && rawParams[0] >= '<' && rawParams[0] <= '?') {
    prefix = rawParams[0];
    rawParams.remove_prefix(1);
  }
  Params p = parseParams(rawParams);

  // X10 mouse: CSI M and three bytes.
  if (f == 'M' && prefix == 0 && rawParams.empty() && inter.empty()) {
    if (s.size() < end + 3) return 0;
    int b = static_cast<unsigned char>(s[end]) - 32;
    int x = static_cast<unsigned char>(s[end + 1]) - 33;
    int y = static_cast<unsigned char>(s[end + 2]) - 33;
    if (b >= 0) {
      if (Msg m = mouseMsg(b, x, y, false)) out.push_back(std::move(m));
    }
    return end + 3;
  }
  if (prefix == '<' && (f == 'M' || f == 'm') && inter.empty()) {
    int b = param(p, 0, 0);
    if (Msg m = mouseMsg(b, param(p, 1, 1) - 1, param(p, 2, 1) - 1, f == 'm')) out.push_back(std::move(m));
    return end;
  }
  if (prefix == '?' && inter == "$" && f == 'y') {
    out.emplace_back(ModeReportMsg{param(p, 0, 0), param(p, 1, 0)});
    return end;
  }
  if (prefix != 0 || !inter.empty()) return end;  // other reports: not ours

  if (f == 'I' && rawParams.empty()) {
    out.emplace_back(FocusMsg{});
    return end;
  }
  if (f == 'O' && rawParams.empty()) {
    out.emplace_back(BlurMsg{});
    return end;
  }
  if (f == 'Z') {
    out.emplace_back(keyOf(KeyTab, static_cast<uint16_t>(ModShift | modOf(param(p, 1, 1)))));
    return end;
  }
  if (auto k = letterKey(static_cast<char>(f))) {
    // Only 1;mod forms are keys; the renderer asks for cursor positions below row 1 alone, as a
    // report of row 1 reads as F3 with modifiers.
    if (param(p, 0, 1) == 1) {
      out.emplace_back(keyOf(*k, modOf(param(p, 1, 1))));
    } else if (f == 'R' && param(p, 1, -1) >= 0) {
      out.emplace_back(CursorPositionMsg{param(p, 0, 1), param(p, 1, 0)});
    }
    return end;
  }
  if (f == '~') {
    int n = param(p, 0, -1);
    if (n == 200) {
      inPaste_ = true;
      paste_.clear();
      return end;
    }
    if (n == 27) {  // modifyOtherKeys: CSI 27 ; mod ; code ~
      Key k;
      k.code = fromReportedCode(param(p, 2, 0));
      k.mod = modOf(param(p, 1, 1));
      if (k.code != 0) pushKey(out, std::move(k), false);
      return end;
    }
    if (auto k = tildeKey(n)) out.emplace_back(keyOf(*k, modOf(param(p, 1, 1))));
    return end;
  }
  if (f == 'u') {  // kitty keyboard: CSI code[:shifted[:base]] ; mod[:event] ; text u
    Key k;
    k.code = fromReportedCode(param(p, 0, 0));
    k.shiftedCode = fromReportedCode(param(p, 0, 0, 1));
    k.baseCode = fromReportedCode(param(p, 0, 0, 2));
    k.mod = modOf(param(p, 1, 1));
    int event = param(p, 1, 1, 1);
    k.isRepeat = event == 2;
    if (k.code != 0) pushKey(out, std::move(k), event == 3);
    return end;
  }
  return end;
}

size_t Decoder::parseString(std::string_view s, std::vector<Msg>& out) {
  // s starts with ESC and one of ] P _ ^ X; it ends at BEL or ESC backslash.
  // A string longer than kMaxString is dropped up to its terminator, however the input was split.
  size_t limit = std::min(s.size(), kMaxString);
  size_t i = 2;
  for (; i < limit; ++i) {
    if (s[i] == '\a' || s[i] == '\x1b') break;  // an ESC that is no terminator ends a broken string
  }
  if (i >= limit) {
    if (limit < kMaxString) return 0;
    discarding_ = true;
    return limit;
  }
  if (s[i] == '\x1b' && i + 1 >= s.size()) return 0;
  size_t end;
  if (s[i] == '\a') {
    end = i + 1;
  } else if (s[i + 1] == '\\') {
    end = i + 2;
  } else {
    return i;  // broken: dropped up to the ESC, which starts the next sequence
  }
  if (s[1] == ']') {
    if (Msg m = OSCAnswer(s.substr(0, end))) out.push_back(std::move(m));
  }
  return end;
}

}  // namespace nuvrel::term
