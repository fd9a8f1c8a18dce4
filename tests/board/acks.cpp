#include "board/acks.hpp"

#include "board/routes_content.hpp"
#include "board/state.hpp"

namespace nuvrel::testboard {

AckInForce AckOf(const State& s, std::string_view kind) {
  if (auto k = s.acks.find(kind); k != s.acks.end()) return k->second;
  return {std::string(kAckText), std::string(kAckAgree), std::string(kAckVersion)};
}

void SetAckOf(State& s, std::string_view kind, AckInForce a) { s.acks.insert_or_assign(std::string(kind), std::move(a)); }

}  // namespace nuvrel::testboard
