// One negotiation as a thread: the head block, the messages in a window that keeps the selected
// one in view, and the keys that read, report, open photo links and start every decision.
#include <algorithm>

#include "base/strutil.hpp"
#include "links/links.hpp"
#include "tui/agents/negotiation.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/durations.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/span.hpp"
#include "tui/draw/theme.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

namespace {

// Lays out one open negotiation and answers its keys and clicks. threadView puts negHeader's block
// on top, fills the remaining height with messages from negMsgLines, and records the row each
// drawn message starts on; clickThread later reads those rows to turn a click into a selection.
// threadKey is the entry for keys and hands them to photoKey, report or liveKey. The selection
// index sel ties it together: it places the window and picks the message that links and reports
// act on. The drawing and key code reads nv without a check, so a negotiation must be open before
// it runs.
constexpr size_t kMaxLinks = 5;

// Each line led by `lead` blanks.
lines led(lines ls, int lead) {
  // The blanks add to the line's width, so callers wrap their text narrower by the same number,
  // such as v - 2 with a lead of 2.
  for (auto& l : ls) l = blankLine(lead) + l;
  return ls;
}

std::string body(std::string_view text) { return oneLine(cleanBody(text)); }

// A message's links that pass the photo check, in order, at most five: the numbers the list
// draws, the keys 1 to 5 open and "o" counts are these.
std::vector<std::string> photoLinks(const client::NegMessage& msg) {
  std::vector<std::string> out;
  for (const auto& l : msg.Links) {
    // The cap counts accepted links, not the ones looked at. With six links of which the second
    // fails the check, the third becomes number 2 and all five good ones are kept.
    if (out.size() == kMaxLinks) break;
    if (links::ValidPhoto(l)) out.push_back(l);
  }
  return out;
}

std::string bodyText(const client::NegMessage& msg) {
  const std::string& k = msg.Kind;
  if (k == "ask") return "ASKS " + body(msg.Question);
  if (k == "answer") {
    std::string s = "ANSWERS";
    // Just these two known sources are printed; with another value the bracket is left out, so the
    // raw field never reaches the screen.
    if (msg.Source == "seller" || msg.Source == "listing") s += " (from " + msg.Source + ")";
    return s + " " + body(msg.Answer);
  }
  if (k == "offer" || k == "counter") {
    std::string s = strutil::AsciiUpper(k) + " " + negPriceText(msg.Price);
    if (std::string t = body(msg.Terms); !t.empty()) s += ": " + t;
    return s;
  }
  // The links are not part of this text; negMsgLines draws them numbered below it.
  if (k == "photos") return "PHOTOS";
  if (k == "ready") return "marked the proposed terms ready to proceed (not acceptance)";
  if (k == "unready") return "took back their ready mark";
  if (k == "withdraw") return "WITHDREW from the negotiation";
  // A kind not handled above still shows, cleaned and in capitals, instead of leaving an empty
  // message.
  return strutil::AsciiUpper(oneLine(cleanTag(k)));
}

std::string mark(bool ready) { return ready ? "[x] ready" : "[ ] not yet"; }

constexpr std::string_view kClosedTail = "; nothing more can be sent.";

}  // namespace

std::vector<std::string> negScreen::selLinks() const {
  // sel may point at nothing, for instance in a thread without messages; the empty result then
  // reads as "no links" to photoKey.
  if (!nv || sel < 0 || sel >= static_cast<int>(nv->Messages.size())) return {};
  return photoLinks(nv->Messages[static_cast<size_t>(sel)]);
}

lines negMsgLines(const drawCtx& dc, int v, const client::NegMessage& msg) {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  std::string head = cleanHandle(msg.Author);
  if (msg.AuthorClass == "agent") {
    head += " [AGENT]";
    if (std::string f = cleanHandle(msg.For); !f.empty()) head += " for @" + f;
  }
  const std::string line =
      fitJoined({head, negSideWord(msg.Side), dc.ageNow(unixMs(msg.CreatedAt))}, " \u00b7 ", std::max(v, 1));
  lines out{textLine(std::max(v, 1), line, th.Chrome)};
  add(out, led(wrapStyled(bodyText(msg), std::max(v - 2, 1), th.Text), 2));
  if (msg.Kind == "photos") {
    const auto ls = photoLinks(msg);
    for (size_t i = 0; i < ls.size(); ++i) {
      // The number drawn is i + 1 over the same photoLinks list that photoKey indexes, so key 2
      // opens the link drawn as 2.
      add(out, led(wrapStyled(std::to_string(i + 1) + " " + ls[i], std::max(v - 4, 1), th.Link), 4));
    }
    add(out, led(wrapStyled("Links to images the seller hosts elsewhere. NUVREL does not host, fetch or check them.",
                            std::max(v - 4, 1), th.Dim),
                 4));
  }
  if (std::string n = body(msg.Note); !n.empty()) {
    add(out, led(wrapStyled("note: " + n, std::max(v - 2, 1), th.Dim), 2));
  }
  return out;
}

lines negScreen::negHeader(const drawCtx& dc, int w) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  const client::Negotiation& n = *nv;
  lines out = wrapStyled("Negotiation \u00b7 " + oneLine(cleanTitle(n.Listing.Title)), w, th.Primary);
  add(out, wrapStyled("Buyer " + negParty(n.Buyer, n.You == "buyer") + " \u00b7 seller " +
                          negParty(n.Seller, n.You == "seller"),
                      w, th.Text));
  std::string st = "Status: " + negStatusWords(n.Status);
  if (std::string ls = oneLine(cleanTag(n.Listing.Status)); !ls.empty()) st += " \u00b7 listing " + ls;
  if (const int64_t at = unixMs(n.ExpiresAt); at > 0) {
    const auto left = untilMs(at, dc.shownNow());
    if (left.count() > 0) {
      // The integer division drops the part of a minute before the result is turned into seconds:
      // 150000 ms gives 2 minutes, then 120.
      st += " \u00b7 expires in " + spanText(left.count() / 60000 * 60) + " without a message";
    }
  }
  // A negotiation that takes no more messages, or one without a daily limit, shows no count of
  // offers left.
  if (negLive(n.Status) && n.Limits.OffersPerSidePerDay > 0) {
    st += " \u00b7 " + plural(n.Limits.OffersLeftToday, "offer", "offers") + " left today for your side (of " +
          std::to_string(n.Limits.OffersPerSidePerDay) + ")";
  }
  add(out, wrapStyled(st, w, th.Dim));
  if (const auto& p = n.Proposed) {
    std::string t = "Proposed terms: " + negPriceText(p->Price) + " (by the " + negSideWord(p->By) + ")";
    if (std::string terms = body(p->Terms); !terms.empty()) t += ": " + terms;
    add(out, wrapStyled(t, w, th.Accent));
    add(out, wrapStyled("Ready to proceed: buyer " + mark(p->BuyerReady) + " \u00b7 seller " + mark(p->SellerReady), w,
                        th.Text));
  } else {
    add(out, wrapStyled("No proposed terms yet.", w, th.Dim));
  }
  if (n.ReadyToProceed) {
    add(out, wrapStyled("Both people marked these terms ready to proceed. That is not acceptance.", w, th.Warning));
  }
  add(out, wrapStyled(negDisclaimer, w, th.Warning));
  out.push_back(ruleLine(w, th.Chrome));
  return out;
}

lines negScreen::threadView(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  lines out = negHeader(dc, w);
  if (withdraw) {
    add(out, wrapStyled("Withdraw from this negotiation? It closes for both sides. y/n", w, th.Warning));
  }
  // The header wraps and the withdraw question comes and goes, so the first message row is taken
  // from the lines really built.
  const int top = static_cast<int>(out.size());
  // d is the number of message lines in the window, kept at 1 or more even when the header fills
  // the height.
  const int d = std::max(h - top - 2, 1);
  const auto& msgs = nv->Messages;
  const int n = static_cast<int>(msgs.size());
  std::vector<int>& msgRows = last.in(dc).msgRows;
  // -1 means "not drawn". All rows are reset before the early return below, so an empty thread
  // leaves no rows from an earlier drawing for clickThread to match.
  msgRows.assign(msgs.size(), -1);
  if (n == 0) return out;
  // Only the messages near the selected one are laid out: the window starts at most d lines above
  // it. Line numbers count from the selected message's first line.
  const int s = std::clamp(sel, 0, n - 1);
  auto laid = [&](int j) {
    lines ls = negMsgLines(dc, w - 2, msgs[static_cast<size_t>(j)]);
    // The marker takes the 2 columns that were held back from the message width, and the other
    // lines get blanks so the text stays aligned.
    for (size_t i = 0; i < ls.size(); ++i) ls[i] = textLine(2, i == 0 && j == s ? "> " : "  ", {}) + ls[i];
    return ls;
  };
  std::vector<std::pair<int, lines>> near;  // message, its lines; in order
  int above = 0;
  // Walks upward from the selected message and inserts at the front, so near stays in thread
  // order. It stops once d lines are gathered, since the window cannot reach higher.
  for (int j = s - 1; j >= 0 && above < d; --j) {
    near.emplace(near.begin(), j, laid(j));
    above += static_cast<int>(near.front().second.size());
  }
  near.emplace_back(s, laid(s));
  // e is the window's first line, with the selected message starting at 0. Take d = 10 and a
  // selected message of 3 lines: with 12 lines above, e is -7 and the window ends on the message's
  // last line; with 4 above, e is -4 and 3 lines are left for later messages. A selected message
  // of 15 lines gives 0, so it shows from its head.
  const int e = std::min(0, std::max(static_cast<int>(near.back().second.size()) - d, -above));
  for (int j = s + 1, next = 0; j < n; ++j) {
    next += static_cast<int>(near.back().second.size());  // message j's first line
    // Line e + d is the first one below the window, so a message starting there or later is not
    // laid out.
    if (next >= e + d) break;
    near.emplace_back(j, laid(j));
  }
  int at = -above;
  for (const auto& [j, ls] : near) {
    // A message gets a row only when its first line falls inside the window. With top 8, e -7 and
    // at -5 that row is 10.
    if (at >= e && at < e + d) msgRows[static_cast<size_t>(j)] = top + at - e;
    for (const auto& l : ls) {
      if (at >= e && at < e + d) out.push_back(clampLine(l, w));
      ++at;
    }
  }
  return out;
}

// Picks the message whose first row is at or above y and whose successor starts below y or was not
// drawn. With rows -1, 8, 11, -1, a click on 9 selects message 1 and a click on 12 selects message
// 2. A click above row 8, in the header, changes nothing. y must count from the same first line as
// threadView's output.
void negScreen::clickThread(int y) {
  const std::vector<int>& msgRows = last->msgRows;
  const int n = static_cast<int>(msgRows.size());
  for (int i = 0; i < n; ++i) {
    const int r = msgRows[static_cast<size_t>(i)];
    if (r < 0 || r > y) continue;
    const bool lastOne = i == n - 1;
    const int next = lastOne ? -1 : msgRows[static_cast<size_t>(i + 1)];
    if (lastOne || next == -1 || next > y) {
      sel = i;
      return;
    }
  }
}

term::Cmd negScreen::threadKey(Model& m, const std::string& k) {
  info.clear();
  if (stepKey(k, sel, static_cast<int>(nv->Messages.size()))) {
    return {};
  } else if (k == "h" || k == "esc" || k == "left") {
    // nv is dropped before the list is loaded, and the error text goes with it, so neither carries
    // over from the thread just left.
    nv.reset();
    errText.clear();
    return load(m, false);
  } else if (k == "r") {
    return reload(m);
  } else if (k == "!") {
    return report(m);
  } else if (k == "o" || (k.size() == 1 && k[0] >= '1' && k[0] <= '5')) {
    return photoKey(m, k);
  } else if (k == "n" || k == "c" || k == "a" || k == "A" || k == "p" || k == "y" || k == "w") {
    // These keys write to the negotiation, so they need a live one. Moving, reloading, reporting
    // and opening links are handled before this test and keep working once it has closed.
    if (!negLive(nv->Status)) {
      errText = "This negotiation is " + negStatusWords(nv->Status) + std::string(kClosedTail);
      return {};
    }
    return liveKey(m, k);
  }
  return {};
}

term::Cmd negScreen::liveKey(Model& m, const std::string& k) {
  const auto& p = nv->Proposed;
  if (k == "n") return openForm(m, "offer", false);
  if (k == "a") return openForm(m, "ask", false);
  if (k == "A") return openForm(m, "answer", false);
  if (k == "c") {
    // Countering needs proposed terms made by the other side; with none, or with your own side's
    // on the table, the key just explains itself.
    if (p && p->By != nv->You) return openForm(m, "counter", false);
    errText = "There is no offer from the other side to counter. Press n to make an offer.";
  } else if (k == "p") {
    if (nv->You == "seller") return openForm(m, "photos", false);
    errText = "Only the seller's side sends photo links.";
  } else if (k == "y") {
    // Tested before the terms, so an agent's side is told that a person must do this even when
    // nothing has been proposed yet.
    if (!nv->YouPerson) {
      errText = "Only the person on your side marks terms ready to proceed.";
    } else if (p) {
      // Sends nothing: it raises the flag for the confirmation, as w does below for the withdraw
      // question.
      ready = true;
    } else {
      errText = "There are no proposed terms yet. Make an offer first.";
    }
  } else if (k == "w") {
    withdraw = true;
  }
  return {};
}

term::Cmd negScreen::photoKey(Model& m, const std::string& k) {
  const auto ls = selLinks();
  if (k == "o") {
    if (ls.empty()) {
      notice(m, "The selected message has no links.");
    } else if (ls.size() == 1) {
      openLinkCard(m, ls[0], "A photo link from the seller: NUVREL does not host or check it");
    } else {
      notice(m, "Press 1 to " + std::to_string(ls.size()) + " to open one of the selected message's links.");
    }
    return {};
  }
  // threadKey lets through only "o" and the digits 1 to 5, so n is at least 1 and n - 1 cannot
  // wrap. A digit beyond the message's links does nothing.
  const size_t n = static_cast<size_t>(k[0] - '0');
  if (n <= ls.size()) {
    openLinkCard(m, ls[n - 1],
                 "Photo link " + std::to_string(n) + " from the seller: NUVREL does not host or check it");
  }
  return {};
}

term::Cmd negScreen::report(Model& m) {
  if (nv->Messages.empty() || sel < 0 || sel >= static_cast<int>(nv->Messages.size())) return {};
  const client::NegMessage& msg = nv->Messages[static_cast<size_t>(sel)];
  // Compares sides, not authors, so a message written by an agent on your own side is refused as
  // well.
  if (msg.Side == nv->You) {
    notice(m, "You can report only the other side's messages.");
    return {};
  }
  return reportNegMessage(m, msg.ID);
}

}  // namespace nuvrel::tui
