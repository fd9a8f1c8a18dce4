/*
 * Gathers the selected post's links and leads each to its link card: one link goes straight there,
 * several go through a numbered overlay. The order linkChoices builds is the order of the numbers,
 * the digit keys and the clickable rows. Keys and clicks both end in pick, and a click relies on
 * the list's first row as the last drawing recorded it.
 */
#include "tui/reading/link_picker.hpp"

#include <algorithm>
#include <cctype>

#include "base/vecutil.hpp"
#include "links/links.hpp"
#include "term/key.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/draw/theme.hpp"
#include "tui/problems/problems.hpp"
#include "tui/reading/link_card.hpp"
#include "tui/reading/reader.hpp"

namespace nuvrel::tui {

namespace {

// Lowers the first byte only, for a label placed after a number. The cast to unsigned char matters
// because tolower is undefined for negative values.
std::string lowerFirst(std::string s) {
  if (!s.empty()) s[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[0])));
  return s;
}

}  // namespace

std::vector<linkChoice> readerState::linkChoices() const {
  std::vector<linkChoice> out;
  auto [p, has] = selPost();
  if (!has) return out;
  // Links in the text of a hidden, deleted or muted post are left out, since the list would reveal
  // part of that text.
  if (!p.Hidden && !p.Deleted && p.Muted == postMute::none) {
    for (auto& u : links::URLs(p.Body)) out.push_back({std::move(u), ""});
  }
  // Listing photos belong to the opening entry, so they are offered only there and not in a
  // conversation.
  if (!conv && sel == 0 && head.Listing) {
    for (size_t i = 0; i < head.Listing->Photos.size(); ++i) {
      out.push_back({head.Listing->Photos[i], "Photo " + std::to_string(i + 1) + " of this listing"});
    }
  }
  if (!conv) {
    for (auto& [label, url] : aqLinkChoices(*this, p)) out.push_back({std::move(url), std::move(label)});
  }
  return out;
}

term::Cmd readerState::linkKey(Model& m) {
  std::vector<linkChoice> cs = linkChoices();
  if (cs.empty()) {
    notice(m, "The selected post has no links.");
  } else if (cs.size() == 1) {
    openLinkCard(m, cs[0].url, cs[0].label);
  } else {
    m.overlay = std::make_shared<linkPicker>(std::move(cs));
  }
  return {};
}

// The first click on another entry's link only selects that entry; the second finds i == r.sel and
// opens the card. Alt skips the first step, and a zone outside the entries opens at once without
// moving the selection.
term::Cmd clickLink(Model& m, readerState& r, const linkHit& zone, int i) {
  const bool alt = (m.clickMod & term::ModAlt) != 0;
  if (alt || i < 0 || i == r.sel) {
    if (i >= 0) r.sel = i;
    openLinkCard(m, zone.url, zone.label);
    return {};
  }
  r.sel = i;
  notice(m, "Click the link again to see where it goes (alt-click opens it at once).");
  return {};
}

// Needs i within choices; the callers check or clamp it. Setting the cursor first means that
// coming back from the card lands on the link just seen.
void linkPicker::pick(Model& m, int i) {
  cursor = i;
  // The card keeps this picker to come back to.
  openLinkCard(m, choices[i].url, choices[i].label);
}

term::Cmd linkPicker::update(Model& m, const term::Msg& msg) {
  const auto* k = msg.as<term::KeyPressMsg>();
  if (k == nullptr || choices.empty()) return {};
  const int n = static_cast<int>(choices.size());
  const std::string key = k->String();
  if (key == "down" || key == "j") {
    cursor = std::clamp(cursor + 1, 0, n - 1);
  } else if (key == "up" || key == "k") {
    cursor = std::clamp(cursor - 1, 0, n - 1);
  } else if (key == "home") {
    cursor = 0;
  } else if (key == "end" || key == "G") {
    cursor = n - 1;
  } else if (key == "enter" || key == "right" || key == "l" || key == "o") {
    pick(m, std::clamp(cursor, 0, n - 1));
  } else if (key.size() == 1 && key[0] >= '1' && key[0] <= '9') {
    // '3' - '1' gives index 2, the third link. A digit past the end does nothing, and links from
    // the tenth on are reached with the cursor.
    if (key[0] - '1' < n) pick(m, key[0] - '1');
  } else if (key == "esc" || key == "q" || key == "h" || key == "left") {
    m.overlay.reset();
  }
  return {};
}

lines linkPicker::view(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  const Theme& th = paneTheme(m);
  const int cursor = std::clamp(this->cursor, 0, std::max(static_cast<int>(choices.size()) - 1, 0));
  lines out{textLine(w, "Links in this post", term::Style(th.Primary).Bold())};
  vecutil::Append(out, wrapStyled("Pick one to see where it goes before anything opens.", w, th.Dim));
  out.emplace_back();
  auto& d = last.in(dc);
  // Taken after the advice is wrapped, since a narrow pane gives it more rows and moves the list
  // down.
  d.listTop = static_cast<int>(out.size());
  for (size_t i = 0; i < choices.size() && static_cast<int>(out.size()) < h; ++i) {
    const linkChoice& c = choices[i];
    std::string lead = (static_cast<int>(i) == cursor ? "> " : "  ") + std::to_string(i + 1) + ". ";
    if (!c.label.empty()) lead += lowerFirst(shownText(c.label)) + ": ";
    std::optional<links::Info> info = links::Inspect(c.url);
    const std::string host = info ? shownText(info->Host) : "";
    out.push_back(row(w, static_cast<int>(i) == cursor, {plain(lead), linkStyled(host + "  " + c.url, th.Link)}, {},
                      th.Selected));
  }
  return fillLines(std::move(out), h);
}

// Each choice takes one row, so with listTop 3 a click at y = 5 is index 2.
term::Cmd linkPicker::click(Model& m, int, int y, int, int) {
  const int i = y - last->listTop;
  if (i >= 0 && i < static_cast<int>(choices.size())) pick(m, i);
  return {};
}

}  // namespace nuvrel::tui
