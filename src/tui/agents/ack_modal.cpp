// The MARKETPLACE modal: the acknowledgement text, its agree and cancel buttons, and what agreeing
// or cancelling does to the composer it guards.
#include "base/strutil.hpp"
#include "tui/agents/market.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/busy.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/help.hpp"
#include "tui/core/model.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/theme.hpp"

namespace nuvrel::tui {

namespace {

// Shows an acknowledgement and turns a key or a click into agreeing or cancelling. fill ends the
// loading state with either a version, which makes agreeing possible, or an error text; update,
// view and click all test the version for this. view records the button positions and scroll range
// in last, and the input handlers read them from there, so input is judged against the latest
// drawing. Both answers go through close, which restores the earlier overlay before it deals with
// the composer.
constexpr std::string_view kCannotShow =
    "The board sent an acknowledgement this client cannot show, so nothing was posted. Your draft is kept.";
constexpr std::string_view kCannotShowMandate =
    "The board sent an acknowledgement this client cannot show, so no mandate was granted.";
constexpr std::string_view kChanged =
    "The acknowledgement has changed since you confirmed it. Please read it again.";
constexpr std::string_view kCancelButton = "[ Cancel ]";

}  // namespace

std::string ackModal::title() const {
  if (kind == "mandate") return "Before you let " + (agent ? agent->Handle : std::string()) + " list for you";
  if (kind == "listing") return "Before you post this listing";
  return "Before you reply to this listing";
}

std::string ackModal::agreeLabel() const {
  // The board's own wording wins; the fixed labels serve when it sent none.
  if (!agree.empty()) return agree;
  if (kind == "mandate") return "I agree, grant the mandate";
  if (kind == "listing") return "Agree and post";
  return "I understand, post";
}

std::vector<std::string> ackModal::hints() const {
  if (loading) return {"esc cancel"};
  if (busy) return {"esc close"};
  if (!version.empty()) {
    std::vector<std::string> out{"y/enter " + strutil::AsciiLower(agreeLabel()), "n/esc cancel"};
    // Relies on the range found by the last drawing, so the hint appears once view has met a text
    // too tall for the window.
    if (last->scrolled.max > 0) out.emplace_back("↑↓ scroll");
    return out;
  }
  return {kind == "mandate" ? "esc close" : "esc back to the draft"};
}

// Also clears an earlier error, so an old failure does not stay under a new text. The raw strings
// are cleaned by showAck, and callers need not do it.
void ackModal::fill(const std::string& body, const std::string& agreeText, const std::string& v) {
  loading = false;
  errText.clear();
  ackShown s = showAck(client::AckText{.Text = body, .Agree = agreeText, .Version = v});
  text = std::move(s.text);
  agree = std::move(s.agree);
  version = std::move(s.version);
  // Without a version there is nothing to agree to; view then shows this message in place of the
  // text and buttons.
  if (version.empty()) errText = std::string(kind == "mandate" ? kCannotShowMandate : kCannotShow);
}

term::Cmd ackModal::close(Model& m, bool agreed) {
  if (kind == "mandate") return closeMandate(m, agreed);
  // Putting the composer back may drop the last hold on this modal.
  const formID form = c;
  std::string v = version;
  // Restores the earlier overlay only while this modal is still the one on show, so a newer
  // overlay is not thrown away.
  if (m.overlay.get() == this) m.overlay = back;
  composer* cc = asComposer(findForm(m, form).get());
  // The composer may have gone while the modal was open; then there is nothing to send or mark.
  if (cc == nullptr) return {};
  if (!agreed) {
    setComposerError(*cc, "Not posted. Your draft is kept.");
    return {};
  }
  // Sends with the version that was on show, copied before the overlay changed.
  return sendAgreed(m, *cc, std::move(v));
}

term::Cmd ackModal::update(Model& m, const term::Msg& msg) {
  const auto* k = msg.as<term::KeyPressMsg>();
  if (!k) return {};
  const std::string n = keyName(*k);
  if (busy) {
    // The grant is in flight and may still succeed: esc only puts the modal away, and the result
    // says what happened.
    if (n == "esc" && m.overlay.get() == this) m.overlay = back;
    return {};
  }
  if (n == "n" || n == "q" || n == "esc") return close(m, false);
  // Offsets are stored in last, so the next drawing starts from the new position.
  if (auto to = scrollKeyed(n, last->scrolled.scroll, last->scrolled.max, last->scrolled.shown)) {
    last.edit().scrolled.scroll = *to;
    return {};
  }
  if (n != "y" && n != "enter") return {};
  if (!loading && !version.empty()) return close(m, true);
  // Reached when loading is over but there is no version: enter goes back to the draft, while y
  // does nothing. During loading both keys are ignored.
  if (n == "enter" && !loading) return close(m, false);
  return {};
}

lines ackModal::view(const drawCtx& dc, int w, int h) const {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  lines out;
  auto& d = last.in(dc);
  // Reset first, because the early returns below draw no buttons and an old row must not stay
  // clickable.
  d.btnRow = -1;
  if (changed) {
    add(out, wrapStyled(kChanged, w, th.Warning));
    out.push_back(blankLine(w));
  }
  if (loading) {
    out.push_back(textLine(w, "Loading the acknowledgement\u2026", th.Dim));
    return fillLines(std::move(out), h);
  }
  if (version.empty()) {
    add(out, wrapStyled(errText, w, th.Error));
    out.push_back(blankLine(w));
    add(out, wrapStyled("esc goes back to your draft.", w, th.Dim));
    return fillLines(std::move(out), h);
  }
  size_t from = 0;
  // Splits at newlines and keeps empty paragraphs as blank lines: "a", an empty line and "b" give
  // three. The <= lets the last paragraph through even when it is empty.
  while (from <= text.size()) {
    const size_t nl = text.find('\n', from);
    const std::string para = text.substr(from, nl == std::string::npos ? std::string::npos : nl - from);
    if (para.empty()) {
      out.push_back(blankLine(w));
    } else {
      add(out, wrapStyled(para, w, th.Text));
    }
    if (nl == std::string::npos) break;
    from = nl + 1;
  }
  // A text taller than the window scrolls above the buttons.
  lines foot{blankLine(w)};
  if (busy) {
    foot.push_back(textLine(w, "Granting\u2026", th.Dim));
    foot.push_back(blankLine(w));
  }
  const std::string agreeBtn = "[ " + agreeLabel() + " ]";
  // The buttons' place within the footer: 1 normally, 3 when the "Granting" line and its blank
  // come first.
  const int btnAt = static_cast<int>(foot.size());
  d.agreeFrom = 0;
  d.agreeTo = widthOf(agreeBtn);
  // The 2 must match the gap drawn between the buttons. "[ Agree and post ]" is 18 wide, so it
  // covers columns 0 to 17, and the 10 columns of Cancel run from 20 to 29.
  d.cancelFrom = d.agreeTo + 2;
  d.cancelTo = d.cancelFrom + widthOf(kCancelButton);
  foot.push_back(row(w, false,
                     {styled(agreeBtn, th.Selected), plain("  "), styled(std::string(kCancelButton), th.Accent)}, {},
                     th.Selected));
  if (!errText.empty()) {
    foot.push_back(blankLine(w));
    add(foot, wrapStyled(errText, w, th.Error));
  }
  out = overflowLines(std::move(out), foot, w, h, d.scrolled, {}, th.Dim);
  // Known only now, since overflowLines decides where the footer starts: a footer at row 12 puts
  // the buttons on row 13.
  d.btnRow = d.scrolled.footTop + btnAt;
  return out;
}

term::Cmd ackModal::click(Model& m, int x, int y, int, int) {
  // Nothing is clickable while loading, while a grant is in flight or without a version. The end
  // columns are exclusive, so a click in the gap between the buttons does nothing.
  if (loading || busy || version.empty() || y != last->btnRow) return {};
  if (x >= last->agreeFrom && x < last->agreeTo) return close(m, true);
  if (x >= last->cancelFrom && x < last->cancelTo) return close(m, false);
  return {};
}

}  // namespace nuvrel::tui
