/*
 * Carries links from raw post text to the screen. wrapLinked finds them in the unwrapped text and
 * cuts them into byte ranges per row, linkSegs turns those into styled pieces and cell ranges, and
 * hitAt looks a click up among the zones kept from the last drawing. Bytes and cells are separate
 * measures here, and only linkSegs converts between them.
 */
#include "tui/reading/links.hpp"

#include <algorithm>

#include "links/links.hpp"
#include "tui/core/model.hpp"
#include "tui/draw/fit.hpp"
#include "tui/draw/theme.hpp"
#include "tui/reading/reader.hpp"

namespace nuvrel::tui {

namespace {

constexpr std::string_view photosLabel = "Photos: ";

// The wrapper counts a tab as four blanks and writes it so; offsets are taken in the same form.
std::string tabsExpanded(std::string_view text) {
  std::string t;
  t.reserve(text.size());
  for (char c : text) {
    if (c == '\t') {
      t += "    ";
    } else {
      t += c;
    }
  }
  return t;
}

}  // namespace

// The results view the caller's text, which must outlive them. A final line feed yields a last
// empty line: "a\n" gives "a" and "".
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (;;) {
    size_t nl = text.find('\n', start);
    out.push_back(text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
    if (nl == std::string_view::npos) return out;
    start = nl + 1;
  }
}

const Theme& paneTheme(const Model& m) {
  // Static, so the returned reference stays valid after the call.
  static const Theme fallback = monoTheme();
  return m.d.Theme ? *m.d.Theme : fallback;
}

bool mayHaveLink(std::string_view text) { return text.find("://") != std::string_view::npos; }

wrappedLinks wrapLinked(std::string_view text, int w) {
  const std::string wrapped = Wrap(text, w);
  wrappedLinks out;
  for (std::string_view r : splitLines(wrapped)) out.rows.emplace_back(r);
  if (!mayHaveLink(text)) return out;
  const std::string t = tabsExpanded(text);
  const std::vector<links::Span> found = links::Find(t);
  if (found.empty()) return out;
  out.pieces.resize(out.rows.size());
  // Each search starts where the previous row ended, so a row whose words occur twice in the text
  // is matched to its own place and not to the earlier one.
  size_t p = 0;
  for (size_t r = 0; r < out.rows.size(); ++r) {
    const std::string& row = out.rows[r];
    if (row.empty()) continue;
    const size_t d = t.find(row, p);
    if (d == std::string::npos) break;  // the wrapper changed this row: later rows stay plain
    const size_t e = d + row.size();
    p = e;
    for (const auto& s : found) {
      // Overlap of link and row, then made relative to the row: a link at 4 to 20 on a row
      // covering 10 to 18 gives the piece 0 to 8. A link broken over two rows gets a piece on
      // each, both with the full address.
      const size_t a = std::max(s.Start, d), b = std::min(s.End, e);
      if (a < b) out.pieces[r].push_back({static_cast<int>(a - d), static_cast<int>(b - d), s.URL});
    }
  }
  return out;
}

bool hyperlinkable(std::string_view url) {
  std::optional<links::Info> info = links::Inspect(url);
  return info && info->Hyperlinkable();
}

std::pair<std::vector<seg>, linkHits> linkSegs(std::string_view text, const std::vector<linkPiece>& pieces, int x0,
                                               const term::Style& plainSt, const term::Style& linkSt) {
  std::pair<std::vector<seg>, linkHits> out;
  auto& [segs, hits] = out;
  if (pieces.empty()) {
    segs.push_back(styled(std::string(text), plainSt));
    return out;
  }
  const int n = static_cast<int>(text.size());
  // End of the text already emitted. Clamping each piece to start no earlier keeps overlapping
  // pieces from drawing the same bytes twice.
  int q = 0;
  for (const auto& pc : pieces) {
    // Pieces come from wrapLinked; clamping keeps a stray one inside the row.
    const int a = std::clamp(pc.a, q, n), b = std::clamp(pc.b, a, n);
    if (a == b) continue;
    if (q < a) segs.push_back(styled(std::string(text.substr(q, a - q)), plainSt));
    seg s = linkStyled(std::string(text.substr(a, b - a)), linkSt);
    // A link that fails this test is still drawn and clickable; it only lacks the terminal's own
    // hyperlink.
    if (hyperlinkable(pc.url)) s.link = pc.url;
    segs.push_back(std::move(s));
    // Measured in cells: with x0 = 2 and "é " before the link, a is 3 bytes but 2 cells, so the
    // zone starts at 4.
    const int from = x0 + widthOf(text.substr(0, a));
    hits.push_back({from, from + widthOf(text.substr(a, b - a)), pc.url, ""});
    q = b;
  }
  if (q < n) segs.push_back(styled(std::string(text.substr(q)), plainSt));
  return out;
}

std::pair<lines, std::vector<linkHits>> photoLines(const Theme& th, const std::vector<std::string>& photos, int w) {
  std::pair<lines, std::vector<linkHits>> out;
  if (photos.empty() || w < 1) return out;
  const int labelW = widthOf(photosLabel);
  std::vector<seg> cur{styled(std::string(photosLabel), th.Accent)};
  linkHits zones;
  int x = labelW;
  // Closes a line together with its zones, keeping both result lists the same length. The clear
  // after the move puts zones back in a known empty state.
  auto finish = [&] {
    out.first.push_back(row(w, false, cur, {}, th.Selected));
    out.second.push_back(std::move(zones));
    cur.clear();
    zones.clear();
  };
  for (size_t i = 0; i < photos.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    const std::string item = "photo " + n;
    std::string sep = i == 0 ? "" : " · ";
    const int itemW = widthOf(item);
    // At w = 20 the label and "photo 1" reach column 15, and 15 + 3 + 7 passes 20, so photo 2
    // starts a new line under the first. The x > labelW test keeps an item too wide for any line
    // from leaving empty ones behind.
    if (x + widthOf(sep) + itemW > w && x > labelW) {
      finish();
      cur.push_back(plain(blank(labelW)));
      x = labelW;
      sep.clear();
    }
    if (!sep.empty()) {
      cur.push_back(styled(sep, th.Dim));
      x += widthOf(sep);
    }
    cur.push_back(linkStyled(item, th.Link));
    zones.push_back({x, x + itemW, photos[i], "Photo " + n + " of this listing"});
    x += itemW;
  }
  finish();
  return out;
}

std::optional<linkHit> readerState::hitAt(int line, int x) const {
  auto it = last->hits.find(line);
  if (it == last->hits.end()) return std::nullopt;
  for (const auto& h : it->second) {
    if (h.x0 <= x && x < h.x1) return h;
  }
  return std::nullopt;
}

}  // namespace nuvrel::tui
