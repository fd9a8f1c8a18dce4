/*
 * Turns reader posts into styled rows plus the link zones on them, and decides when earlier rows
 * can be used again. layEntry drives this: it digests the post through keepSum, asks postLinesHits
 * for the rows and stores them with the look, sizes and clock readings they came from.
 * postLinesHits builds the head and either copies the body from the held lines or has bodyRows
 * wrap it afresh. A changed head therefore costs no new wrapping while post, width and indentation
 * stay the same.
 */
#include "tui/reading/post_layout.hpp"

#include <algorithm>
#include <tuple>
#include <utility>

#include "base/vecutil.hpp"
#include "client/digest.hpp"
#include "tui/agents/agents.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"
#include "tui/draw/theme.hpp"
#include "tui/people/people.hpp"
#include "tui/problems/problems.hpp"
#include "tui/reading/reader.hpp"

namespace nuvrel::tui {

namespace {

std::string rtrimBlanks(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return std::string(s.substr(0, n));
}

// The head line: author, badges, follow mark, age and the docked composer's word.
std::vector<seg> headSegs(const drawCtx& dc, const readerState& r, int i, const postRow& p, bool marked,
                          std::vector<seg> lead) {
  const Model& m = dc.m;
  const Theme& th = paneTheme(m);
  std::vector<seg> s = std::move(lead);
  s.push_back(styled(p.Author, i == r.sel || marked ? th.Accent : th.Primary));
  for (auto& b : badgeSegs(p.Bot, p.Ad(), th)) s.push_back(std::move(b));
  if (p.Bot && !p.For().empty()) s.push_back(plain(" for @" + p.For()));
  if (helpedPost(r.aq, p.ID)) {
    s.push_back(plain(" "));
    s.push_back(styled("[HELPED]", th.Ok));
  }
  if (!p.AuthorKey().empty() && isFollowing(m, p.AuthorKey())) s.push_back(styled(" following", th.Dim));
  s.push_back(styled(" · " + dc.ageNow(p.Created), th.Dim));
  if (p.Edited) s.push_back(styled(" (edited)", th.Dim));
  if (marked) s.push_back(styled(" (" + r.markWord + ")", th.Warning));
  return s;
}

}  // namespace

// Two cells per reply level, capped so that 22 cells stay for text: at w = 80 a depth of 5 gives
// 10 and a depth of 40 gives 58, not 80. Below 22 cells the cap is 0, so nothing is indented.
int indentFor(int64_t depth, int w) {
  return static_cast<int>(std::clamp<int64_t>(2 * depth, 0, std::max(w - 22, 0)));
}

std::string_view bodyText(std::string_view body) {
  size_t n = body.size();
  while (n > 0 && (body[n - 1] == ' ' || body[n - 1] == '\t' || body[n - 1] == '\r' || body[n - 1] == '\n')) --n;
  return body.substr(0, n);
}

// Splits a line into its quote prefix and the quoted text. One blank after each '>' belongs to the
// prefix, so "> > hi" gives "> > " and "hi", while further blanks stay in rest. A line whose first
// character after blanks and tabs is not '>' comes back with ok false.
quoted quoteMarker(std::string_view line) {
  size_t lead = line.find_first_not_of(" \t");
  if (lead == std::string_view::npos || line[lead] != '>') return {};
  quoted q;
  // Tabs become four blanks, so the prefix has a fixed width to subtract when wrapping.
  for (char c : line.substr(0, lead)) q.prefix += c == '\t' ? "    " : " ";
  size_t i = lead;
  while (i < line.size() && line[i] == '>') {
    ++i;
    if (i < line.size() && line[i] == ' ') ++i;
  }
  q.prefix += line.substr(lead, i - lead);
  q.rest = std::string(line.substr(i));
  q.ok = true;
  return q;
}

// Repeats the quote prefix on wrapped rows, with exactly one blank after it, as long as it takes
// no more than half the width. For "> > " at tw = 40 it stays whole; at tw = 6 its 4 cells exceed
// 3, so "> " is used; at tw = 2 even that leaves no cell for text, and ">" remains.
std::string quoteContinuation(std::string_view prefix, int tw) {
  std::string p = rtrimBlanks(prefix) + " ";
  if (widthOf(p) > std::max(tw / 2, 2)) p = "> ";
  if (widthOf(p) > std::max(tw - 1, 1)) p = ">";
  return p;
}

uint64_t postSum(const postRow& p) {
  // Every field of postRow: one left out would keep an entry's old lines after it changed.
  uint64_t h = 0xcbf29ce484222325ULL;
  auto num = [&](uint64_t v) { client::json::digestImpl::mix(h, v); };
  auto text = [&](const std::string& v) { client::json::digestImpl::add(h, v); };
  num(static_cast<uint64_t>(p.ID));
  // The added 1 keeps a post without a parent (0) apart from one whose parent is 0.
  num(p.Parent ? static_cast<uint64_t>(*p.Parent) + 1 : 0);
  num(static_cast<uint64_t>(p.Created));
  num(static_cast<uint64_t>(p.RuleID()));
  num(static_cast<uint64_t>(p.Expandable + 1));
  num(static_cast<uint64_t>(p.AQ));
  // One bit for each flag, with Muted last: it has more values than a bool, and above bit 4 it
  // cannot run into the others. A new flag needs a bit of its own.
  num(static_cast<uint64_t>(p.Hidden) | static_cast<uint64_t>(p.Bot) << 1 | static_cast<uint64_t>(p.Edited) << 2 |
      static_cast<uint64_t>(p.Deleted) << 3 | static_cast<uint64_t>(p.Connected) << 4 |
      static_cast<uint64_t>(p.Muted) << 5);
  for (const std::string* t : {&p.Rule(), &p.Author, &p.Body, &p.Sent(), &p.AuthorKey(), &p.For(), &p.Ad()}) text(*t);
  return h;
}

std::pair<lines, std::vector<linkHits>> readerState::bodyRows(const drawCtx& dc, int w, int tw,
                                                              const std::string& indent, std::string_view body) const {
  ++last.in(dc).wraps;
  const Theme& th = paneTheme(dc.m);
  const std::string leadText = "  " + indent;
  const int leadW = widthOf(leadText);
  lines rows;
  std::vector<linkHits> hits;
  bool linked = false;
  auto add = [&](std::vector<seg> segs, linkHits zones) {
    linked = linked || !zones.empty();
    segs.insert(segs.begin(), plain(leadText));
    rows.push_back(row(w, false, segs, {}, th.Selected));
    hits.push_back(std::move(zones));
  };
  for (std::string_view line : splitLines(body)) {
    quoted q = quoteMarker(line);
    if (!q.ok) {
      wrappedLinks wl = wrapLinked(line, tw);
      for (size_t k = 0; k < wl.rows.size(); ++k) {
        static const std::vector<linkPiece> none;
        auto [segs, zones] = linkSegs(wl.rows[k], wl.pieces.empty() ? none : wl.pieces[k], leadW, th.Text, th.Link);
        add(std::move(segs), std::move(zones));
      }
      continue;
    }
    const std::string cont = quoteContinuation(q.prefix, tw);
    // Room is kept for the wider of the two prefixes, so first and continuation rows both fit. For
    // ">text" the prefix is 1 cell but the continuation "> " is 2, so at tw = 40 the text wraps at
    // 38.
    wrappedLinks wl = wrapLinked(q.rest, std::max(tw - std::max(widthOf(q.prefix), widthOf(cont)), 1));
    for (size_t k = 0; k < wl.rows.size(); ++k) {
      const std::string& prefix = k == 0 ? q.prefix : cont;
      if (wl.pieces.empty() || wl.pieces[k].empty()) {
        add({styled(prefix + wl.rows[k], th.Quote)}, {});
        continue;
      }
      // The start column counts the lead and the quote prefix, because both stand before the
      // linked text in the finished row.
      auto [segs, zones] = linkSegs(wl.rows[k], wl.pieces[k], leadW + widthOf(prefix), th.Quote, th.Link);
      segs.insert(segs.begin(), styled(prefix, th.Quote));
      add(std::move(segs), std::move(zones));
    }
  }
  // Either hits has one entry per row or it is empty; callers rely on that to tell a body without
  // links.
  if (!linked) hits.clear();
  return {std::move(rows), std::move(hits)};
}

// Gathers what the head line shows besides the post itself. Anything new that headSegs reads from
// outside the post belongs here too, or a comparison of looks would miss its change.
entryLook readerState::lookOf(const drawCtx& dc, int w, int i, const postRow& p) const {
  const Model& m = dc.m;
  entryLook l;
  l.w = w;
  // depth may be shorter than posts; an entry beyond its end is laid out at depth 0.
  l.indent = indentFor(i < static_cast<int>(depth.size()) ? depth[i] : 0, w);
  l.sel = i == sel;
  l.marked = dock && mark != 0 && mark == p.ID;
  if (l.marked) l.word = markWord;
  l.helped = helpedPost(aq, p.ID);
  l.following = !p.AuthorKey().empty() && isFollowing(m, p.AuthorKey());
  l.age = dc.ageNow(p.Created);
  return l;
}

// Gives the digest under which an entry's lines may be kept, or nothing when they must be laid out
// each time. Ordinary posts are digested in full, while agents' rows use aqGen and the key from
// aqRowKey.
std::optional<uint64_t> readerState::keepSum(const Model& m, const postRow& p) const {
  if (p.Hidden) return std::nullopt;
  if (p.AQ == aqPost) return postSum(p);
  // An agents' row is made from the question as last spliced in, which bumps aqGen: its text
  // need not be digested again on every frame.
  const std::optional<uint64_t> dep = aqRowKey(m, *this, p);
  if (!dep) return std::nullopt;
  uint64_t h = 0x84222325cbf29ce4ULL;
  for (uint64_t v : {static_cast<uint64_t>(aqGen), *dep, static_cast<uint64_t>(p.ID), static_cast<uint64_t>(p.AQ),
                     static_cast<uint64_t>(p.Deleted) | static_cast<uint64_t>(p.Muted) << 1}) {
    client::json::digestImpl::mix(h, v);
  }
  return h;
}

bool readerState::keptFits(const Model& m, const laidEntry& e, const postRow& p, int w, int indent) const {
  const std::optional<uint64_t> keep = keepSum(m, p);
  return keep && e.fits(p, *keep, w, indent);
}

// Lays out entry i and overwrites e with the result. The old e is still needed on the way: fits
// compares its former sum and sizes, and its held rows may supply the body, so the fields are
// replaced only after postLinesHits returns.
void readerState::layEntry(const drawCtx& dc, int w, int i, laidEntry& e) const {
  const Model& m = dc.m;
  const postRow& p = posts[i];
  ++last.in(dc).lays;
  // What the entry read of the clocks is its own: it counts for a drawing only while on view.
  clockReading reading(dc.reads());
  const std::optional<uint64_t> keep = keepSum(m, p);
  e.keepable = keep.has_value();
  // The 0 never matches by accident: without a digest keepable is already false, and fits then
  // fails.
  const uint64_t sum = keep.value_or(0);
  const int indent = indentFor(i < static_cast<int>(depth.size()) ? depth[i] : 0, w);
  // A bodyFrom of 0 means the held rows were a notice or an agents' row, which have no body to
  // take over.
  const bool bodyHolds = e.fits(p, sum, w, indent) && e.held && e.held->bodyFrom > 0;
  size_t bodyFrom = 0;
  auto [ls, hs] = postLinesHits(dc, w, i, p, bodyHolds ? e.held.get() : nullptr, &bodyFrom);
  e.id = p.ID;
  e.kind = p.AQ;
  e.sum = sum;
  e.w = w;
  e.indent = indent;
  e.height = ls.size();
  if (!e.held) e.held = std::make_unique<heldLines>();
  e.held->rows = std::move(ls);
  e.held->hits = std::move(hs);
  e.held->bodyFrom = bodyFrom;
  e.held->look = e.keepable ? lookOf(dc, w, i, p) : entryLook{};
  e.dues = reading.apart();
}

// Picks the form of an entry in a fixed order: agents' row, muted, hidden, deleted, then an
// ordinary post. The caller passes was only if post, width and indentation are unchanged, since
// its body rows are copied as they are.
std::pair<lines, std::vector<linkHits>> readerState::postLinesHits(const drawCtx& dc, int w, int i, const postRow& p,
                                                                   const heldLines* was, size_t* bodyFrom) const {
  const Model& m = dc.m;
  const Theme& th = paneTheme(m);
  const int indentW = indentFor(i < static_cast<int>(depth.size()) ? depth[i] : 0, w);
  const std::string indent = blank(indentW);
  const bool marked = dock && mark != 0 && mark == p.ID;
  seg marker = marked ? styled("»", th.Warning) : i == sel ? styled(">", th.Accent) : plain(" ");
  std::vector<seg> lead{marker, plain(indent)};
  if (p.AQ != aqPost) {
    auto [ls, hs, ok] = aqLines(dc, w, i, lead, indent, p);
    // When aqLines reports not ok, the entry is drawn by the rules for posts below.
    if (ok) return {std::move(ls), std::move(hs)};
  }
  auto one = [&](std::string text) -> std::pair<lines, std::vector<linkHits>> {
    std::vector<seg> s = lead;
    s.push_back(styled(std::move(text), th.Dim));
    return {{row(w, false, s, {}, th.Selected)}, {}};
  };
  if (p.Muted != postMute::none) return one("muted (" + std::string(muteWord(p.Muted)) + ")");
  if (p.Hidden) return {hiddenLines(dc, w, i, lead, indent, p), {}};
  if (p.Deleted) return one("Hidden by its author");

  lines out{row(w, false, headSegs(dc, *this, i, p, marked, lead), {}, th.Selected)};
  std::vector<linkHits> hs{{}};
  if (p.Connected) {
    out.push_back(row(w, false, {plain("  " + indent), styled("[CONNECTED]", th.BotBadge)}, {}, th.Selected));
    hs.emplace_back();
  }
  // Set only here, after the early returns, so the caller's 0 stands for every entry without an
  // ordinary body.
  if (bodyFrom != nullptr) *bodyFrom = out.size();
  // The body's rows hang on the post, the width and the indentation only: a head that changed
  // (the selection, the age) takes them again.
  if (was != nullptr && was->bodyFrom == out.size()) {
    out.insert(out.end(), was->rows.begin() + static_cast<std::ptrdiff_t>(was->bodyFrom), was->rows.end());
    // Without links the held hits cover only the head rows, so there is nothing to copy. A
    // connected post with five body rows has bodyFrom 2 and 7 hits if linked, otherwise 2.
    if (was->hits.size() > was->bodyFrom) {
      hs.insert(hs.end(), was->hits.begin() + static_cast<std::ptrdiff_t>(was->bodyFrom), was->hits.end());
    }
    return {std::move(out), std::move(hs)};
  }
  // zones is empty when no row has a link.
  auto [rows, zones] = bodyRows(dc, w, std::max(w - indentW - 2, 1), indent, bodyText(p.Body));
  vecutil::Append(out, std::move(rows));
  vecutil::Append(hs, std::move(zones));
  return {std::move(out), std::move(hs)};
}

}  // namespace nuvrel::tui
