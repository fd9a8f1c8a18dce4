/*
 * Builds plain errors and recognises fixed ones by the address of their node, so equal texts alone
 * never match.
 */
#include "base/errors.hpp"

namespace nuvrel::errors {

Error New(std::string text) { return Make<Message>(std::move(text)); }

Error Wrap(const Error& cause, std::string text) { return Make<Message>(std::move(text), cause.shared()); }

bool is(const Error& err, const Error& target) {
  // An empty target matches only an empty err.
  if (!target) return !err;
  for (const Node* n = err.node(); n != nullptr; n = n->cause().get()) {
    if (n == target.node()) return true;
  }
  return false;
}

}  // namespace nuvrel::errors
