// Decoding and encoding of the client's records (fields.hpp) and of lists of them. Every function
// here exists for every record type and for std::vector of it; a type whose codec was not
// instantiated (json_codec.hpp) fails at link time.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/errors.hpp"
#include "client/fields.hpp"
#include "client/json_writer.hpp"

namespace nuvrel::client::json {

// A decoding failure: where in the document (a path such as `posts[3].author`, empty for the whole
// document) and why.
class DecodeError final : public errors::Node {
 public:
  DecodeError(std::string path, std::string reason) : path_(std::move(path)), reason_(std::move(reason)) {}
  std::string text() const override;
  const std::string& path() const { return path_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string path_;
  std::string reason_;
};

// The JSON text as a value of T. The literal null gives T's zero value; anything after the value
// but white space is an error.
template <class T>
Result<T> Decode(std::string_view text);

// As Decode, for text the caller owns: the string may grow its capacity so that the parser can
// read past the end, which saves a copy of a large answer. Its content is unchanged.
template <class T>
Result<T> DecodePadded(std::string& text);

// The member `key` of the JSON object in `text`; a missing or null member gives T's zero value.
template <class T>
Result<T> DecodeMember(std::string_view text, std::string_view key);

// A list answer that is either a bare JSON array or an object holding the array under `key`. A
// missing or null member, or the literal null, gives an empty list; an empty text is an error.
template <class T>
Result<std::vector<T>> DecodeList(std::string_view text, std::string_view key);

// The value as compact JSON, keys in the order of its field table.
template <class T>
std::string Encode(const T& value);

// The value written into a document under construction (for envelopes and request bodies).
template <class T>
void Encode(Writer& w, const T& value);

}  // namespace nuvrel::client::json
