// fuzz-deps: nuvrel_clientconfig
// fuzz-max-len: 8192
// config.toml from any bytes: reading never crashes, and a file that reads and checks cleanly
// writes back to text that reads to the same record.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "clientconfig/config.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace nuvrel::clientconfig;
  auto loaded = Decode(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!loaded.status) return 0;
  auto again = Decode(encode(loaded.config));
  if (!again.status || !(again.config == loaded.config)) std::abort();
  return 0;
}
