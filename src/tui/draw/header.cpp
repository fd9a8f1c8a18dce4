#include "tui/draw/header.hpp"

#include <algorithm>

#include "tui/draw/fit.hpp"

namespace nuvrel::tui {

namespace {

// The order parts are listed in, by kind.
int rank(hdrKind k) {
  switch (k) {
    case hdrKind::home:
      return 0;
    case hdrKind::crumb:
      return 1;
    case hdrKind::radio:
      return 2;
    case hdrKind::replies:
      return 3;
    case hdrKind::notice:
      return 4;
    case hdrKind::mail:
      return 5;
    case hdrKind::handle:
      return 6;
  }
  return 7;
}

// A cut part of the suffix keeps a few letters of its text, or it says nothing.
constexpr int kSuffixCutLeast = 8;

// What follows a board name whose trail has no room beside it: the left group cut at the edge.
constexpr std::string_view kCutTrail = " \u00b7 \u2026";

// The suffix in at most room cells. Its parts, each led by " · ", go from the end; the last one kept
// is shortened readably with "…" (never inside a figure: "10 EUR to 50…", not "1…") rather than
// dropped while that leaves it kSuffixCutLeast cells. The first part, a list's sort, is kept whole or
// not at all.
std::string fitSuffix(std::string_view suffix, int room) {
  static constexpr std::string_view sep = " · ";
  std::string out;
  int used = 0;
  for (size_t at = 0; at < suffix.size();) {
    size_t next = std::min(suffix.find(sep, at + 1), suffix.size());
    std::string_view part = suffix.substr(at, next - at);
    int pw = cw(part);
    if (used + pw > room) {
      if (at > 0 && room - used >= kSuffixCutLeast) {
        std::string cut = readableTrim(part, room - used);
        // A filter's items stand apart by ", ": a cut between two leaves no comma before the "…".
        if (const size_t comma = cut.rfind(",\u2026"); comma != std::string::npos && comma + 4 == cut.size()) {
          cut.erase(comma, 1);
        }
        out += cut;
      }
      break;
    }
    out += part;
    used += pw;
    at = next;
  }
  return out;
}

// Gathers the header's pieces; a clickable piece gets a click number naming its part.
struct builder {
  const headerInput& in;
  const Theme& th;
  std::vector<hdrPart> protos;
  std::vector<std::string> texts;  // the crumbs' labels

  seg piece(std::string text, const term::Style& st, hoverKind hk, int i, std::optional<hdrKind> part) {
    seg s = styled(std::move(text), hoverIs(in.hover, hk, i) ? hoverStyle(th) : st);
    if (part) s.click = clickFor(*part, i);
    return s;
  }

  int clickFor(hdrKind k, int i) {
    protos.push_back({k, i, 0, 0});
    return static_cast<int>(protos.size()) - 1;
  }

  std::vector<seg> status() {
    std::vector<seg> out;
    auto add = [&](std::vector<seg> item) {
      if (item.empty()) return;
      if (!out.empty()) out.push_back(plain(" "));
      out.insert(out.end(), item.begin(), item.end());
    };
    if (!in.liveLabel.empty()) add({styled(in.liveLabel, th.Warning)});
    if (!in.tempHeader.empty()) add({styled(in.tempHeader, th.Warning)});
    if (!in.railShown) {
      if (in.noticeUnseen) add({piece("notice", th.Warning, hoverKind::notice, 0, hdrKind::notice)});
      if (in.mailUnread > 0) {
        add({piece("mail " + std::to_string(in.mailUnread), th.Unread, hoverKind::mail, 0, hdrKind::mail)});
      }
      if (!in.replies.empty()) {
        std::vector<seg> r = in.replies;
        int click = clickFor(hdrKind::replies, 0);
        for (auto& s : r) s.click = click;
        add(std::move(r));
      }
      if (!in.handle.empty()) add({piece(in.handle, th.Dim, hoverKind::handle, 0, hdrKind::handle)});
    }
    return out;
  }

  // The trail keeps at least one crumb's letters in room cells.
  bool trailShows(int room) const { return !fitCrumbs(texts, room).texts.empty(); }

  void trail(std::vector<seg>& left, int room) {
    // The suffix takes only what every crumb leaves, and leaves the trail at least 8 cells.
    std::string suffix = fitSuffix(in.suffix, room - std::max(crumbsRoomLeast(texts), 8));
    fittedCrumbs fc = fitCrumbs(texts, room - cw(suffix));
    if (fc.dropped > 0) left.push_back(styled(std::string(kCrumbLead), th.Chrome));
    for (size_t p = 0; p < fc.texts.size(); ++p) {
      int c = fc.dropped + static_cast<int>(p);
      if (p > 0) left.push_back(styled(std::string(kCrumbSep), th.Chrome));
      const term::Style& role = c == static_cast<int>(texts.size()) - 1 ? th.Text : th.Dim;
      bool click = in.crumbs[static_cast<size_t>(c)].clickable();
      left.push_back(piece(fc.texts[p], role, click ? hoverKind::crumb : hoverKind::none, click ? c : -1,
                           click ? std::optional(hdrKind::crumb) : std::nullopt));
    }
    if (!suffix.empty()) left.push_back(styled(std::move(suffix), th.Dim));
  }
};

// Parts from where their pieces landed; several pieces of one part make one extent.
std::vector<hdrPart> partsFrom(const spans& drawn, const std::vector<hdrPart>& protos) {
  std::vector<hdrPart> parts;
  std::vector<int> at(protos.size(), -1);
  for (const auto& s : drawn) {
    auto& slot = at[static_cast<size_t>(s.click)];
    if (slot < 0) {
      slot = static_cast<int>(parts.size());
      hdrPart p = protos[static_cast<size_t>(s.click)];
      p.x = s.x;
      p.w = s.w;
      parts.push_back(p);
    } else {
      auto& p = parts[static_cast<size_t>(slot)];
      p.w = s.x + s.w - p.x;
    }
  }
  std::stable_sort(parts.begin(), parts.end(), [](const hdrPart& a, const hdrPart& b) {
    return rank(a.kind) != rank(b.kind) ? rank(a.kind) < rank(b.kind) : a.x < b.x;
  });
  return parts;
}

}  // namespace

headerLayoutT headerLayout(const headerInput& in) {
  static const Theme fallback = monoTheme();
  const Theme& th = in.theme != nullptr ? *in.theme : fallback;
  builder b{in, th, {}, {}};
  for (const auto& c : in.crumbs) b.texts.push_back(c.text);
  headerLayoutT out;
  std::vector<seg> st = b.status();
  int stW = segsWidth(st);
  if (!st.empty()) st.insert(st.begin(), plain(" "));
  if (segsWidth(st) >= in.w) st.clear();
  out.right = st;
  if (!in.note.empty()) {
    out.left = {styled(in.note, th.Warning)};
    out.line = row(in.w, false, out.left, out.right, term::Style());
    return out;
  }
  int d = segsWidth(st);
  if (in.radioPlaying) d = std::max(d, (stW > 0 ? stW + 3 : 1) + 5);
  int room = std::max(in.w - d, std::min(in.w, 6));
  // Where the trail would show nothing beside the board name, the one that fills more of the room
  // stands alone: the trail when it fits whole and is as wide as the name there, else the name, cut
  // at the edge. A separator is never left with nothing after it.
  bool named = !in.boardName.empty() && in.mastRows == 0;
  bool beside = named && b.trailShows(room - cw(in.boardName) - cw(" · "));
  const int trailW = trailCells(b.texts);
  bool trailFills = !b.texts.empty() && trailW <= room && trailW >= std::min(cw(in.boardName), room);
  bool alone = named && !beside && !trailFills;
  if (beside || alone) {
    out.left.push_back(b.piece(in.boardName, th.Primary, hoverKind::home, 0, hdrKind::home));
    if (beside) out.left.push_back(styled(" · ", th.Chrome));
    room -= segsWidth(out.left);
  }
  if (!alone) {
    b.trail(out.left, room);
  } else if (!b.texts.empty() && room >= cw(kCutTrail)) {
    // The trail the name leaves no room for is cut at the edge, as a row cuts: the name, then " · …".
    out.left.push_back(styled(std::string(kCutTrail), th.Chrome));
  }
  if (in.radioPlaying && in.radioSegs) {
    std::vector<seg> tail;
    if (st.size() > 1) {
      tail.push_back(styled(" · ", th.Dim));
      tail.insert(tail.end(), st.begin() + 1, st.end());
    } else {
      tail.push_back(plain(" "));
    }
    auto radio = in.radioSegs(in.w - segsWidth(tail) - segsWidth(out.left) - 2, hoverIs(in.hover, hoverKind::radio));
    if (!radio.empty()) {
      int click = b.clickFor(hdrKind::radio, 0);
      for (auto& s : radio) s.click = click;
      out.right = std::move(radio);
      out.right.insert(out.right.end(), tail.begin(), tail.end());
    }
  }
  spans drawn;
  out.line = row(in.w, false, out.left, out.right, term::Style(), &drawn);
  out.parts = partsFrom(drawn, b.protos);
  return out;
}

styledLine header(const headerInput& in) { return headerLayout(in).line; }

}  // namespace nuvrel::tui
