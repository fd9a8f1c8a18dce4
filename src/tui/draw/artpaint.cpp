#include "tui/draw/artpaint.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "term/utf8.hpp"

namespace nuvrel::tui {
namespace {

bool isShade(char32_t c) { return c >= U'\u2591' && c <= U'\u2593'; }

// Collects neighbouring characters that share a key into one styled run.
template <class Key>
class runs {
 public:
  void add(std::string_view ch, const Key& key, const term::Style& st) {
    if (!text_.empty() && key_ != key) flush();
    if (text_.empty()) key_ = key, style_ = st;
    text_ += ch;
  }
  void plain(std::string_view ch) {
    flush();
    out_ += ch;
  }
  std::string done() {
    flush();
    return std::move(out_);
  }

 private:
  void flush() {
    if (text_.empty()) return;
    out_ += style_.Render(text_);
    text_.clear();
  }
  std::string out_, text_;
  Key key_{};
  term::Style style_;
};

size_t runeCount(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++n) i += std::max<size_t>(term::DecodeOneUTF8(s.substr(i)).second, 1);
  return n;
}

}  // namespace

RGB shineMix(RGB base, RGB highlight, double position, double time, double width) {
  return art::Mix(base, highlight, 0.8 * art::Shine(position, time, width));
}

uint32_t fgKey(RGB colour, const Theme& th) {
  if (th.Snapped()) return static_cast<uint32_t>(snapIndex(colour)) | (1u << 24);
  return (uint32_t{colour.R} << 16) | (uint32_t{colour.G} << 8) | colour.B;
}

void appendArtRun(std::string& out, RGB colour, std::string_view text, const Theme& th) {
  // A frame of the header animation opens hundreds of runs in a few dozen colours: each colour's
  // opening is formatted once.
  if (text.empty()) return;
  thread_local std::unordered_map<uint64_t, std::string> openings;
  const term::Profile p = term::DefaultProfile();
  const uint64_t key = (uint64_t{fgKey(colour, th)} << 8) | static_cast<uint8_t>(p);
  auto it = openings.find(key);
  if (it == openings.end()) {
    if (openings.size() >= 8192) openings.clear();
    it = openings.emplace(key, term::Style().Foreground(th.Fg(colour)).Prefix(p)).first;
  }
  if (it->second.empty() || text.find('\n') != std::string_view::npos) {
    out += term::Style().Foreground(th.Fg(colour)).Render(text);
    return;
  }
  out += it->second;
  out += text;
  out += "\x1b[m";
}

std::string paintArtRun(RGB colour, std::string_view text, const Theme& th) {
  std::string out;
  appendArtRun(out, colour, text, th);
  return out;
}

// Keys of the two styles of a theme without colour, beyond every key fgKey gives.
constexpr uint32_t kDimKey = 1u << 25, kBoldKey = 2u << 25;

std::vector<std::string> paintArt(const std::vector<std::string>& rows, const Palette& gradient, bool shineOn,
                                  double phase, double shineTime, double lift, const Theme& th) {
  std::vector<std::string> out;
  out.reserve(rows.size());
  const int height = static_cast<int>(rows.size());
  const bool coloured = th.Colored();
  for (int i = 0; i < height; ++i) {
    std::string_view row = rows[static_cast<size_t>(i)];
    const int n = static_cast<int>(runeCount(row));
    runs<uint32_t> r;
    // Coloured, a run's opening comes from appendArtRun's table: the wordmark is painted on every
    // frame of the band.
    std::string painted, run;
    RGB runColour;
    uint32_t runKey = 0;
    auto flush = [&] {
      appendArtRun(painted, runColour, run, th);
      run.clear();
    };
    for (size_t at = 0, j = 0; at < row.size(); ++j) {
      auto [cp, len] = term::DecodeOneUTF8(row.substr(at));
      std::string_view ch = row.substr(at, std::max<size_t>(len, 1));
      at += ch.size();
      if (!coloured) {
        if (cp == U' ') {
          r.plain(ch);
        } else {
          r.add(ch, isShade(cp) ? kDimKey : kBoldKey, isShade(cp) ? th.Dim : th.Primary);
        }
        continue;
      }
      if (cp == U' ') {
        flush();
        painted += ch;
        continue;
      }
      double pos = art::Diagonal(static_cast<int>(j), i, n, height);
      RGB c = art::At(gradient, art::Cycle(0.9 * pos + phase));
      if (shineOn) c = shineMix(c, shineColour, pos, shineTime, shineWidth);
      if (lift > 0) c = art::Mix(c, art::White, lift);
      if (isShade(cp)) c = art::Scale(c, 0.42);
      c = art::Quantize(c, 16);
      const uint32_t key = fgKey(c, th);
      if (!run.empty() && key != runKey) flush();
      if (run.empty()) runColour = c, runKey = key;
      run += ch;
    }
    if (coloured) {
      flush();
      out.push_back(std::move(painted));
    } else {
      out.push_back(r.done());
    }
  }
  return out;
}

BandStyles gradientBands(const Palette& gradient, double phase, double lift, const Theme& th) {
  if (!th.Colored()) return {th.Dim, th.Dim, th.Dim, th.Text};
  constexpr double offsets[] = {0, 0.2, 0.55, 0.9};
  constexpr double levels[] = {0.18, 0.4, 0.65, 0.9};
  BandStyles bands;
  for (size_t k = 0; k < bands.size(); ++k) {
    RGB c = art::At(gradient, art::Cycle(phase + offsets[k]));
    c = art::Quantize(art::Scale(c, levels[k] * lift), 16);
    bands[k] = term::Style().Foreground(th.Fg(c));
  }
  return bands;
}

std::string bandSpan(std::span<const double> values, fx::Ramp ramp, int first, int end, const BandStyles& bands) {
  auto band = [](double v) { return v >= 0.85 ? 3 : v >= 0.65 ? 2 : v >= 0.35 ? 1 : 0; };  // NaN: band 0
  const auto stop = std::min<int64_t>(end, static_cast<int64_t>(values.size()));
  runs<int> r;
  for (int64_t x = std::max(first, 0); x < stop; ++x) {
    double v = values[static_cast<size_t>(x)];
    int b = band(v);
    r.add(fx::Glyph(ramp, v), b, bands[static_cast<size_t>(b)]);
  }
  return r.done();
}

}  // namespace nuvrel::tui
