// Sizing a list's columns once for the list, and drawing a row in the widths.
#include "tui/draw/columns.hpp"

#include <algorithm>

#include "tui/draw/fit.hpp"

namespace nuvrel::tui {

void colMeasure::take(std::vector<colCell> cells) {
  for (size_t k = 0; k < cells.size() && k < widest_.size(); ++k) {
    colCell& c = cells[k];
    if (c.pieces) {
      widest_[k] = std::max(widest_[k], segsWidth(c.pieces(colUnbounded)));
      pieces_[k].push_back(std::move(c.pieces));
    } else if (!c.text.empty()) {
      widest_[k] = std::max(widest_[k], widthOf(c.text));
      texts_[k].push_back(std::move(c.text));
    }
  }
}

void colMeasure::take(size_t col, int cells) {
  widest_[col] = std::max(widest_[col], cells);
  opaque_[col] = true;
}

namespace {

// The cells pieces fill when the kit sets them in w cells, the padding left out.
int laidCells(const std::vector<seg>& ps, int w) {
  if (const int have = segsWidth(ps); have <= w) return have;
  std::string shown = layoutSegs(ps, w).plain;
  while (!shown.empty() && shown.back() == ' ') shown.pop_back();
  return widthOf(shown);
}

}  // namespace

int colMeasure::drawn(size_t col, int w) const {
  if (opaque_[col]) return w;
  int most = 0;
  for (const std::string& t : texts_[col]) most = std::max(most, widthOf(readableTrim(t, w)));
  for (const auto& p : pieces_[col]) most = std::max(most, laidCells(p(w), w));
  return most;
}

namespace {

bool shows(const colSpec& c, int w) { return c.flex || w > 0; }

// The cells the columns take besides the flexible one, their gaps included.
int taken(const std::vector<colSpec>& cols, const std::vector<int>& ws) {
  int used = 0;
  bool first = true;
  for (size_t k = 0; k < cols.size(); ++k) {
    if (!shows(cols[k], ws[k])) continue;
    used += (first ? 0 : cols[k].gap) + (cols[k].flex ? 0 : ws[k]);
    first = false;
  }
  return used;
}

}  // namespace

colWidths sizeCols(const std::vector<colSpec>& cols, const colMeasure& rows, int w) {
  const size_t n = cols.size();
  std::vector<int> ws(n, 0);
  size_t flex = n;
  for (size_t k = 0; k < n; ++k) {
    if (cols[k].flex) {
      flex = k;
    } else {
      ws[k] = std::clamp(rows.widest(k), 0, std::max(cols[k].most, 0));
    }
  }
  if (flex == n) return {std::move(ws)};
  auto room = [&] { return w - taken(cols, ws); };
  const colSpec& f = cols[flex];
  int maxRank = 0;
  for (const colSpec& c : cols) maxRank = std::max(maxRank, c.yields);
  for (int rank = 1; rank <= maxRank; ++rank) {
    for (size_t k = 0; k < n && room() < f.least; ++k) {
      if (k == flex || cols[k].yields != rank) continue;
      const int floor = std::max(cols[k].least, 1);
      if (ws[k] > floor) ws[k] -= std::min(ws[k] - floor, f.least - room());
    }
  }
  // Still short of half its least, they give way whole.
  for (int rank = 1; rank <= maxRank; ++rank) {
    for (size_t k = 0; k < n && room() < f.least / 2; ++k) {
      if (k != flex && cols[k].yields == rank) ws[k] = 0;
    }
  }
  // Room the flexible column does not need, to the texts the bounds cut: in order, up to their widest.
  auto spare = [&] { return room() - rows.widest(flex); };
  auto uncut = [&] {
    for (size_t k = 0; k < n && spare() > 0; ++k) {
      if (k != flex && ws[k] > 0 && rows.widest(k) > ws[k]) ws[k] += std::min(spare(), rows.widest(k) - ws[k]);
    }
  };
  uncut();
  // A column its cut cells leave partly blank on every row needs only what they fill; the room freed
  // may make another whole.
  for (size_t k = 0; k < n; ++k) {
    if (k != flex && ws[k] > 0 && rows.widest(k) > ws[k]) ws[k] = rows.drawn(k, ws[k]);
  }
  uncut();
  // So does the flexible column, cut readably: what its texts leave blank goes to cut columns that then
  // draw more.
  if (spare() < 0) {
    int slack = room() - rows.drawn(flex, room());
    for (size_t k = 0; k < n && slack > 0; ++k) {
      if (k == flex || ws[k] == 0 || rows.widest(k) <= ws[k]) continue;
      const int more = rows.drawn(k, ws[k] + slack) - ws[k];
      if (more <= 0) continue;
      ws[k] += more;
      slack -= more;
    }
  }
  for (size_t k = 0; k < n && spare() > 0; ++k) {
    if (k != flex && ws[k] > 0 && ws[k] < cols[k].least) ws[k] += std::min(spare(), cols[k].least - ws[k]);
  }
  ws[flex] = std::max(room(), 0);
  return {std::move(ws)};
}

namespace {

std::vector<seg> cellSegs(const colSpec& c, int w, const colCell& cell, const Theme& th) {
  if (!cell.pieces) {
    const std::string cut = readableTrim(cell.text, w);
    std::string text = c.align == colAlign::right ? padLeft(cut, w) : padRight(cut, w);
    return {c.role != nullptr ? styled(std::move(text), th.*c.role) : plain(std::move(text))};
  }
  std::vector<seg> ps = cell.pieces(w);
  const int have = segsWidth(ps);
  if (have > w) return {whole(layoutSegs(ps, w).styled)};
  if (have < w && c.align == colAlign::right) ps.insert(ps.begin(), plain(blank(w - have)));
  if (have < w && c.align == colAlign::left) ps.push_back(plain(blank(w - have)));
  return ps;
}

}  // namespace

std::vector<seg> colSegs(const std::vector<colSpec>& cols, const colWidths& ws, const std::vector<colCell>& cells,
                         const Theme& th) {
  std::vector<seg> out;
  bool first = true;
  for (size_t k = 0; k < cols.size(); ++k) {
    if (!shows(cols[k], ws.w[k])) continue;
    if (!first && cols[k].gap > 0) out.push_back(plain(blank(cols[k].gap)));
    first = false;
    if (ws.w[k] <= 0) continue;
    for (seg& s : cellSegs(cols[k], ws.w[k], k < cells.size() ? cells[k] : colCell{}, th)) out.push_back(std::move(s));
  }
  return out;
}

}  // namespace nuvrel::tui
