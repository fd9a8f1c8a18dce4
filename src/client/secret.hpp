// Tokens and signed proofs are overwritten before their memory is let go.
#pragma once

#include <string>

namespace nuvrel::client {

// Overwrites a string's bytes and empties it.
void Wipe(std::string& s);

}  // namespace nuvrel::client
