// The envelope every item is kept in: {"v":2,"saved_at":<Unix ms>,"data":<value>}, compact, in that
// order. Files of another version or shape are damaged and read as nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "client/json_writer.hpp"

namespace nuvrel::cache {

inline constexpr int64_t envelopeVersion = 2;

// Envelope bytes around already-encoded JSON data, made in the data's own buffer: a long thread's
// text is not copied beside itself.
std::string encodeEnvelope(int64_t savedAtMs, std::string data);
// The same envelope written through `w` around the value `data` writes (which writes one).
void writeEnvelope(client::json::Writer& w, int64_t savedAtMs, const std::function<void(client::json::Writer&)>& data);

struct Envelope {
  int64_t savedAtMs = 0;
  std::string_view data;  // the value's JSON text, inside the decoded buffer
  bool null = false;      // "data" is JSON null
};

// The envelope in buf, or nothing when buf is not one of version 2 with data. The result points
// into buf, which gains spare capacity for the parser when it has too little.
std::optional<Envelope> decodeEnvelope(std::string& buf);

// A string with room after its bytes for the JSON parser to read ahead.
std::string paddedBuffer(size_t size);

}  // namespace nuvrel::cache
