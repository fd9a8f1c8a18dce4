/*
 * Builds a composer whose title field holds the recipient and makes it the overlay; a message
 * about a thread also carries that thread, its market flag and a context line.
 */
#include "tui/writing/dm_composer.hpp"

#include "tui/core/model.hpp"
#include "tui/writing/composer.hpp"

namespace nuvrel::tui {

std::shared_ptr<composer> newDMComposer(Model& m, const std::string& recipient) {
  auto c = std::make_shared<composer>();
  c->mode = modeDM;
  c->titleEd = newEditor(edHandle, 0);
  c->order = {fieldTitle, fieldBody, fieldPost};
  if (!recipient.empty()) {
    c->titleEd.setText(recipient);
    // Read back from the editor, which drops characters a handle cannot hold: "@ann" is kept as
    // "ann".
    c->orig = c->titleEd.text();
    c->focusField(fieldBody);
  }
  c->applyLimits(m);
  return c;
}

void openDMComposer(Model& m, const std::string& recipient) { m.overlay = newDMComposer(m, recipient); }

void openMessageAbout(Model& m, const std::string& recipient, int64_t thread, bool market, std::string context) {
  auto c = newDMComposer(m, recipient);
  c->reThread = thread;
  c->market = market;
  if (!context.empty()) c->context = {std::move(context)};
  m.overlay = c;
}

}  // namespace nuvrel::tui
