// fuzz-deps: nuvrel_cache
// fuzz-max-len: 65536
// Cache items are read back from disk, where anything may have been left: reading one must
// never crash, whatever is accepted must survive being written again, and the data goes on to the
// records' decoder as a kept thread's would.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cache/envelope.hpp"
#include "client/json.hpp"
#include "client/records_threads.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string buf(reinterpret_cast<const char*>(data), size);
  auto env = nuvrel::cache::decodeEnvelope(buf);
  if (env) {
    if (env->data.empty()) std::abort();
    if (env->data.data() < buf.data() || env->data.data() + env->data.size() > buf.data() + buf.size()) std::abort();
    // What is accepted comes back the same when written again.
    std::string again = nuvrel::cache::encodeEnvelope(env->savedAtMs, std::string(env->data));
    auto round = nuvrel::cache::decodeEnvelope(again);
    if (!round || round->savedAtMs != env->savedAtMs || round->data != env->data) std::abort();
    std::string data(env->data);
    (void)nuvrel::client::json::DecodePadded<nuvrel::client::Thread>(data);
  }
  return 0;
}
