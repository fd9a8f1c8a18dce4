// The marketplace acknowledgements in force on one board, by kind ("listing", "reply",
// "mandate"): every board starts with the same text and version; a test may change a kind's, and
// writes carrying the old version are refused with the new text. Call with the State's lock held.
#pragma once

#include <string>
#include <string_view>

namespace nuvrel::testboard {

class State;

struct AckInForce {
  std::string text{}, agree{}, version{};
};

AckInForce AckOf(const State& s, std::string_view kind);
void SetAckOf(State& s, std::string_view kind, AckInForce a);

}  // namespace nuvrel::testboard
