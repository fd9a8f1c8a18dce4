/*
 * Wraps a stored value in its versioned envelope and takes it apart again. Writing goes either
 * around finished JSON text or through a JSON writer, and both ways must give the same keys in the
 * same order. Reading checks the outer object and hands back the data as a view of raw text, so
 * the buffer must outlive the result unchanged.
 */
#include "cache/envelope.hpp"

#include <simdjson.h>

#include <fmt/format.h>

namespace nuvrel::cache {

namespace oj = simdjson::ondemand;

std::string paddedBuffer(size_t size) {
  std::string buf;
  // Reserving before the resize gets the text and the parser's spare room in one allocation.
  buf.reserve(size + simdjson::SIMDJSON_PADDING);
  buf.resize(size);
  return buf;
}

std::string encodeEnvelope(int64_t savedAtMs, std::string data) {
  auto head = fmt::format(R"({{"v":{},"saved_at":{},"data":)", envelopeVersion, savedAtMs);
  // Empty data would leave nothing after "data": and break the JSON. With "[1]" saved at 5 the
  // result is {"v":2,"saved_at":5,"data":[1]}.
  if (data.empty()) data = "null";
  data.insert(0, head);
  data += '}';
  return data;
}

void writeEnvelope(client::json::Writer& w, int64_t savedAtMs, const std::function<void(client::json::Writer&)>& data) {
  w.BeginObject();
  w.Key("v");
  w.Int(envelopeVersion);
  w.Key("saved_at");
  w.Int(savedAtMs);
  w.Key("data");
  data(w);
  w.EndObject();
}

namespace {

std::string_view trimRight(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || s.back() == '\r' || s.back() == '\t'))
    s.remove_suffix(1);
  return s;
}

// The JSON text of a value (without the white space after it), which the data's own decoder
// parses again.
bool rawText(oj::value v, Envelope& env) {
  oj::json_type type;
  if (v.type().get(type)) return false;
  switch (type) {
    case oj::json_type::object: {
      oj::object o;
      if (v.get_object().get(o) || o.raw_json().get(env.data)) return false;
      env.data = trimRight(env.data);
      return true;
    }
    case oj::json_type::array: {
      oj::array a;
      if (v.get_array().get(a) || a.raw_json().get(env.data)) return false;
      env.data = trimRight(env.data);
      return true;
    }
    case oj::json_type::null:
      env.data = trimRight(v.raw_json_token());
      // The type is judged from the first character alone, so the token is compared in full.
      env.null = env.data == "null";
      return env.null;
    default: {
      env.data = trimRight(v.raw_json_token());
      return !env.data.empty();
    }
  }
}

}  // namespace

std::optional<Envelope> decodeEnvelope(std::string& buf) {
  thread_local oj::parser parser;
  // This may move the text, so it has to come before parsing: the views handed out point into the
  // buffer.
  buf.reserve(buf.size() + simdjson::SIMDJSON_PADDING);
  oj::document doc;
  if (parser.iterate(buf.data(), buf.size(), buf.capacity()).get(doc)) return std::nullopt;
  oj::object obj;
  if (doc.get_object().get(obj)) return std::nullopt;
  Envelope env;
  bool haveVersion = false, haveData = false;
  // Keys may come in any order and unknown ones are passed over. A missing "saved_at" leaves 0,
  // while "v" and "data" are required.
  for (auto field : obj) {
    std::string_view key;
    if (field.unescaped_key().get(key)) return std::nullopt;
    oj::value v;
    if (field.value().get(v)) return std::nullopt;
    if (key == "v") {
      int64_t version = 0;
      if (v.get_int64().get(version) || version != envelopeVersion) return std::nullopt;
      haveVersion = true;
    } else if (key == "saved_at") {
      if (v.get_int64().get(env.savedAtMs)) return std::nullopt;
    } else if (key == "data") {
      env.null = false;
      if (!rawText(v, env)) return std::nullopt;
      haveData = true;
    }
  }
  // The parser must stand at the end of the text, so anything after the closing brace makes the
  // envelope invalid.
  if (!haveVersion || !haveData || doc.current_location().error() != simdjson::OUT_OF_BOUNDS) return std::nullopt;
  return env;
}

}  // namespace nuvrel::cache
