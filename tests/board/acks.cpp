#include "board/acks.hpp"

#include <map>
#include <mutex>

#include "board/routes_content.hpp"

namespace nuvrel::testboard {

namespace {

// Boards run side by side in one test program, each answering on its own threads.
std::mutex mu;
std::map<const State*, std::map<std::string, AckInForce, std::less<>>> table;

}  // namespace

AckInForce AckOf(const State& s, std::string_view kind) {
  std::lock_guard lock(mu);
  if (auto b = table.find(&s); b != table.end()) {
    if (auto k = b->second.find(kind); k != b->second.end()) return k->second;
  }
  return {std::string(kAckText), std::string(kAckAgree), std::string(kAckVersion)};
}

void SetAckOf(const State& s, std::string_view kind, AckInForce a) {
  std::lock_guard lock(mu);
  table[&s].insert_or_assign(std::string(kind), std::move(a));
}

void ForgetAcks(const State& s) {
  std::lock_guard lock(mu);
  table.erase(&s);
}

}  // namespace nuvrel::testboard
