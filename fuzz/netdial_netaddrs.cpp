// fuzz-deps: nuvrel_netdial
// fuzz-max-len: 65536
// The last-good address file is outside input: any bytes must give a record or none, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "netdial/lastgood.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (text.size() > nuvrel::netdial::LastGood::maxFileBytes) return 0;
  for (const auto& [key, entry] : nuvrel::netdial::LastGood::parseFile(text)) {
    auto addrs = nuvrel::netdial::clean(entry.addrs);
    if (addrs.size() > nuvrel::netdial::LastGood::maxAddrs) __builtin_trap();
    for (const auto& a : addrs) {
      if (!nuvrel::netdial::Usable(a)) __builtin_trap();
    }
    // The time written back reads as the same time.
    auto again = nuvrel::netdial::parseTime(nuvrel::netdial::formatTime(entry.at));
    if (!again || *again != entry.at) __builtin_trap();
  }
  nuvrel::netdial::parseTime(text);
  nuvrel::netdial::ParseIP(text);
  return 0;
}
