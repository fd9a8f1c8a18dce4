#include "tui/draw/artpaint.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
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

}  // namespace

RGB shineMix(RGB base, RGB highlight, double position, double time, double width) {
  // Beyond 1.76 widths the highlight moves no channel half a step (0.8 e^-6.19 255 < 0.42): the
  // wordmark's cells far from it take their colour without the exponential.
  if (art::ShineDistance(position, time, width) > 1.76) return base;
  return art::Mix(base, highlight, 0.8 * art::Shine(position, time, width));
}

uint32_t fgKey(RGB colour, const Theme& th) {
  if (th.Snapped()) return static_cast<uint32_t>(snapIndex(colour)) | (1u << 24);
  return (uint32_t{colour.R} << 16) | (uint32_t{colour.G} << 8) | colour.B;
}

namespace {

// The openings of colours on the grid Quantize(c, 16) leaves (17 steps a channel), by profile and
// whether the theme snaps: filled as they are first asked for, never moved, so a view stays good.
class gridOpenings {
 public:
  // Nothing for a colour off the grid.
  std::optional<std::string_view> find(RGB c, const Theme& th, term::Profile p) {
    const int r = step(c.R), g = step(c.G), b = step(c.B);
    if (r < 0 || g < 0 || b < 0) return std::nullopt;
    auto& table = tables_[static_cast<size_t>(p) * 2 + (th.Snapped() ? 1 : 0)];
    if (table.empty()) table.resize(kSteps * kSteps * kSteps);
    slot& s = table[static_cast<size_t>((r * kSteps + g) * kSteps + b)];
    if (!s.made) {
      const std::string made = term::Style().Foreground(th.Fg(c)).Prefix(p);
      if (made.size() > s.text.size()) return std::nullopt;
      std::copy(made.begin(), made.end(), s.text.begin());
      s.len = static_cast<uint8_t>(made.size());
      s.made = true;
    }
    return std::string_view(s.text.data(), s.len);
  }

 private:
  static constexpr int kSteps = 17;
  static int step(uint8_t v) { return v == 255 ? 16 : v % 16 == 0 ? v / 16 : -1; }
  struct slot {
    std::array<char, 22> text{};
    uint8_t len = 0;
    bool made = false;
  };
  std::array<std::vector<slot>, 8> tables_;
};

// The decimal digits of 0..255.
struct decimal {
  std::array<char, 3> digits{};
  uint8_t len = 0;
};
constexpr std::array<decimal, 256> kDecimals = [] {
  std::array<decimal, 256> out{};
  for (int v = 0; v < 256; ++v) {
    decimal& d = out[static_cast<size_t>(v)];
    if (v >= 100) d.digits[d.len++] = static_cast<char>('0' + v / 100);
    if (v >= 10) d.digits[d.len++] = static_cast<char>('0' + v / 10 % 10);
    d.digits[d.len++] = static_cast<char>('0' + v % 10);
  }
  return out;
}();

// colour's opening in 24-bit colour, as term::Style writes it, into text.
std::string_view trueColourOpening(RGB colour, std::array<char, 24>& text) {
  constexpr std::string_view lead = "\x1b[38;2;";
  std::copy(lead.begin(), lead.end(), text.begin());
  size_t n = lead.size();
  const std::array<uint8_t, 3> channels{colour.R, colour.G, colour.B};
  for (size_t k = 0; k < channels.size(); ++k) {
    // Three digits copied whole, a fixed-size copy: the next byte goes over what the number leaves.
    const decimal& d = kDecimals[channels[k]];
    std::copy(d.digits.begin(), d.digits.end(), text.begin() + static_cast<std::ptrdiff_t>(n));
    n += d.len;
    text[n++] = k + 1 < channels.size() ? ';' : 'm';
  }
  return {text.data(), n};
}

}  // namespace

std::string_view artOpening(RGB colour, const Theme& th) {
  // A frame of the header animation opens hundreds of runs in a few dozen colours: in 24-bit colour
  // an opening is a few digits copied, else each colour's is formatted once.
  const term::Profile p = term::DefaultProfile();
  if (p == term::Profile::TrueColor && !th.Snapped()) {
    thread_local std::array<char, 24> text;
    return trueColourOpening(colour, text);
  }
  thread_local gridOpenings grid;
  if (auto o = grid.find(colour, th, p)) return *o;
  thread_local std::unordered_map<uint64_t, std::string> openings;
  const uint64_t key = (uint64_t{fgKey(colour, th)} << 8) | static_cast<uint8_t>(p);
  auto it = openings.find(key);
  if (it == openings.end()) {
    if (openings.size() >= 8192) openings.clear();
    it = openings.emplace(key, term::Style().Foreground(th.Fg(colour)).Prefix(p)).first;
  }
  return it->second;
}

void appendArtRun(std::string& out, RGB colour, std::string_view text, const Theme& th) {
  if (text.empty()) return;
  const std::string_view opening = artOpening(colour, th);
  if (opening.empty() || text.find('\n') != std::string_view::npos) {
    out += term::Style().Foreground(th.Fg(colour)).Render(text);
    return;
  }
  out += opening;
  out += text;
  out += artRunEnd;
}

std::string paintArtRun(RGB colour, std::string_view text, const Theme& th) {
  std::string out;
  appendArtRun(out, colour, text, th);
  return out;
}

// Keys of the two styles of a theme without colour, beyond every key fgKey gives.
constexpr uint32_t kDimKey = 1u << 25, kBoldKey = 2u << 25;

namespace {

// One frame's colours of painted art by a cell's step along the diagonal (x + 3y, which is all its
// place depends on for rows of one width) and whether it is a shade: a block's diagonals are fewer
// than its cells.
class diagonalColours {
 public:
  struct entry {
    RGB colour;
    uint32_t key = 0;
    bool made = false;
  };
  void reset(int n) {
    n_ = n;
    made_.assign(made_.size(), {});
  }
  int width() const { return n_; }
  entry& at(int d, bool shade) {
    const auto k = static_cast<size_t>(d) * 2 + (shade ? 1 : 0);
    if (k >= made_.size()) made_.resize(k + 1);
    return made_[k];
  }

 private:
  int n_ = -1;
  std::vector<entry> made_;
};

// A row's characters, decoded once: painted art is the same rows on every frame.
class decodedRows {
 public:
  struct cell {
    uint32_t at = 0;
    uint8_t len = 0;
    bool blank = false, shade = false;
  };
  const std::vector<cell>& row(size_t i, std::string_view text) {
    if (i >= rows_.size()) rows_.resize(i + 1);
    auto& [kept, cells] = rows_[i];
    if (kept != text) {
      kept = text;
      cells.clear();
      for (size_t at = 0; at < text.size();) {
        auto [cp, len] = term::DecodeOneUTF8(text.substr(at));
        const size_t n = std::min(std::max<size_t>(len, 1), text.size() - at);
        cells.push_back({static_cast<uint32_t>(at), static_cast<uint8_t>(n), cp == U' ', isShade(cp)});
        at += n;
      }
    }
    return cells;
  }

 private:
  std::vector<std::pair<std::string, std::vector<cell>>> rows_;
};

void paintColouredRow(std::string& painted, std::string_view row, const std::vector<decodedRows::cell>& cells, int i,
                      int height, const Palette& gradient, bool shineOn, double phase, double shineTime, double lift,
                      const Theme& th, diagonalColours& colours) {
  // A run's opening comes from the table of openings: the wordmark is painted on every frame of the
  // band.
  const int n = static_cast<int>(cells.size());
  paintWriter to(painted);
  std::string_view opening;
  uint32_t runKey = 0;
  bool open = false;
  auto close = [&] {
    if (open && !opening.empty()) to.put(artRunEnd);
    open = false;
  };
  for (int j = 0; j < n; ++j) {
    const decodedRows::cell& ce = cells[static_cast<size_t>(j)];
    std::string_view ch = row.substr(ce.at, ce.len);
    if (ce.blank) {
      close();
      to.put(ch);
      continue;
    }
    diagonalColours::entry& e = colours.at(j + 3 * i, ce.shade);
    if (!e.made) {
      double pos = art::Diagonal(j, i, n, height);
      RGB c = art::At(gradient, art::Cycle(0.9 * pos + phase));
      if (shineOn) c = shineMix(c, shineColour, pos, shineTime, shineWidth);
      if (lift > 0) c = art::Mix(c, art::White, lift);
      if (ce.shade) c = art::Scale(c, 0.42);
      c = art::Quantize(c, 16);
      e = {c, fgKey(c, th), true};
    }
    if (!open || e.key != runKey) {
      close();
      opening = artOpening(e.colour, th);
      to.put(opening);
      runKey = e.key;
      open = true;
    }
    to.put(ch);
  }
  close();
}

}  // namespace

void paintArt(std::vector<std::string>& out, const std::vector<std::string>& rows, const Palette& gradient,
              bool shineOn, double phase, double shineTime, double lift, const Theme& th) {
  const int height = static_cast<int>(rows.size());
  out.resize(rows.size());
  const bool coloured = th.Colored();
  thread_local diagonalColours colours;
  thread_local decodedRows decoded;
  colours.reset(-1);
  for (int i = 0; i < height; ++i) {
    std::string_view row = rows[static_cast<size_t>(i)];
    std::string& painted = out[static_cast<size_t>(i)];
    painted.clear();
    if (coloured) {
      const auto& cells = decoded.row(static_cast<size_t>(i), row);
      if (static_cast<int>(cells.size()) != colours.width()) colours.reset(static_cast<int>(cells.size()));
      paintColouredRow(painted, row, cells, i, height, gradient, shineOn, phase, shineTime, lift, th, colours);
      continue;
    }
    runs<uint32_t> r;
    for (size_t at = 0; at < row.size();) {
      auto [cp, len] = term::DecodeOneUTF8(row.substr(at));
      std::string_view ch = row.substr(at, std::max<size_t>(len, 1));
      at += ch.size();
      if (cp == U' ') {
        r.plain(ch);
      } else {
        r.add(ch, isShade(cp) ? kDimKey : kBoldKey, isShade(cp) ? th.Dim : th.Primary);
      }
    }
    painted = r.done();
  }
}

std::vector<std::string> paintArt(const std::vector<std::string>& rows, const Palette& gradient, bool shineOn,
                                  double phase, double shineTime, double lift, const Theme& th) {
  std::vector<std::string> out;
  paintArt(out, rows, gradient, shineOn, phase, shineTime, lift, th);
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
