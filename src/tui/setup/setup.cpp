#include "tui/setup/setup.hpp"

#include "client/records.hpp"
#include "tui/core/model.hpp"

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

term::Cmd cmdGPC(Model&) { return {}; }


}  // namespace nuvrel::tui
