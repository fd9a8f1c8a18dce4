// A small JSON writer: compact output, RFC 8259 escaping, well-formed UTF-8 whatever the input.
// Commas are placed by the writer; callers only open, close and write.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace nuvrel::client::json {

class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}
  // Hands the text written so far to `drain` and starts `out` afresh whenever it holds `chunk` bytes
  // or more before a value or key, so that a long document is never whole in memory; the caller
  // takes what is left in `out` at the end.
  Writer(std::string& out, std::function<void(std::string_view)> drain, size_t chunk = size_t{64} << 10)
      : out_(out), drain_(std::move(drain)), chunk_(chunk) {}

  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  // The key of the next member of the open object.
  void Key(std::string_view key);

  // Invalid UTF-8 in the text is written as U+FFFD, one per bad byte.
  void String(std::string_view text);
  void Int(int64_t n);
  void Uint(uint64_t n);
  // The shortest text that reads back as the same double; NaN and infinities, which JSON cannot
  // hold, are written as null.
  void Double(double d);
  void Bool(bool b);
  void Null();
  // An already encoded JSON value, written as it is.
  void Raw(std::string_view json);

 private:
  void separate();
  void scalar(std::string_view text);

  std::string& out_;
  std::function<void(std::string_view)> drain_;
  size_t chunk_ = 0;
  bool afterValue_ = false;
};

// `text` as a quoted JSON string appended to `out`.
void AppendQuoted(std::string& out, std::string_view text);

}  // namespace nuvrel::client::json
