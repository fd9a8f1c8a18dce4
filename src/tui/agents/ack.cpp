#include "tui/agents/agents.hpp"

#include "client/errors.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/sentence.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::tui {

namespace {

constexpr const char* kAckFirst = "The marketplace terms must be accepted first.";

}  // namespace

std::string ackKindFor(const composer& c, Model& m) {
  if (listingNuvrel(c, m)) return "listing";
  return writesInMarket(c) ? "reply" : "";
}

term::Cmd askAck(Model&, composer& c, const std::string&) {
  setComposerError(c, kAckFirst);
  return {};
}

term::Cmd askAckChanged(Model&, composer& c, const Error& err) {
  const auto* e = errors::as<client::APIError>(err);
  const std::string text = e != nullptr ? cleanBlurb(e->AckText) : std::string();
  setComposerError(c, text.empty() ? std::string(kAckFirst) : sentence(text));
  return {};
}

}  // namespace nuvrel::tui
