#include "tui/agents/agents.hpp"

#include "client/api.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/draw/rows.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

namespace {

// The forms these keys open come with the marketplace screens.
term::Cmd notYet(Model& m) {
  notice(m, "Not available yet.");
  return {};
}

}  // namespace

bool canSetStatus(Model& m, const readerState& r) {
  return readerLoaded(r) && readerHead(r).Listing && mineHandle(m, readerHead(r).Author);
}

term::Cmd statusKey(Model& m, readerState&) { return notYet(m); }
term::Cmd negotiateKey(Model& m, readerState&) { return notYet(m); }
term::Cmd writeToAuthor(Model& m, readerState&) { return notYet(m); }

client::NegotiationAPI* negotiator(const Model& m) { return dynamic_cast<client::NegotiationAPI*>(m.d.API.get()); }

term::Cmd openNegotiations(Model& m) {
  if (negotiator(m) == nullptr) {
    notice(m, "This board does not offer negotiations.");
    return {};
  }
  return notYet(m);
}

}  // namespace nuvrel::tui
