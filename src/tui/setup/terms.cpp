/*
 * Decides when the board's changed terms are owed to the member, words them as blocks for the
 * welcome card, and records the acknowledgement. The board's terms and the acknowledged version
 * arrive separately through noteBoardTerms and noteTermsAck, in either order, and both land in
 * m.terms. termsWatch compares them once both are there and opens the card. Enter on that card
 * sends the version, and onTermsAck stores it as acknowledged only when the service has accepted
 * it.
 */
#include "tui/setup/terms.hpp"

#include "base/strutil.hpp"
#include "client/api.hpp"
#include "links/links.hpp"
#include "tui/core/board_state.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/help.hpp"
#include "tui/core/limits.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/rows.hpp"
#include "tui/setup/welcome.hpp"
#include "tui/versions/versions.hpp"

namespace nuvrel::tui {

namespace {

// Gives the address as links::Inspect returns it, or an empty string when it is not accepted;
// termsBlocks leaves out the row for an empty one.
std::string acceptedURL(const std::string& url) {
  auto info = links::Inspect(url);
  return info ? info->URL : std::string();
}

}  // namespace

void noteBoardTerms(Model& m, const std::optional<client::BoardTerms>& terms) {
  if (!m.terms) m.terms.emplace();
  if (!terms || oneLine(cleanTitle(terms->Version)).empty()) {
    m.terms->board.reset();
    return;
  }
  m.terms->board = client::BoardTerms{
      .Version = terms->Version,
      .Summary = boardText(terms->Summary, 2000),
      .Effective = oneLine(cleanTitle(terms->Effective)),
      .URL = acceptedURL(terms->URL),
      .AnnouncementURL = acceptedURL(terms->AnnouncementURL),
  };
}

void noteTermsAck(Model& m, const std::string& acked) {
  if (!m.terms) m.terms.emplace();
  m.terms->acked = acked;
  // Tells an empty acknowledgement from one not yet heard of: without it termsWatch would show the
  // card to everyone before their record arrived.
  m.terms->meKnown = true;
}

void termsWatch(Model& m) {
  if (!m.terms || m.terms->shown || !m.terms->board || !m.terms->meKnown) return;
  if (m.terms->acked == m.terms->board->Version) return;
  // Returns without setting shown, so a covered notice is only put off and a later call can still
  // open it.
  bool covered = m.welcome || m.splash || m.overlay || m.saver || refusedTooOld(m) || m.welcomeWait;
  if (covered || (m.agentOfferPending && !m.d.NoWelcome)) return;
  m.terms->shown = true;
  m.welcome.emplace().terms = true;
}

std::vector<welcomeBlock> termsBlocks(const Model& m) {
  if (!m.terms || !m.terms->board) return {};
  const client::BoardTerms& t = *m.terms->board;
  std::string name = welcomeName(m);
  if (name.empty()) name = "this board";
  std::vector<welcomeBlock> out{{wPara, {}, "The terms of " + name + " have changed. What changed:"}};
  // Splits the summary at blank lines. For "A\n\nB" the first pass finds the break at 1 and takes
  // "A", then continues from 3 and takes "B" up to the end. Pieces with only white space are
  // dropped.
  for (size_t from = 0;;) {
    size_t at = t.Summary.find("\n\n", from);
    std::string_view piece = strutil::TrimSpace(std::string_view(t.Summary).substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (!piece.empty()) out.push_back({wPara, {}, std::string(piece)});
    if (at == std::string::npos) break;
    from = at + 2;
  }
  if (!t.Effective.empty()) {
    out.push_back({wPara, {}, "They take effect on " + t.Effective + ". Using " + name + " from then on means you accept them."});
  }
  if (!t.URL.empty()) out.push_back({wKeyRow, "full terms", t.URL});
  if (!t.AnnouncementURL.empty()) out.push_back({wKeyRow, "announcement", t.AnnouncementURL});
  out.push_back({wPara, {}, "Press enter to say you have read this; it is not shown again. esc shows it again next time."});
  return out;
}

std::vector<std::string> termsHints(int maxScroll) {
  std::vector<std::string> out{"enter I have read this", "esc later"};
  if (maxScroll > 0) out.emplace_back("↑↓ scroll");
  return out;
}

term::Cmd termsKey(Model& m, const term::KeyPressMsg& k) {
  std::string n = keyName(k);
  if (n == "enter" || n == "space") {
    // Closed before the request goes out; a failed acknowledgement shows as a notice, not on the
    // card.
    m.welcome.reset();
    if (!m.terms || !m.terms->board || !m.d.API) return {};
    return termsAcknowledge(m, m.terms->board->Version);
  }
  if (n == "esc" || n == "q") {
    // Nothing is sent, so the terms stay owed, but shown remains set and termsWatch does not
    // reopen the card in this run.
    m.welcome.reset();
    return {};
  }
  // Brings the scroll into range for the current size first, so that the key moves from a position
  // that is really on screen.
  wLayout l = clampWelcome(m);
  if (auto s = scrollKeyed(n, m.welcome->scroll, l.maxScroll, l.viewRows)) m.welcome->scroll = *s;
  return {};
}

term::Cmd termsAcknowledge(Model& m, const std::string& version) {
  return [api = m.d.API, c = ctx(m.d), version]() -> term::Msg {
    Status st = api->AckTerms(c, version);
    return termsAckMsg{.version = version, .err = st ? Error() : st.error()};
  };
}

term::Cmd onTermsAck(Model& m, const termsAckMsg& msg) {
  if (msg.err) {
    notice(m, "Could not record that you have read the terms (" + writeFailText(m, msg.err) +
                  "); they will be shown again next time.");
    return {};
  }
  online(m);
  if (!m.terms) m.terms.emplace();
  // Takes the version that was sent, not the board's current one: if newer terms arrived while the
  // request was out, they still count as unread.
  m.terms->acked = msg.version;
  return {};
}

}  // namespace nuvrel::tui
