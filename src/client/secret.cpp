/*
 * Erases text through sodium_memzero, which the compiler may not drop as a dead store.
 */
#include "client/secret.hpp"

#include <sodium.h>

namespace nuvrel::client {

void Wipe(std::string& s) {
  if (!s.empty()) sodium_memzero(s.data(), s.size());
  s.clear();
}

}  // namespace nuvrel::client
