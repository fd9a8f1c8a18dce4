// Building the JSON bodies and list answers of the operations.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/context.hpp"
#include "client/client.hpp"
#include "client/json.hpp"
#include "client/json_writer.hpp"

namespace nuvrel::client {

// One JSON object, member by member; Done gives its text.
class Body {
 public:
  Body() : w_(out_) { w_.BeginObject(); }
  Body(const Body&) = delete;  // the writer points into this one's text
  Body& operator=(const Body&) = delete;
  Body& Str(std::string_view key, std::string_view v) {
    w_.Key(key);
    w_.String(v);
    return *this;
  }
  Body& Int(std::string_view key, int64_t v) {
    w_.Key(key);
    w_.Int(v);
    return *this;
  }
  Body& Bool(std::string_view key, bool v) {
    w_.Key(key);
    w_.Bool(v);
    return *this;
  }
  Body& Strs(std::string_view key, const std::vector<std::string>& v) {
    w_.Key(key);
    w_.BeginArray();
    for (const auto& s : v) w_.String(s);
    w_.EndArray();
    return *this;
  }
  // An encoded JSON value.
  Body& Raw(std::string_view key, std::string_view json) {
    w_.Key(key);
    w_.Raw(json);
    return *this;
  }
  Body& StrIf(std::string_view key, std::string_view v) { return v.empty() ? *this : Str(key, v); }
  Body& IntIfPositive(std::string_view key, int64_t v) { return v > 0 ? Int(key, v) : *this; }
  Body& IntIfSet(std::string_view key, int64_t v) { return v != 0 ? Int(key, v) : *this; }
  // "connected" and "agents_may_answer" when the context marks them.
  Body& Marks(const Context& ctx) {
    for (auto key : markedKeys(ctx)) Bool(key, true);
    return *this;
  }
  std::string Done() {
    w_.EndObject();
    return std::move(out_);
  }

 private:
  std::string out_;
  json::Writer w_;
};

// Decodes a list answer, bare or under `key`, into `out`; a missing or null list is empty.
template <class T>
Decoder IntoList(std::vector<T>& out, std::string_view key) {
  return [&out, key](std::string_view body) -> Status {
    auto list = json::DecodeList<T>(body, key);
    if (!list) return errors::Fail(list.error());
    out = std::move(*list);
    return {};
  };
}

// The result of an exchange that decoded into `out`.
template <class T>
Result<T> answer(const Result<int>& st, T& out) {
  if (!st) return errors::Fail(st.error());
  return std::move(out);
}

inline Status done(const Result<int>& st) {
  if (!st) return errors::Fail(st.error());
  return {};
}

}  // namespace nuvrel::client
