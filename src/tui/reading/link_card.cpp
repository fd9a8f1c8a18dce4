/*
 * Asks before a link leaves the program: the address is inspected, put on an overlay with its host
 * picked out and its warnings listed, and handed to the opener only on enter or y. Both entry
 * points go through putLinkCard, which keeps the covered overlay in back. Drawing leaves the line
 * count, the visible rows and the scroll in last, and the scroll keys work from those numbers, so
 * they depend on a drawing having come first. A failed opening fills cannot, which changes the
 * hints and the closing advice and turns enter off.
 */
#include "tui/reading/link_card.hpp"

#include <algorithm>
#include <limits>

#include "base/strutil.hpp"
#include "base/vecutil.hpp"
#include "sanitize/sanitize.hpp"
#include "term/key.hpp"
#include "tui/core/clipboard.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/draw/fit.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/theme.hpp"
#include "tui/reading/links.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

namespace {

// Compared with the whole error text of the opener in urlCard::open; any other wording falls
// through to the general "Could not open it" message.
constexpr std::string_view noOpenerText = "this program cannot open links here";

// Works on bytes: those of a multi-byte UTF-8 letter fall outside 32 to 126 whether char is signed
// or not, so one such letter makes the answer false.
bool printableHost(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= 32 && c <= 126; });
}

void warn(lines& out, std::string_view text, int w, const Theme& th) {
  auto ls = wrapStyled("! " + std::string(text), w, th.Warning);
  out.insert(out.end(), ls.begin(), ls.end());
}

void note(lines& out, std::string_view text, int w, const Theme& th) {
  auto ls = wrapStyled("· " + std::string(text), w, th.Dim);
  out.insert(out.end(), ls.begin(), ls.end());
}

}  // namespace

// The title length limit is lifted to the largest int so that it does not shorten a long host; a
// cut name could hide the end that tells which site it is.
std::string shownText(std::string_view text) {
  sanitize::Limits l = sanitize::DefaultLimits();
  l.TitleMax = std::numeric_limits<int>::max();
  return sanitize::Render(text, sanitize::Field::title, l);
}

namespace {

// A link that inspection rejects leaves only a notice, and the overlay on screen stays as it was.
void putLinkCard(Model& m, std::string_view url, std::string_view label, bool sponsor) {
  std::optional<links::Info> info = links::Inspect(url);
  if (!info) {
    notice(m, "That is not a link this program opens (only http and https).");
    return;
  }
  auto card = std::make_shared<urlCard>();
  card->info = std::move(*info);
  card->label = std::string(label);
  card->sponsor = sponsor;
  // Taken before the next line replaces the overlay, so a picker that opened this card stays alive
  // and esc can return to it.
  card->back = m.overlay.share();
  m.overlay = std::move(card);
}

}  // namespace

void openLinkCard(Model& m, std::string_view url, std::string_view label) { putLinkCard(m, url, label, false); }

void openSponsorLink(Model& m, std::string_view url, std::string_view label) { putLinkCard(m, url, label, true); }

// Once cannot is set, enter is no longer offered, in step with update, which then ignores it.
std::vector<std::string> urlCard::hints() const {
  if (!cannot.empty()) return {"c copy", "esc cancel"};
  return {"enter open", "c copy", "esc cancel", "↑↓ scroll"};
}

// Each failure writes its reason to cannot and leaves the card up, so the member can still copy
// the link; only success closes it.
term::Cmd urlCard::open(Model& m) {
  if (!links::Openable(info.URL)) {
    cannot = "This is not a link this program opens.";
    return {};
  }
  if (!m.d.OpenURL) {
    cannot = "This program cannot open links here.";
    return {};
  }
  Status st = m.d.OpenURL(info.URL);
  if (!st) {
    cannot = st.error().text() == noOpenerText
                 ? "This computer has no way for NUVREL to open links (no system opener was found)."
                 : "Could not open it: " + cleanTitle(st.error().text());
    return {};
  }
  // Copied out first because info belongs to the card, which the reset may destroy.
  const std::string host = shownText(info.Host);
  m.overlay.reset();  // may drop the card: nothing of it is read after
  notice(m, "Opened " + host + " in your browser.");
  return {};
}

term::Cmd urlCard::update(Model& m, const term::Msg& msg) {
  const auto* k = msg.as<term::KeyPressMsg>();
  if (k == nullptr) return {};
  const std::string key = k->String();
  // The furthest scroll by the last drawing: 40 lines with 9 rows for them give 31. The outer max
  // keeps the clamps below valid when the card fits.
  const int most = std::max(last->lines_ - last->height, 0);
  if (key == "enter" || key == "y") {
    if (cannot.empty()) return open(m);
  } else if (key == "c") {
    const std::string url = info.URL, host = shownText(info.Host);
    m.overlay.reset();  // may drop the card: nothing of it is read after
    auto [cmd, worked] = copyText(m, url);
    notice(m, worked ? "Copied the link: " + host : copyMaybeText(m, "the link (" + host + ")"));
    return cmd;
  } else if (key == "down" || key == "j") {
    last.edit().scroll = std::clamp(last->scroll + 1, 0, most);
  } else if (key == "up" || key == "k") {
    last.edit().scroll = std::clamp(last->scroll - 1, 0, most);
  } else if (key == "esc" || key == "q" || key == "n" || key == "h" || key == "left") {
    // Brings back what the card covered, whereas opening and copying reset the overlay and so
    // close a picker underneath too.
    m.overlay = back;
  }
  return {};
}

lines urlCard::urlLines(const Model& m, int w) const {
  const Theme& th = paneTheme(m);
  lines out;
  if (w < 1) return out;
  const std::string& url = info.URL;
  const size_t userFrom = info.Userinfo.empty() ? info.HostStart : info.HostStart - std::min(info.HostStart, info.Userinfo.size() + 1);
  std::vector<seg> cur;
  int x = 0;
  for (const cluster& c : clusters(url)) {
    // The cluster's place in the address comes from pointer distance, so it can be compared with
    // the host's byte range; this needs clusters that view url itself, not a copy.
    const size_t at = static_cast<size_t>(c.s.data() - url.data());
    const int cw = std::max(c.w, 1);
    // The x > 0 test lets a cluster wider than the whole row stand alone instead of first pushing
    // an empty row.
    if (x + cw > w && x > 0) {
      out.push_back(row(w, false, cur, {}, th.Selected));
      cur.clear();
      x = 0;
    }
    term::Style st = th.Text;
    if (at >= info.HostStart && at < info.HostEnd) {
      st = term::Style(th.Warning).Bold();
    } else if (!info.Userinfo.empty() && at >= userFrom && at < info.HostStart) {
      st = th.Error;
    }
    // A zero-width cluster still takes its cell.
    cur.push_back(styled(std::string(c.s) + (c.w == 0 ? " " : ""), st));
    x += cw;
  }
  if (!cur.empty()) out.push_back(row(w, false, cur, {}, th.Selected));
  return out;
}

lines urlCard::body(const Model& m, int w) const {
  const Theme& th = paneTheme(m);
  const std::string host = shownText(info.Host);
  lines out{textLine(w, "Open this link?", term::Style(th.Primary).Bold())};
  if (!label.empty()) out.push_back(textLine(w, shownText(label), th.Dim));
  out.emplace_back();
  lines addr = urlLines(m, w);
  out.insert(out.end(), addr.begin(), addr.end());
  out.emplace_back();
  vecutil::Append(out, wrapStyled("Site: " + host, w, term::Style(th.Warning).Bold()));
  if (sponsor) vecutil::Append(out, wrapStyled("This is a sponsor's link.", w, th.Warning));
  // The host as the address spells it, which may differ from both the displayed and the ASCII
  // form. The min turns a reversed range into length zero.
  const std::string_view written =
      std::string_view(info.URL).substr(info.HostStart, info.HostEnd - std::min(info.HostStart, info.HostEnd));
  if (!info.ASCIIHost.empty() && info.ASCIIHost != written) {
    vecutil::Append(out, wrapStyled("Sent to the network as: " + shownText(info.ASCIIHost), w, th.Dim));
  }
  if (!info.Userinfo.empty()) {
    warn(out, "The part before the @ (" + shownText(info.Userinfo) + ") is not the site. This link opens " + host + ".",
         w, th);
  }
  if (info.Lookalike) {
    // Three cases: xn-- still in the displayed host means it did not decode; otherwise an
    // all-ASCII written host means punycode that did decode; what remains is an address with the
    // foreign letters written directly.
    if (strutil::AsciiLower(info.Host).find("xn--") != std::string::npos) {
      warn(out, "This name is written in punycode (xn--) that does not decode. It may imitate another site.", w, th);
    } else if (printableHost(written)) {
      warn(out, "This name is written in punycode (xn--) and reads as " + host + ". It may imitate another site.", w,
           th);
    } else {
      warn(out, "This name uses letters outside a to z. It may imitate another site.", w, th);
    }
  }
  if (info.MixedScript) {
    warn(out, "This name mixes letters from different alphabets, a common way to copy a real site's name.", w, th);
  }
  if (info.Shortener) warn(out, host + " is a link shortener: it hides where the link really goes.", w, th);
  if (info.IP) warn(out, "This is a numeric address, not a site name.", w, th);
  if (info.Long) {
    note(out, "This link is long (" + std::to_string(info.URL.size()) + " characters). All of it is shown above.", w,
         th);
  }
  if (info.Plain()) note(out, "Not encrypted (http, not https).", w, th);
  out.emplace_back();
  vecutil::Append(out, wrapStyled("NUVREL does not host or check what links point to. Opening one takes you off "
                                  "NUVREL, and the site you open sees your address.",
                                  w, th.Dim));
  out.emplace_back();
  if (!cannot.empty()) {
    vecutil::Append(
        out, wrapStyled(cannot + " Press c to copy the link, then paste it into a browser yourself.", w, th.Error));
  } else {
    vecutil::Append(out, wrapStyled("enter opens it in your browser · c copies it · esc cancels", w, th.Accent));
  }
  return out;
}

lines urlCard::view(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  lines all = body(m, w);
  const int n = static_cast<int>(all.size());
  // Recorded even though view is const, because update has no other way to learn the size the card
  // was drawn at.
  auto& d = last.in(dc);
  d.lines_ = n;
  d.height = h;
  if (n <= h) {
    d.scroll = 0;
    return fillLines(std::move(all), h);
  }
  const int window = std::max(h - 1, 1);
  d.height = window;
  // A resize can leave the old scroll past the new end, so it is brought back before the lines are
  // sliced.
  d.scroll = std::clamp(d.scroll, 0, std::max(n - window, 0));
  lines out(all.begin() + d.scroll, all.begin() + std::min(n, d.scroll + window));
  const int below = n - window - d.scroll;
  const Theme& th = paneTheme(m);
  out.push_back(textLine(w,
                         below > 0 ? "↑↓ scroll: " + std::to_string(below) + " more lines below"
                                   : "↑ scroll up for the rest",
                         th.Warning));
  return fillLines(std::move(out), h);
}

}  // namespace nuvrel::tui
