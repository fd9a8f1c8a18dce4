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

std::string describe(const Msg& m) {
  auto mouse = [](char kind, const Mouse& x) {
    return std::string(1, kind) + std::to_string(x.x) + "," + std::to_string(x.y) + "," +
           std::to_string(static_cast<int>(x.button)) + "," + std::to_string(x.mod);
  };
  if (auto* k = m.as<KeyPressMsg>()) return "k" + k->Keystroke() + "|" + k->text;
  if (auto* k = m.as<KeyReleaseMsg>()) return "r" + k->Keystroke();
  if (auto* x = m.as<MouseClickMsg>()) return mouse('c', *x);
  if (auto* x = m.as<MouseReleaseMsg>()) return mouse('u', *x);
  if (auto* x = m.as<MouseMotionMsg>()) return mouse('m', *x);
  if (auto* x = m.as<MouseWheelMsg>()) return mouse('w', *x);
  if (auto* p = m.as<PasteMsg>()) return "p" + p->text;
  if (auto* c = m.as<ForegroundColorMsg>()) return "f" + c->raw;
  if (auto* c = m.as<BackgroundColorMsg>()) return "b" + c->raw;
  if (auto* c = m.as<PaletteColorMsg>()) return "4" + c->raw;
  if (auto* o = m.as<OSCMsg>()) return "o" + o->raw;
  if (auto* r = m.as<ModeReportMsg>()) return "d" + std::to_string(r->mode) + "=" + std::to_string(r->value);
  if (m.is<FocusMsg>()) return "F";
  if (m.is<BlurMsg>()) return "B";
  return "?";
}

std::vector<std::string> decode(std::initializer_list<std::string_view> reads) {
  Decoder d;
  std::vector<Msg> out;
  for (auto r : reads) d.Feed(r, out);
  d.Flush(out);
  std::vector<std::string> text;
  bool typing = false;
  for (const auto& m : out) {
    const auto* k = m.as<KeyPressMsg>();
    bool typed = k != nullptr && k->mod == 0 && !k->text.empty();
    if (typed && typing) {
      text.back() += k->text;
    } else {
      text.push_back(typed ? "t" + k->text : describe(m));
    }
    typing = typed;
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  auto point = [&](const uint8_t* p) { return size_t{p[0]} | size_t{p[1]} << 8 | size_t{p[2]} << 16; };
  std::string_view in(reinterpret_cast<const char*>(data) + 6, size - 6);
  size_t a = point(data) % (in.size() + 1), b = point(data + 3) % (in.size() + 1);
  if (a > b) std::swap(a, b);
  if (decode({in}) != decode({in.substr(0, a), in.substr(a, b - a), in.substr(b)})) std::abort();
  return 0;
}
