#include "tui/setup/setup.hpp"

#include "client/records.hpp"
#include "tui/core/model.hpp"
#include "tui/versions/versions.hpp"

namespace nuvrel::tui {

void maybeWelcome(Model&) {}

void noteBoardTerms(Model& m, const std::optional<client::BoardTerms>& terms) {
  if (!m.terms) m.terms.emplace();
  if (terms && !terms->Version.empty()) {
    m.terms->board = terms->Version;
  } else {
    m.terms->board.reset();
  }
}

void noteAckedTerms(Model& m, const std::string& acked) {
  if (!m.terms) m.terms.emplace();
  m.terms->acked = acked;
  // meKnown stays unset until the changed-terms card can be drawn: armed now, it would take the
  // keys behind a card nobody sees.
}

void termsWatch(Model& m) {
  if (!m.terms || m.terms->shown || !m.terms->board || !m.terms->meKnown) return;
  if (m.terms->acked == *m.terms->board) return;
  bool covered = m.welcome || m.splash || m.overlay || m.saver || (m.upd && m.upd->tooOld) || m.welcomeWait;
  if (covered || (m.agentOfferPending && !m.d.NoWelcome)) return;
  m.terms->shown = true;
  m.welcome.emplace().terms = true;
}

}  // namespace nuvrel::tui
