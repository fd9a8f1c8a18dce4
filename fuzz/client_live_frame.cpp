// fuzz-deps: nuvrel_client
// fuzz-max-len: 65536
// Live frames and catch-up pages come from the board: reading them must never crash, and a frame
// that reads as an event keeps its id.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "client/events.hpp"
#include "client/json.hpp"

using namespace nuvrel::client;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto f = json::Decode<liveFrame>(text)) {
    if (auto ev = EventOf(*f); ev && EventID(*ev) != f->EventID) std::abort();
  }
  if (auto page = json::Decode<EventPage>(text)) {
    for (const EventFrame& e : page->Events) (void)EventOf(e);
  }
  return 0;
}
