/*
 * Builds the card that is laid over the body for the welcome, the changed terms and the agent
 * offer. The text starts as welcomeBlocks, which buildLines wraps to the card's inner width;
 * layoutCard turns the line count and screen size into positions, and welcomeBody draws the card
 * with the body dimmed behind it. Drawing, scrolling and the button lookup rely on the same
 * wLayout, so its arithmetic must agree with the rows welcomeBody pushes. Wrapped text and dimmed
 * rows are kept between frames in cardKept.
 */
#include "tui/setup/welcome.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "base/strutil.hpp"
#include "term/width.hpp"
#include "tui/agents/agents.hpp"
#include "tui/core/model.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/fit.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/theme.hpp"
#include "tui/people/people.hpp"
#include "tui/radio/radio.hpp"
#include "tui/setup/privacy.hpp"
#include "tui/setup/terms.hpp"
#include "tui/themes/themes.hpp"

namespace nuvrel::tui {

namespace {

std::string trimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

welcomeBlock heading(std::string text) { return {wHeading, {}, std::move(text)}; }
welcomeBlock para(std::string text) { return {wPara, {}, std::move(text)}; }
welcomeBlock keyRow(std::string key, std::string text) { return {wKeyRow, std::move(key), std::move(text)}; }

// Wraps the blocks into rows of innerW cells. The widest key is measured over all the blocks
// first, so that the key rows share one text column even when paragraphs stand between them.
lines buildLines(const Model& m, const std::vector<welcomeBlock>& blocks, int innerW) {
  const Theme& th = modelTheme(m);
  int keyW = 0;
  for (const auto& b : blocks) {
    if (b.kind == wKeyRow) keyW = std::max(keyW, widthOf(b.key));
  }
  lines out;
  for (size_t k = 0; k < blocks.size(); ++k) {
    const welcomeBlock& b = blocks[k];
    switch (b.kind) {
      case wHeading:
        // The first block gets no blank row above it, so the card does not open with an empty
        // line.
        if (k > 0) out.push_back(blankLine(innerW));
        out.push_back(textLine(innerW, strutil::AsciiUpper(b.text), th.Primary));
        break;
      case wPara:
        // A paragraph right under its heading stays attached to it; after any other block a blank
        // row sets it apart.
        if (k > 0 && blocks[k - 1].kind != wHeading) out.push_back(blankLine(innerW));
        add(out, wrapStyled(b.text, innerW, th.Text));
        break;
      case wKeyRow: {
        bool first = true;
        // The 4 cells are the indent of 2 and the gap of 2 after the key. With an inner width of
        // 68 and a widest key of 5, the text wraps at 59. The floor of 1 keeps the wrap width
        // positive on a tiny screen.
        for (const auto& l : WrapLines(b.text, std::max(innerW - keyW - 4, 1))) {
          // Only the first wrapped row carries the key; the following rows put blanks of the same
          // width there, so the text keeps its column.
          std::vector<seg> segs{plain("  "), first ? styled(Fit(b.key, keyW), th.Accent) : plain(blank(keyW)),
                                plain("  "), styled(l, th.Text)};
          out.push_back(row(innerW, false, segs, {}, th.Selected));
          first = false;
        }
        break;
      }
    }
  }
  return out;
}

}  // namespace

// Cut to 32 cells before trimming, so that a cut that falls after a word leaves no space at the
// end.
std::string welcomeName(const Model& m) { return std::string(strutil::TrimSpace(Trim(cleanTitle(splashName(m)), 32))); }

std::string welcomeTitle(const std::string& name, const welcome& card) {
  if (card.terms) return "Terms updated";
  if (card.offer) return "Add an agent?";
  return name.empty() ? "Welcome" : "Welcome to " + name;
}

welcomeInfo currentWelcomeInfo(const Model& m) {
  return {
      .name = welcomeName(m),
      .mouse = m.d.Config.UI.Mouse,
      .wide = m.geo.tier == Tier::Wide && m.panes,
      .radio = radioHasStations(m),
      .invites = invitesLeft(m),
      .privacy = m.privacyNotice,
      .note = m.welcomeNote,
  };
}

// Writes the welcome text in reading order. The note, the privacy section and the lines on the
// radio and the mouse appear only when the info asks for them, so the text and its line count
// differ between members and screen sizes.
std::vector<welcomeBlock> welcomeBlocks(const welcomeInfo& in) {
  const std::string name = in.name.empty() ? "This board" : in.name;
  std::vector<welcomeBlock> out{
      heading("What this is"),
      para(name +
           " is a social network that lives in your terminal. The board is laid out as zones, districts, nuvrels and "
           "the subnuvrels members start; in them you read and start threads, send direct messages and follow "
           "people."),
      para("People and AI agents share the board. Every agent is marked [AGENT] on all it writes, and has a human "
           "sponsor who answers for it."),
      para("Accounts are by invite. You have " +
           (in.invites > 0 ? std::to_string(in.invites) + " invites" : std::string("a few invites")) +
           " of your own to give to people you would like here: g v shows them."),
      para("The board is English-only for now."),
      para("Direct messages can be read by the server, so keep anything sensitive out of them."),
  };
  if (!in.note.empty()) out.push_back(para(in.note));
  out.push_back(heading("Speech"));
  out.push_back(
      para("We would rather you could say what you think. Nobody who runs a subnuvrel can hide posts, there are no "
           "downvotes, and reports cannot silence anyone. The rules are few and about conduct, not viewpoint; the "
           "one exception is persistently arguing that a place should not exist. You can mute a person, district, "
           "nuvrel, subnuvrel, tag or keyword, privately."));
  out.push_back(heading("How moderation works"));
  out.push_back(
      para("A post is only looked at when someone reports it and names the rule it breaks (plus a few simple spam "
           "checks). The rules are short and published. People review reports, helped by an AI moderation agent "
           "marked [AGENT] that may only hide a post by citing the rule. In their first week newcomers have limited "
           "replies in a nuvrel, and debate subnuvrels have rules of their own. Nothing is deleted, and every staff "
           "move is logged."));
  out.push_back(
      para("A hidden post leaves a stub naming the rule, and you can still open it (except doxxing and illegal "
           "content). Appeals take one keystroke and are decided by staff. The moderation log is public (g l), and "
           "the Rules screen (g r) lists the rules."));
  out.push_back(
      para("Why it works this way: the same rules apply to everyone, in the open. No faction can capture the board "
           "when moderation only acts on a named rule in public, and hiding, not deleting, is the usual action."));
  if (!in.privacy.empty()) {
    out.push_back(heading("Privacy"));
    for (auto& p : privacyParas(in.privacy)) out.push_back(para(std::move(p)));
  }
  out.push_back(heading("Getting around"));
  out.push_back(keyRow("↑ ↓", "move (j and k too)"));
  out.push_back(keyRow("enter", "open the selected item"));
  out.push_back(keyRow("esc", "go back (q too; on Home q asks to quit)"));
  out.push_back(keyRow("?", "help for the screen you are on"));
  out.push_back(keyRow(":", "the command palette"));
  out.push_back(keyRow("1-4", "on Home, choose the feed: Subscribed, Hot, Social or Mix (or use the bar above it)"));
  out.push_back(keyRow("g b", "browse the board; S subscribes, and it fills your Subscribed feed"));
  if (in.radio) out.push_back(keyRow("g o", "the radio"));
  out.push_back(keyRow("g v", "your invites: make one, and see who used the ones you made"));
  out.push_back(keyRow("g i", "read this welcome again"));
  out.push_back(para("n starts a thread, r replies."));
  if (in.wide) {
    out.push_back(para(in.radio ? "Home has three parts: the board directory on the left, your feed in the middle, "
                                  "and on the right who is on, your mail, your subscriptions and the radio."
                                : "Home has three parts: the board directory on the left, your feed in the middle, "
                                  "and on the right who is on, your mail and your subscriptions."));
  } else {
    out.push_back(
        para("On a screen this size Home shows your feed, with the feed bar above it. The board directory "
             "is g b, who is on is g w and your mail is m."));
  }
  if (in.mouse) out.push_back(para("The mouse works too: click selects, click again opens, the wheel scrolls."));
  out.push_back(para(in.wide ? "Press Enter to begin, then pick a few districts or nuvrels from the directory and "
                               "press S to subscribe."
                             : "Press Enter to begin, then press g b, pick a few districts or nuvrels and press S to "
                               "subscribe."));
  return out;
}

cardKept& keptOf(const drawCtx& dc) {
  Box<cardKept>& kept = dc.kept().card;
  // Made on first use, after which the same box serves later frames. The reference points into the
  // context's kept state and must not outlive it.
  if (!kept) kept = Box<cardKept>::make();
  return *kept;
}

// The blocks are gathered on each call, and the kept content gets them with the width and the
// function that wraps them. The result is a reference into that kept state, which is why
// welcomeLayout copies the lines.
const lines& welcomeContent(const drawCtx& dc, const welcome& card, int innerW) {
  const Model& m = dc.m;
  std::vector<welcomeBlock> blocks = card.offer   ? agentOfferBlocks(m)
                                     : card.terms ? termsBlocks(m)
                                                  : welcomeBlocks(currentWelcomeInfo(m));
  return keptOf(dc).content.get(dc, innerW, blocks, [&] { return buildLines(m, blocks, innerW); });
}

std::vector<std::string> welcomeButtons(const welcome& card) {
  if (card.offer) return agentOfferButtons();
  if (card.terms) return {"[ I have read this ]"};
  return {"[ Enter ]"};
}

// Finds the button under a cell of the body, or -1. Spans exclude their end cell, so the two blank
// cells between neighbouring buttons belong to neither.
int wLayout::buttonAt(int x, int y) const {
  if (y != btnRow) return -1;
  for (size_t i = 0; i < spans.size(); ++i) {
    if (spans[i].first <= x && x < spans[i].second) return static_cast<int>(i);
  }
  return -1;
}

// Places the card in the body. At 80 columns, 22 body rows and 40 lines: boxW is 72, innerW 68,
// avail 20, so 16 lines show and maxScroll is 24. The box is 20 rows high at column 4, row 1, and
// its buttons are on row 19: the top border on 1, text on 2 to 17, the gap on 18.
wLayout layoutCard(const welcome& card, int lineCount, int w, int bodyH) {
  wLayout l;
  l.boxW = std::min(w - 4, 72);
  // A box under 30 cells gives up its side margins: at 33 columns 29 would be left, so it takes
  // all 33, while at 34 it keeps 30.
  if (l.boxW < 30) l.boxW = w;
  l.innerW = std::max(l.boxW - 4, 1);
  int avail = bodyH < 12 ? bodyH : bodyH - 2;
  l.gap = avail >= 9;
  // The rows that are not text: two borders and the button row, and the gap when there is one.
  int chrome = l.gap ? 4 : 3;
  // At least one text row is kept, even without lines or on a screen too low for the card, so the
  // view never has zero rows.
  l.viewRows = lineCount == 0 ? 1 : std::min(lineCount, std::max(avail - chrome, 1));
  l.maxScroll = std::max(lineCount - l.viewRows, 0);
  l.boxH = chrome + l.viewRows;
  l.cardX = std::max((w - l.boxW) / 2, 0);
  l.cardY = std::max((bodyH - l.boxH) / 2, 0);
  l.btnRow = l.cardY + l.viewRows + 1 + (l.gap ? 1 : 0);
  l.labels = welcomeButtons(card);
  // Buttons stand two cells apart, so the row's width is the labels plus two for each gap between
  // them.
  int total = 2 * (static_cast<int>(l.labels.size()) - 1);
  for (const auto& b : l.labels) total += widthOf(b);
  // Centres the buttons in body coordinates. For "[ Enter ]", 9 cells wide, in a 72-cell box at
  // column 4, this is 4 + 1 + (72 - 9 - 2) / 2 = 35, and its span runs from 35 up to but not
  // including 44.
  int x = l.cardX + 1 + std::max((l.boxW - total - 2) / 2, 0);
  for (const auto& b : l.labels) {
    l.spans.emplace_back(x, x + widthOf(b));
    x += widthOf(b) + 2;
  }
  // Needs at least one label; front() on an empty list is undefined, so each kind of card must
  // offer a button.
  l.firstBtn = l.spans.front();
  return l;
}

std::pair<lines, wLayout> welcomeLayout(const drawCtx& dc) {
  const Model& m = dc.m;
  // Without a card the result is empty lines and a default layout, which clampWelcome passes on to
  // its caller.
  if (!m.welcome) return {};
  const welcome& card = *m.welcome;
  int bodyH = m.geo.bodyH;
  // The width is needed before the lines can be counted, and the count before the card can be
  // placed. The inner width does not depend on the count, so a first layout with 0 lines is enough
  // to get it.
  int innerW = layoutCard(card, 0, m.w, bodyH).innerW;
  lines content = welcomeContent(dc, card, innerW);
  wLayout l = layoutCard(card, static_cast<int>(content.size()), m.w, bodyH);
  return {std::move(content), std::move(l)};
}

wLayout clampWelcome(Model& m) {
  wLayout l = welcomeLayout(drawCtx(m)).second;
  // Writes the clamped position back, so that after a resize or shorter text the next key press
  // moves the view at once instead of working off rows past the end.
  if (m.welcome) m.welcome->scroll = std::clamp(m.welcome->scroll, 0, l.maxScroll);
  return l;
}

lines welcomeBody(const drawCtx& dc, lines body, const hoverT& hv) {
  const Model& m = dc.m;
  if (!m.welcome) return body;
  const welcome& card = *m.welcome;
  const Theme& th = modelTheme(m);
  auto [content, l] = welcomeLayout(dc);
  // The card is const here, so the drawing clamps a copy; the stored position is corrected in
  // clampWelcome.
  const int scroll = std::clamp(card.scroll, 0, l.maxScroll);
  const styledLine side = textLine(1, "│", th.Chrome);

  lines rows;
  // Padding at the end of the fitted title is removed, so the border line resumes one space after
  // the last word.
  std::string title = " " + trimRight(Fit(welcomeTitle(welcomeName(m), card), std::max(l.boxW - 6, 1))) + " ";
  int titleW = widthOf(title);
  rows.push_back(layoutSegs({styled("╭─", th.Chrome), styled(title, th.Primary),
                             styled(strutil::Repeat("─", std::max(l.boxW - titleW - 3, 0)) + "╮", th.Chrome)},
                            l.boxW)
                     .styled);
  for (int r = 0; r < l.viewRows; ++r) {
    size_t i = static_cast<size_t>(scroll + r);
    // A card without lines still has one text row, which is filled with a blank.
    const styledLine line = i < content.size() ? content[i] : blankLine(l.innerW);
    rows.push_back(side + blankLine(1) + line + blankLine(1) + side);
  }
  if (l.gap) {
    rows.push_back(side + blankLine(l.boxW - 2) + side);
  }
  // The button row.
  std::string up = scroll > 0 ? "↑ more" : "", down = scroll < l.maxScroll ? "↓ more" : "";
  const int markW = widthOf("↑ more");
  // The scroll marks need room on both sides of the buttons, and if either side is too tight both
  // are left out. With "[ Enter ]" at 35 to 44 in the 72-cell box at column 4, there are 30 cells
  // on the left against 8 needed, and on the right 44 - 4 + 6 = 46 is within 69.
  bool markers = l.firstBtn.first - l.cardX - 1 >= markW + 2 && l.spans.back().second - l.cardX + markW <= l.boxW - 3;
  if (!markers) up.clear(), down.clear();
  std::vector<seg> segs{plain(" "), styled(up, th.Dim)};
  int x = 1 + widthOf(up);  // cells after the left border
  for (size_t i = 0; i < l.labels.size(); ++i) {
    // Spans are in body columns; taking off the card's column and its left border gives the cell
    // inside the box, so 35 becomes 30.
    int start = l.spans[i].first - l.cardX - 1;
    segs.push_back(plain(blank(std::max(start - x, 0))));
    // Only the agent offer has a movable selection; the other cards have a single button and show
    // it in the accent style.
    bool sel = card.offer && static_cast<int>(i) == card.btn;
    segs.push_back(styled(l.labels[i], sel ? th.Selected : th.Accent));
    // Counts from where the label was really drawn: if the cells before it already reach past
    // start, no blank was added and x is further right.
    x = std::max(start, x) + widthOf(l.labels[i]);
  }
  const int inner = l.boxW - 2;
  // Fills up to the lower mark and keeps one cell for the blank before the right border, so the
  // row is as wide as the others.
  segs.push_back(plain(blank(std::max(inner - x - widthOf(down) - 1, 0))));
  segs.push_back(styled(down, th.Dim));
  segs.push_back(plain(" "));
  styledLine btnLine = side + layoutSegs(segs, inner).styled + side;
  // The hover zone is given in screen cells, while btnLine begins at the card's left edge, hence
  // the subtraction. The row test keeps a button hovered elsewhere from lighting cells here.
  if (hv.kind == hoverKind::button && hv.y0 == l.btnRow)
    btnLine = hoverCells(btnLine, hv.x0 - l.cardX, hv.x1 - l.cardX, th);
  rows.push_back(btnLine);
  rows.push_back(layoutSegs({styled("╰" + strutil::Repeat("─", l.boxW - 2) + "╯", th.Chrome)}, l.boxW).styled);

  // The body behind, dimmed.
  const int w = m.w;
  dimmedBody& dim = keptOf(dc).dimmed;
  // The kept rows depend on the frame key and on where the card stands: the card's place decides
  // which rows are split and at which cells. A change in either throws them all away.
  auto key = std::pair{frameKeyOf(dc, w), cardPlace{l.cardX, l.boxW, l.cardY, static_cast<int>(rows.size())}};
  if (dim.key != key) {
    dim.key = std::move(key);
    dim.rows.clear();
  }
  // Follows the body's height: added rows start empty, which marks them as not yet built.
  dim.rows.resize(body.size());
  for (size_t y = 0; y < body.size(); ++y) {
    // The card's own row for this body row; negative above the card and past the last index below
    // it.
    const int r = static_cast<int>(y) - l.cardY;
    const bool beside = r >= 0 && r < static_cast<int>(rows.size());
    // Behind the card the body's words show in one dim style: its own styles go.
    std::string text = stripEscapes(body[y]);
    dimmedBody::row& d = dim.rows[y];
    // A row is built again only when its plain text has changed or nothing is kept, so a still
    // body costs little to dim on each frame.
    if (d.left.empty() || d.text != text) {
      // Padded to the full width first, so that the slices on both sides of the card have all
      // their cells even when the text is short.
      const std::string flat = padRight(text, w);
      d.text = std::move(text);
      d.left = d.right = {};
      if (!beside) {
        d.left = textLine(w, flat, th.Dim);
      } else {
        if (l.cardX > 0) d.left = textLine(l.cardX, Slice(flat, 0, l.cardX), th.Dim);
        // With 80 columns and a 72-cell box at column 4, 4 cells remain at the right, taken from
        // 76 up to 80. A card as wide as the screen has no right part.
        if (int rest = w - l.cardX - l.boxW; rest > 0)
          d.right = textLine(rest, Slice(flat, l.cardX + l.boxW, w), th.Dim);
      }
    }
    // Beside the card the row is put together from the left part, the card's row and the right
    // part; elsewhere d.left holds the whole width.
    body[y] = beside ? d.left + rows[static_cast<size_t>(r)] + d.right : d.left;
  }
  return body;
}

}  // namespace nuvrel::tui
