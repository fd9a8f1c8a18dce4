/*
 * Keeps the acknowledgement in force for each kind, with a built-in one until a test sets another,
 * and pauses the mandates that a new mandate text leaves unconfirmed.
 */
#include "board/acks.hpp"

#include "board/routes_content.hpp"
#include "board/state.hpp"

namespace nuvrel::testboard {

AckInForce AckOf(const State& s, std::string_view kind) {
  if (auto k = s.acks.find(kind); k != s.acks.end()) return k->second;
  return {std::string(kAckText), std::string(kAckAgree), std::string(kAckVersion)};
}

void SetAckOf(State& s, std::string_view kind, AckInForce a) {
  if (kind == "mandate") {
    // Mandates granted under another text wait until their member confirms the new one.
    for (auto& [sponsor, agents] : s.agents) {
      for (AgentRec& r : agents) {
        json& m = r.mandate;
        if (!m.is_object() || !m.value("active", false) || m.value("ack_version", "") == a.version) continue;
        m["active"] = false;
        m["paused"] = true;
      }
    }
  }
  // The move comes last because the loop above still reads a.version.
  s.acks.insert_or_assign(std::string(kind), std::move(a));
}

}  // namespace nuvrel::testboard
