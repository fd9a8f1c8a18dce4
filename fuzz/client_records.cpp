// fuzz-deps: nuvrel_client
// Any bytes decode to a record or to a decoding error, never a crash; a record that decoded is
// written by the writer, read back as the same record, and written again as the same bytes. The
// first byte picks the record type.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "client/json.hpp"
#include "client/records_board.hpp"
#include "client/records_threads.hpp"

namespace {

using namespace nuvrel::client;

void check(bool ok) {
  if (!ok) std::abort();
}

template <class T>
void roundTrip(const nuvrel::Result<T>& first) {
  if (!first) {
    check(nuvrel::errors::as<json::DecodeError>(first.error()) != nullptr && !first.error().text().empty());
    return;
  }
  std::string once = json::Encode(*first);
  auto second = json::Decode<T>(once);
  check(second.has_value() && *second == *first);
  check(json::Encode(*second) == once);
}

template <class T>
void roundTrip(std::string_view text) {
  roundTrip(json::Decode<T>(text));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 8) {
    case 0:
      roundTrip<Thread>(text);
      break;
    case 1:
      roundTrip<ThreadPage>(text);
      break;
    case 2:
      roundTrip<BoardInfo>(text);
      break;
    case 3:
      roundTrip<Me>(text);
      break;
    case 4:
      roundTrip<std::vector<Post>>(text);
      break;
    case 5:
      roundTrip(json::DecodeList<KeyInfo>(text, "keys"));
      break;
    case 6:
      roundTrip(json::DecodeMember<std::vector<Sponsor>>(text, "sponsors"));
      break;
    default:
      roundTrip<InviteList>(text);
      break;
  }
  return 0;
}
