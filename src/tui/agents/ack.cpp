#include "tui/agents/ack.hpp"

#include "client/errors.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/sentence.hpp"
#include "tui/writing/composer.hpp"
#include "tui/writing/listing.hpp"

namespace nuvrel::tui {

namespace {

constexpr const char* kAckFirst = "The marketplace terms must be accepted first.";

}  // namespace

std::string ackKindFor(const composer& c, Model& m) {
  if (c.mode == modeThread) return listingNuvrel(c, m) ? "listing" : "";
  const bool aboutThread = c.mode == modeReply || (c.mode == modeDM && c.reThread != 0);
  return aboutThread && c.market ? "reply" : "";
}

term::Cmd askAck(Model&, composer& c, const std::string&) {
  c.errText = kAckFirst;
  return {};
}

term::Cmd askAckChanged(Model&, composer& c, const Error& err) {
  const auto* e = errors::as<client::APIError>(err);
  const std::string text = e != nullptr ? cleanBlurb(e->AckText) : std::string();
  c.errText = text.empty() ? std::string(kAckFirst) : sentence(text);
  return {};
}

}  // namespace nuvrel::tui
