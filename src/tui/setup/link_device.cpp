/*
 * Issues a one-time link code and shows it on a card as text, as a link string and, where
 * possible, as a QR picture. The confirmation sends the request through the write gate; the answer
 * returns as a linkMsg to onLinkCode, which replaces the confirmation with the card or reports the
 * failure. Drawing, hover and click share one layout, so the areas that copy match what is on
 * screen. The scroll position and QR picture are kept in `last` between frames. The code is a
 * secret: closing the card wipes it and what was built from it.
 */
#include "tui/setup/link_device.hpp"

#include <algorithm>
#include <tuple>

#include "base/strutil.hpp"
#include "base/vecutil.hpp"
#include "client/api.hpp"
#include "client/errors.hpp"
#include "client/secret.hpp"
#include "linkstr/linkstr.hpp"
#include "sanitize/sanitize.hpp"
#include "term/key.hpp"
#include "term/messages.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/busy.hpp"
#include "tui/core/clipboard.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/durations.hpp"
#include "tui/core/gate.hpp"
#include "tui/core/help.hpp"
#include "tui/core/limits.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/core/switch.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/theme.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/setup/qr.hpp"

namespace nuvrel::tui {

namespace {

constexpr const char* linkWhat = "linking a device";
constexpr int labelCells = 8;  // "Server", "Handle" and "Code" padded to one column
constexpr int besideMin = 44;  // the narrowest text column beside the QR picture

term::Cmd onLinkMsg(Model& m, const linkMsg& msg) {
  // stillOpen looks the confirmation up by id, and onLinkCode accepts a null form for one that has
  // been left.
  onLinkCode(m, stillOpen<linkConfirm>(m, msg.from), msg.code, msg.err);
  return {};
}

}  // namespace

// Decides whether a code may be shown, copied or built into a link. "AB-12" passes; an empty code,
// one over 64 bytes, or one with a space, control byte or non-ASCII byte does not.
bool safeLinkCode(std::string_view code) {
  if (code.empty() || code.size() > 64) return false;
  return std::all_of(code.begin(), code.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
  });
}

std::vector<std::string> chunk(std::string_view text, size_t n) {
  // A size of zero would take nothing off the text and loop forever.
  n = std::max<size_t>(n, 1);
  std::vector<std::string> out;
  // The body runs at least once, so empty text gives one empty piece. Ten bytes with n = 4 give
  // pieces of 4, 4 and 2.
  do {
    out.emplace_back(text.substr(0, n));
    text.remove_prefix(std::min(n, text.size()));
  } while (!text.empty());
  return out;
}

// ---- the confirmation ----

void openLinkConfirm(Model& m, std::shared_ptr<overlay> back) {
  auto f = std::make_shared<linkConfirm>();
  // The overlay to return to. onLinkCode hands it on to the card, whose close puts it back.
  f->back = std::move(back);
  m.overlay = std::move(f);
}

term::Cmd linkConfirm::send(Model& m) {
  // The id is captured instead of the form itself, so the form may close before the gate runs the
  // command.
  return gateWrite(m, linkWhat, "link-code", [me = id()](Model& mm) { return cmdLinkCode(mm, me); },
                   {offlineRefusal<linkConfirm>(id(), linkWhat)});
}

lines linkConfirm::page(const drawCtx& dc, int w) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  lines out = wrapStyled("Link another device to your account?", w, th.Primary);
  out.push_back(blankLine(w));
  add(out, wrapStyled("This creates a one-time code. Type it on the other device, in set-up under \"link existing "
                      "account\", within a few minutes. It works once.",
                      w, th.Text));
  return out;
}

term::Cmd cmdLinkCode(Model& m, formID from) {
  if (!m.d.API) return {};
  // The closure shares ownership of the client and carries only the form's id, so it stays valid
  // if the form closes or the model changes its client.
  return [api = m.d.API, c = ctx(m.d), from]() -> term::Msg {
    auto code = api->IssueLinkCode(c);
    if (!code) return linkMsg{from, {}, code.error()};
    return linkMsg{from, std::move(*code), {}};
  };
}

void onLinkCode(Model& m, const std::shared_ptr<linkConfirm>& f, const client::LinkCode& lc, const Error& err) {
  const bool showing = f && formLive(m, f->id());
  if (err) {
    std::string text;
    if (client::IsOffline(err)) {
      m.offline = true;
      text = offlineText(linkWhat);
    } else {
      text = writeFailText(m, err);
    }
    // When the confirmation can no longer show the failure, the text goes to the status line
    // instead.
    if (!f || !failInForm<linkConfirm>(m, f->id(), text)) notice(m, std::move(text));
    return;
  }
  m.offline = false;
  auto card = std::make_shared<linkCard>();
  card->back = f ? f->back : nullptr;
  card->code = lc.Code;
  card->expires = lc.ExpiresAt.time_since_epoch().count();
  card->handle = sanitize::Render(m.d.Handle, sanitize::Field::handle, m.limits);
  const std::string server(strutil::TrimSpace(m.d.Config.Server));
  card->server = cleanTitle(server);
  // Fixed when the answer arrives; the card counts the remaining time from this moment, not from
  // the moment of drawing.
  card->shownAt = now(m.d);
  // A code that fails the check gets no link, web address or QR picture, which leaves the card
  // nothing to copy.
  if (safeLinkCode(card->code)) {
    // Built from the handle and address in use, while the card's own fields hold versions cleaned
    // for display.
    card->link = linkstr::Format(m.d.Handle, server, card->code);
    if (!card->link.empty() && m.boardWeb) {
      card->webURL = linkstr::WebURL(server, card->link);
      card->qrOK = !card->webURL.empty() && modelTheme(m).Colored();
    }
  }
  // A code that comes back after the confirmation was left is never shown.
  if (showing) replaceForm(m, f->id(), std::move(card));
}

// ---- the card ----

std::vector<std::string> linkCard::hints() const {
  if (qrFull) return {"Q back", "esc close"};
  std::vector<std::string> out{"c copy"};
  if (qrOK) out.emplace_back("Q show QR");
  out.emplace_back("esc close");
  // The scroll range comes from the latest layout, so this hint depends on the text having been
  // measured as too tall.
  if (last->scrolled.max > 0) out.emplace_back("↑↓ scroll");
  return out;
}

term::Cmd linkCard::update(Model& m, const term::Msg& msg) {
  const auto* k = msg.as<term::KeyPressMsg>();
  if (k == nullptr) return {};
  const std::string key = keyName(*k);
  if (key == "Q" || key == "shift+q") {
    if (qrOK) qrFull = !qrFull;
  } else if (key == "c") {
    return copy(m);
  } else if (key == "q") {
    // Closes the card even from the full-size QR view, where esc and enter first go back to the
    // text.
    close(m);
  } else if (key == "esc" || key == "enter") {
    if (qrFull) {
      qrFull = false;
    } else {
      close(m);
    }
  } else if (auto to = qrFull ? std::nullopt
                               : scrollKeyed(key, last->scrolled.scroll, last->scrolled.max, last->scrolled.shown)) {
    last.edit().scrolled.scroll = *to;
  }
  return {};
}

term::Cmd linkCard::copy(Model& m) {
  if (!safeLinkCode(code)) return {};
  // A reference to whichever string is used, so no further copy of the secret is made here.
  const std::string& what = link.empty() ? code : link;
  if (what.empty()) return {};
  copyResult r = copyText(m, what);
  if (r.copied) {
    copied = expires <= 0 ? "Copied. It works once."
                          : "Copied. It works once and expires at " + clockUTC(expires) + " UTC.";
  } else {
    copied = "Copied if your terminal allows it; otherwise select it (hold " + selectModifier(m) +
             " while you drag).";
  }
  // The card's own line can sit below a short window's fold; the status line is always in view.
  notice(m, copied);
  return std::move(r.cmd);
}

cardText linkCard::text(const Model& m, int w) const {
  const Theme& th = modelTheme(m);
  cardText t;
  lines& out = t.text;
  auto rowOf = [&](std::vector<seg> segs) { out.push_back(row(w, false, segs, {}, th.Selected)); };
  out.push_back(textLine(w, "Link code for " + handle, th.Primary));
  add(out, wrapStyled("This code works once. Keep it to yourself: anyone who has it can add a device to your account.",
                      w, th.Warning));
  out.push_back(blankLine(w));
  if (!safeLinkCode(code)) {
    add(out, wrapStyled("This screen cannot show that code safely, so it is not shown. Close this card and ask for a "
                        "new one.",
                        w, th.Error));
    // Returns before any area is added, so a click on this version of the card does nothing.
    t.footFrom = out.size();
    return t;
  }
  if (!link.empty()) {
    add(out, wrapStyled("On the other device, start nuvrel, choose to link an existing account, and paste this link "
                        "string into it (c copies it):",
                        w, th.Text));
    out.push_back(blankLine(w));
    // Two cells go to the indent. At w = 40 a link of 80 bytes becomes rows of 38, 38 and 4.
    const auto pieces = chunk(link, static_cast<size_t>(std::max(w - 2, 1)));
    const int first = static_cast<int>(out.size());
    for (const auto& p : pieces) rowOf({plain("  "), styled(p, th.Accent)});
    // A link on one row is a button just as wide as its text: 30 cells long, it covers cells 2 up
    // to but not including 32. A split link makes its full rows the area instead.
    if (pieces.size() == 1) {
      t.areas.push_back({first, first + 1, 2, 2 + widthOf(pieces[0]), true});
    } else {
      t.areas.push_back({first, static_cast<int>(out.size()), 0, w, false});
    }
    out.push_back(blankLine(w));
    add(out, wrapStyled("Or enter these by hand:", w, th.Dim));
  } else {
    add(out, wrapStyled("On the other device, start nuvrel, choose to link an existing account, and enter:", w,
                        th.Text));
    out.push_back(blankLine(w));
  }
  if (!server.empty()) rowOf({styled(padRight("Server", labelCells), th.Dim), plain(server)});
  rowOf({styled(padRight("Handle", labelCells), th.Dim), plain(handle)});
  // Taken before the row is added, so it is that row's own index.
  const int codeRow = static_cast<int>(out.size());
  rowOf({styled(padRight("Code", labelCells), th.Dim), styled(code, th.Accent)});
  t.areas.push_back({codeRow, codeRow + 1, labelCells, labelCells + widthOf(code), true});
  out.push_back(blankLine(w));
  const std::string exp =
      expires <= 0 ? "Expires -."
                   : "Expires " + utcText(expires) + ", in " + waitText(untilMs(expires, shownAt)) + ".";
  add(out, wrapStyled(exp, w, th.Dim));
  if (!copied.empty()) add(out, wrapStyled(copied, w, th.Ok));
  if (!webURL.empty()) {
    add(out, wrapStyled(th.Colored() ? "Or scan the QR code with a phone: it opens the web client with all of this "
                                       "filled in."
                                     : "A QR code for a phone is not shown with colours off (NO_COLOR): it needs "
                                       "dark on light to scan.",
                        w, th.Dim));
  }
  out.push_back(blankLine(w));
  // Marks where the closing lines begin; layout keeps them in view while the text above scrolls.
  t.footFrom = out.size();
  add(out, wrapStyled("c copies; esc, q or enter closes this card.", w, th.Dim));
  return t;
}

const lines& linkCard::qr(const drawCtx& dc) const {
  auto& d = last.in(dc);
  if (!d.qrMade_) {
    if (!webURL.empty() && modelTheme(dc.m).Colored()) d.qrCache_ = qrLines(webURL);
    // Set even when no picture was made, so an empty result is not worked out again on each frame.
    d.qrMade_ = true;
  }
  return d.qrCache_;
}

cardText linkCard::layout(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  if (qrFull) return qrAlone(dc, w, h);
  const auto& q = qr(dc);
  const int qw = q.empty() ? 0 : q.front().cells();
  const int qh = static_cast<int>(q.size());
  cardText t = text(m, w);
  // First choice: the picture below the text, with one blank row between. It is used only when
  // everything fits without scrolling.
  if (!q.empty() && w >= qw && h >= static_cast<int>(t.text.size()) + qh + 1) {
    t.text.push_back(blankLine(w));
    vecutil::Append(t.text, q);
    t.qrShown = true;
  } else if (const int c = w - qw - 2; !q.empty() && c >= std::max(widthOf(link) + 2, besideMin) && h >= qh) {
    // The narrower column can wrap into more rows, so the text is laid out and measured again.
    // With w = 90, a picture 40 wide and a link of 40 cells, c is 48 and the minimum is max(42,
    // 44) = 44, so the link still fits on one row.
    cardText narrow = text(m, c);
    if (static_cast<int>(narrow.text.size()) <= h) {
      const int n = std::max(static_cast<int>(narrow.text.size()), qh);
      narrow.text = joinCols(n, blankLine(2), {block{c, narrow.text}, block{qw, q}});
      narrow.qrShown = true;
      t = std::move(narrow);
    }
  }
  if (t.qrShown) {
    t.text.resize(static_cast<size_t>(std::max(h, 0)), blankLine(w));
    return t;
  }
  // Taller than the window: the text scrolls above its closing lines.
  const auto footAt = t.text.begin() + static_cast<std::ptrdiff_t>(std::min(t.footFrom, t.text.size()));
  lines foot(footAt, t.text.end());
  t.text.erase(footAt, t.text.end());
  auto& d = last.in(dc);
  t.text = overflowLines(std::move(t.text), foot, w, h, d.scrolled, {}, modelTheme(m).Dim);
  std::erase_if(t.areas, [&](tui::hoverArea& a) {
    // Moves each area to the rows where it now appears. One scrolled wholly out of view ends up
    // with no rows and is dropped, so it cannot be clicked.
    std::tie(a.y0, a.y1) = d.scrolled.rows(a.y0, a.y1);
    return a.y0 == a.y1;
  });
  return t;
}

cardText linkCard::qrAlone(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  const auto& q = qr(dc);
  const int qw = q.empty() ? 0 : q.front().cells();
  const int qh = static_cast<int>(q.size());
  cardText t;
  lines scan = wrapStyled("Scan with a phone to open the web client. It works once.", w, th.Dim);
  if (q.empty() || w < qw || h < qh + 1 + static_cast<int>(scan.size())) {
    std::string s = "The window is too small for the QR code.";
    if (!q.empty()) {
      // The message speaks of the whole window, so what surrounds the card is added: a picture 41
      // wide in a card 36 wide and a window of 40 needs 45 columns. The 2 stands for the caption
      // and the blank row.
      s += " It needs a window of " + std::to_string(qw + std::max(m.w - w, 0)) + " columns and " +
           std::to_string(qh + std::max(m.h - h, 0) + 2) + " rows.";
    }
    s += " Make the window larger or the text smaller, or Q goes back to the code.";
    t.text = wrapStyled(s, w, th.Warning);
  } else {
    t.text = std::move(scan);
    t.text.push_back(blankLine(w));
    // Half the spare width goes to the left and the rest to the right: at w = 80 a picture 41 wide
    // gets 19 cells before it.
    const styledLine pad = blankLine((w - qw) / 2);
    for (const auto& l : q) t.text.push_back(exactly(pad + l, w));
    t.qrShown = true;
  }
  t.text.resize(static_cast<size_t>(std::max(h, 0)), blankLine(w));
  return t;
}

lines linkCard::view(const drawCtx& dc, int w, int h) const { return layout(dc, w, h).text; }

std::optional<tui::hoverArea> linkCard::hoverArea(Model& m, int x, int y, int w, int h) {
  // The hover comes outside a frame: the card is laid out in a context of its own.
  for (const auto& a : layout(drawCtx(m), w, h).areas) {
    // A button is tested on its single row and its cells, a larger area on its rows alone. The
    // upper bounds are exclusive.
    if (a.button ? (y == a.y0 && x >= a.x0 && x < a.x1) : (y >= a.y0 && y < a.y1)) return a;
  }
  return std::nullopt;
}

term::Cmd linkCard::click(Model& m, int x, int y, int w, int h) {
  if (!hoverArea(m, x, y, w, h)) return {};
  return copy(m);
}

void linkCard::wipe() {
  client::Wipe(code);
  client::Wipe(link);
  client::Wipe(webURL);
  // The cached picture encodes the web address, which is made from the link and its code, so its
  // rows are wiped as well.
  auto& d = last.edit();
  for (auto& l : d.qrCache_) tui::wipe(l);
  d.qrCache_.clear();
  d.qrMade_ = false;
}

void linkCard::close(Model& m) {
  wipe();
  qrFull = false;
  // Must stay last: replacing the overlay can destroy this card, so no member may be used
  // afterwards. If another overlay has taken its place, that one is left open.
  if (m.overlay.get() == this) m.overlay = std::exchange(back, nullptr);
}

void registerLinkDevice() { handle<linkMsg, onLinkMsg>(); }

}  // namespace nuvrel::tui
