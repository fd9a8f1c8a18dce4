// The debate key in the reader: why it cannot open the debate chooser, else the chooser through the
// write gate.
#include "tui/moderation/debate.hpp"

#include "tui/core/gate.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/moderation/state.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

namespace {

debateChooser& lent() {
  static debateChooser c;
  return c;
}

}  // namespace

void lendDebateChooser(debateChooser c) { lent() = c; }

std::vector<std::string> debateOpts(Model& m, const readerState& r) {
  return lent().keys ? lent().keys(m, r) : std::vector<std::string>{};
}

std::string debateRefusal(Model& m, const readerState& r) {
  if (readerConv(r)) return "Open a thread first.";
  if (!readerLoaded(r)) return "The thread is still loading.";
  if (!debateOpts(m, r).empty()) return {};
  const std::string& nuvrel = readerHead(r).NuvrelKey;
  if (nuvrel.empty() || nuvrel == "none") return "A district's general area has no debate place.";
  return "This place has no debate place turned on.";
}

term::Cmd openDebate(Model& m, readerState& r) {
  if (std::string why = debateRefusal(m, r); !why.empty()) {
    notice(m, std::move(why));
    return {};
  }
  return gateWrite(
      m, "moving to a debate place", "debate:" + std::to_string(readerHead(r).ID),
      [&m]() -> term::Cmd {
        if (lent().open) lent().open(m);
        return {};
      },
      {});
}

}  // namespace nuvrel::tui
