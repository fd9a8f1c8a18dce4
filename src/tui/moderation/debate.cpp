// The debate key in the reader: why it cannot open the debate chooser, else the chooser (a form of
// the staff action engine) through the write gate.
#include "tui/core/gate.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/reading/reading.hpp"
#include "tui/staff/staff.hpp"

namespace nuvrel::tui {

namespace {

std::string debateRefusal(Model& m, const readerState& r) {
  if (readerConv(r)) return "Open a thread first.";
  if (!readerLoaded(r)) return "The thread is still loading.";
  if (!debateKeys(m, r).empty()) return {};
  const std::string& nuvrel = readerHead(r).NuvrelKey;
  if (nuvrel.empty() || nuvrel == "none") return "A district's general area has no debate place.";
  return "This place has no debate place turned on.";
}

}  // namespace

term::Cmd openDebate(Model& m, readerState& r) {
  if (std::string why = debateRefusal(m, r); !why.empty()) {
    notice(m, std::move(why));
    return {};
  }
  return gateWrite(m, "moving to a debate place", "debate:" + std::to_string(readerHead(r).ID),
                   [](Model& mm) -> term::Cmd {
                     openDebateChooser(mm);
                     return {};
                   },
                   {});
}

}  // namespace nuvrel::tui
