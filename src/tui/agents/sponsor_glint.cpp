// The glint that runs over a sponsored zone's name now and then, while the band animates.
#include <string_view>

#include "art/color.hpp"
#include "tui/agents/state.hpp"
#include "tui/core/anim.hpp"
#include "tui/core/model.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/artpaint.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/theme.hpp"

namespace nuvrel::tui {

namespace {

constexpr int64_t glintPeriod = 32;  // frames of 125 ms: every 4 s
constexpr int64_t glintFrames = 12;  // lit for 1.5 s of them
constexpr double glintWidth = 0.1;
constexpr double glintCutoff = 0.02;
// Below this contrast with white the text colour is too pale for a white highlight to show.
constexpr double paleText = 1.6;
constexpr double readable = 3;

// The name's code points, each as its bytes.
std::vector<std::string_view> pointBytes(std::string_view s) {
  // The pieces are views into the caller's string, which must outlive them.
  std::vector<std::string_view> out;
  size_t from = 0;
  // Runs one step past the last byte so that the final piece is added too. Bytes of the form
  // 10xxxxxx continue a code point: "é!" in UTF-8 has three bytes and gives pieces of two and one.
  for (size_t i = 1; i <= s.size(); ++i) {
    if (i == s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      out.push_back(s.substr(from, i - from));
      from = i;
    }
  }
  return out;
}

}  // namespace

std::optional<double> sponsorGlintPos(const drawCtx& dc) {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  if (bandMode(m) != "on" || !th.Colored() || th.Snapped()) return std::nullopt;
  if (m.geo.bandRows <= 0 && m.geo.mastRows <= 0) return std::nullopt;
  if (!animActive(m)) return std::nullopt;
  // The second modulo keeps a negative frame in range: -1 becomes 31. Frames 0 to 11 are lit, so
  // frame 6 gives 0.5, and 12 to 31 give none.
  const int64_t f = ((dc.clockFrame() % glintPeriod) + glintPeriod) % glintPeriod;
  if (f >= glintFrames) return std::nullopt;
  return static_cast<double>(f) / static_cast<double>(glintFrames);
}

std::vector<seg> sponsorNameSegs(const drawCtx& dc, const std::string& name, const term::Style& st) {
  const Model& m = dc.m;
  std::vector<seg> plainName{styled(name, st)};
  const std::optional<double> pos = sponsorGlintPos(dc);
  // The glint is mixed from red, green and blue values, so a style with another kind of colour
  // keeps the plain name.
  if (!pos || st.fg().kind() != term::Color::Kind::RGB) return plainName;
  const std::vector<std::string_view> cps = pointBytes(name);
  if (cps.empty()) return plainName;
  const Theme& th = modelTheme(m);
  const RGB base{st.fg().r(), st.fg().g(), st.fg().b()};
  const RGB ground = th.Background().value_or(art::Black);
  const bool fromGradient = Contrast(base, art::White) < paleText;
  const Palette grad = fromGradient ? th.Gradient() : Palette{};
  const double n = static_cast<double>(cps.size());

  std::vector<seg> out;
  std::string lastKey;
  bool lit = false;
  for (size_t k = 0; k < cps.size(); ++k) {
    // Takes the middle of each letter and spreads the name over 0.25 to 0.75: four letters stand
    // at 0.3125, 0.4375, 0.5625 and 0.6875.
    const double t = 0.25 + 0.5 * (static_cast<double>(k) + 0.5) / n;
    std::string key;
    term::Style cell = st;
    if (0.8 * art::Shine(t, *pos, glintWidth) >= glintCutoff) {
      const RGB high = fromGradient ? art::At(grad, art::Cycle(0.9 * t + 0.1)) : art::White;
      const RGB mixed = art::Quantize(shineMix(base, high, t, *pos, glintWidth), 16);
      // A mix that would stand out too little from the background is dropped, and the letter keeps
      // its own style.
      if (Contrast(mixed, ground) >= readable) {
        key = th.FgKey(mixed);
        cell = term::Style(st).Foreground(th.Fg(mixed));
        lit = true;
      }
    }
    // Neighbours with the same key share one segment; an empty key marks a letter in its ordinary
    // style.
    if (k > 0 && key == lastKey) {
      out.back().s += cps[k];
    } else {
      out.push_back(styled(std::string(cps[k]), cell));
    }
    lastKey = std::move(key);
  }
  // If no letter changed, the name goes back as the single segment.
  return lit ? out : plainName;
}

}  // namespace nuvrel::tui
