// fuzz-deps: nuvrel_client
// fuzz-max-len: 65536
// Any bytes decode to a record or to a decoding error, never a crash; a record that decoded is
// written by the writer, read back as the same record, and written again as the same bytes. The
// first byte picks the record type, or has the bytes written as texts of a record: whatever they
// hold, the writer's output reads back.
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

// Texts of any bytes, invalid UTF-8 included, written and read back: the writer's output is valid
// JSON, and the texts come back with each bad byte replaced, so writing them again changes nothing.
void writeAnyText(std::string_view text) {
  Post p;
  p.Body = text;
  p.Author = text.substr(text.size() / 2);
  p.HiddenRule = std::string(text.substr(0, text.size() / 3));
  BoardInfo b;
  b.Limits[std::string(text)] = 1;
  b.Sorts = {std::string(text), ""};
  auto post = json::Decode<Post>(json::Encode(p));
  check(post.has_value() && json::Encode(*post) == json::Encode(p));
  auto board = json::Decode<BoardInfo>(json::Encode(b));
  check(board.has_value() && json::Encode(*board) == json::Encode(b));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 9) {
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
    case 7:
      roundTrip<InviteList>(text);
      break;
    default:
      writeAnyText(text);
      break;
  }
  return 0;
}
