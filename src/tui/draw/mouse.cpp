#include "tui/draw/mouse.hpp"

#include <algorithm>
#include <array>

#include "term/utf8.hpp"

namespace nuvrel::tui {

namespace {

constexpr std::array<std::string_view, 8> kNamedKeys{"end", "esc", "tab", "home", "pgup", "enter", "space", "shift+tab"};

bool ctrlLetter(std::string_view k) { return k.size() == 6 && k.starts_with("ctrl+") && k[5] >= 'a' && k[5] <= 'z'; }

}  // namespace

std::optional<std::string> hintKey(std::string_view hint) {
  std::string_view k = hint.substr(0, hint.find(' '));
  k = k.substr(0, k.find('/'));
  if (k.empty()) return std::nullopt;
  if (k == "←") return "left";
  if (k == "→") return "right";
  if (std::ranges::find(kNamedKeys, k) != kNamedKeys.end()) return std::string(k);
  if (k == "pgdn" || k == "pgdown") return "pgdown";
  if (ctrlLetter(k)) return std::string(k);
  if (k.size() == 1 && k[0] >= ' ' && k[0] <= '~') return std::string(k);
  return std::nullopt;
}

term::Key keyFor(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, char32_t>, 11> kCodes{{
      {"up", term::KeyUp},
      {"down", term::KeyDown},
      {"left", term::KeyLeft},
      {"right", term::KeyRight},
      {"home", term::KeyHome},
      {"end", term::KeyEnd},
      {"pgup", term::KeyPgUp},
      {"pgdown", term::KeyPgDown},
      {"enter", term::KeyEnter},
      {"esc", term::KeyEscape},
      {"tab", term::KeyTab},
  }};
  term::Key k;
  for (const auto& [n, code] : kCodes) {
    if (n == name) {
      k.code = code;
      return k;
    }
  }
  if (name == "space") {
    k.code = term::KeySpace;
    k.text = " ";
  } else if (name == "shift+tab") {
    k.code = term::KeyTab;
    k.mod = term::ModShift;
  } else if (name.size() == 6 && name.starts_with("ctrl+")) {
    k.code = static_cast<unsigned char>(name[5]);
    k.mod = term::ModCtrl;
  } else if (!name.empty()) {
    k.text = std::string(name);
    k.code = term::DecodeOneUTF8(name).first;
  }
  return k;
}

std::vector<paneRect> panes(const geometry& g) {
  std::vector<paneRect> out;
  int x = 0;
  auto add = [&](paneKind kind, int w, int cw, int lead) {
    out.push_back({kind, x, w, lead, cw});
    x += w + 1;
  };
  if (g.multi) {
    if (g.homeWide && g.treeW > 0) add(paneKind::tree, g.treeCell, g.treeW, 0);
    if (g.listW > 0) add(paneKind::list, g.listCell, g.listW, 0);
    if (g.readerW > 0) add(paneKind::reader, g.readerCell, g.readerW, 2);
    if (g.railW > 0) add(paneKind::rail, g.railCell, g.railW, 2);
  } else {
    if (g.listW > 0) add(paneKind::list, g.listW, g.listW, 0);
    if (g.readerW > 0) add(paneKind::reader, g.readerW, g.readerW, 0);
  }
  return out;
}

std::optional<paneHit> paneAt(const geometry& g, int x) {
  for (const paneRect& p : panes(g)) {
    if (x >= p.x && x < p.x + p.w) return paneHit{p, std::max(0, x - p.x - p.lead)};
  }
  return std::nullopt;
}

int bodyTop(const geometry& g, bool bannerShown) {
  return g.bandRows + (bannerShown ? 1 : 0) + g.mastRows + g.stripRows + 1;
}

}  // namespace nuvrel::tui
