// fuzz-deps: nuvrel_term
// fuzz-max-len: 70000
// fuzz-len-control: 1
// The terminal input decoder: any bytes decode without a crash, and the same bytes split across
// three reads at any two points decode to the same messages (the first six bytes give the points, so
// a boundary can fall anywhere in a long paste or escape string). Typed text is the one exception: a read
// boundary inside a grapheme cluster may cut it into two keys, so a run of typed keys is compared
// as the text it types.
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "term/decoder.hpp"
#include "term/key.hpp"
#include "term/messages.hpp"

namespace {

using namespace nuvrel::term;

// One message as text, appended to `to`.
void describe(const Msg& m, std::string& to) {
  auto mouse = [&](char kind, const Mouse& x) {
    to += kind;
    for (int v : {x.x, x.y, static_cast<int>(x.button), static_cast<int>(x.mod)}) to.append(std::to_string(v)) += ',';
  };
  if (auto* k = m.as<KeyPressMsg>()) {
    to.append("k").append(k->Keystroke()).append("|").append(k->text);
  } else if (auto* k = m.as<KeyReleaseMsg>()) {
    to.append("r").append(k->Keystroke());
  } else if (auto* x = m.as<MouseClickMsg>()) {
    mouse('c', *x);
  } else if (auto* x = m.as<MouseReleaseMsg>()) {
    mouse('u', *x);
  } else if (auto* x = m.as<MouseMotionMsg>()) {
    mouse('m', *x);
  } else if (auto* x = m.as<MouseWheelMsg>()) {
    mouse('w', *x);
  } else if (auto* p = m.as<PasteMsg>()) {
    to.append("p").append(p->text);
  } else if (auto* c = m.as<ForegroundColorMsg>()) {
    to.append("f").append(c->raw);
  } else if (auto* c = m.as<BackgroundColorMsg>()) {
    to.append("b").append(c->raw);
  } else if (auto* c = m.as<PaletteColorMsg>()) {
    to.append("4").append(c->raw);
  } else if (auto* o = m.as<OSCMsg>()) {
    to.append("o").append(o->raw);
  } else if (auto* r = m.as<ModeReportMsg>()) {
    to.append("d").append(std::to_string(r->mode)).append("=").append(std::to_string(r->value));
  } else if (m.is<FocusMsg>()) {
    to += 'F';
  } else if (m.is<BlurMsg>()) {
    to += 'B';
  } else {
    to += '?';
  }
}

// The messages of the reads as one text: each message, or run of typed keys as the text it types,
// followed by its length, so that no two lists of messages read the same. The buffers are kept from
// input to input: a long input costs its messages, not a fresh allocation for each.
const std::string& decode(std::initializer_list<std::string_view> reads, std::string& text) {
  static std::vector<Msg> out;
  out.clear();
  text.clear();
  Decoder d;
  for (auto r : reads) d.Feed(r, out);
  d.Flush(out);
  size_t start = 0;
  bool typing = false;
  auto close = [&] {
    const auto len = static_cast<uint32_t>(text.size() - start);
    text.append(reinterpret_cast<const char*>(&len), sizeof len);
  };
  for (const auto& m : out) {
    const auto* k = m.as<KeyPressMsg>();
    bool typed = k != nullptr && k->mod == 0 && !k->text.empty();
    if (typed && typing) {
      text += k->text;
    } else {
      if (!text.empty()) close();
      start = text.size();
      if (typed) {
        text.append("t").append(k->text);
      } else {
        describe(m, text);
      }
    }
    typing = typed;
  }
  if (!text.empty()) close();
  out.clear();
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  auto point = [&](const uint8_t* p) { return size_t{p[0]} | size_t{p[1]} << 8 | size_t{p[2]} << 16; };
  std::string_view in(reinterpret_cast<const char*>(data) + 6, size - 6);
  size_t a = point(data) % (in.size() + 1), b = point(data + 3) % (in.size() + 1);
  if (a > b) std::swap(a, b);
  static std::string whole, split;
  if (decode({in}, whole) != decode({in.substr(0, a), in.substr(a, b - a), in.substr(b)}, split)) std::abort();
  return 0;
}
