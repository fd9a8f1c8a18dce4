#include "tui/agents/ack.hpp"

#include "client/errors.hpp"
#include "tui/draw/rows.hpp"
#include "tui/writing/composer.hpp"
#include "tui/writing/sentence.hpp"

namespace nuvrel::tui {

term::Cmd askAckChanged(Model&, composer& c, const Error& err) {
  const auto* e = errors::as<client::APIError>(err);
  const std::string text = e != nullptr ? cleanBlurb(e->AckText) : std::string();
  c.errText = text.empty() ? "The marketplace terms must be accepted first." : sentence(text);
  return {};
}

}  // namespace nuvrel::tui
