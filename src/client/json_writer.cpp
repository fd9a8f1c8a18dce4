#include "client/json_writer.hpp"

#include <charconv>
#include <cmath>

namespace nuvrel::client::json {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The length of the well-formed UTF-8 sequence at the start of `s` (its first byte at or above
// 0x80), or 0 when it is not one: overlong forms, surrogates and code points above U+10FFFF are
// refused, as Unicode's table of well-formed byte sequences says.
size_t validSequence(std::string_view s) {
  auto at = [&](size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u; };
  auto cont = [&](size_t i, unsigned lo = 0x80, unsigned hi = 0xBF) { return at(i) >= lo && at(i) <= hi; };
  unsigned b = at(0);
  if (b >= 0xC2 && b <= 0xDF) return cont(1) ? 2 : 0;
  if (b == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
  if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) return cont(1) && cont(2) ? 3 : 0;
  if (b == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
  if (b == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
  if (b >= 0xF1 && b <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
  if (b == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
  return 0;
}

// The escape of a byte below 0x20, a quote or a backslash.
void appendEscape(std::string& out, unsigned char c) {
  switch (c) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\f':
      out += "\\f";
      return;
    default: {
      static constexpr char hex[] = "0123456789abcdef";
      const char esc[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
      out.append(esc, sizeof esc);
    }
  }
}

// A number as JSON text.
class numberText {
 public:
  template <class N>
  explicit numberText(N n) : end_(std::to_chars(buf_, buf_ + sizeof buf_, n).ptr) {}
  std::string_view view() const { return {buf_, static_cast<size_t>(end_ - buf_)}; }

 private:
  char buf_[32];
  char* end_;
};

}  // namespace

void AppendQuoted(std::string& out, std::string_view text) {
  out.reserve(out.size() + text.size() + 2);
  out += '"';
  size_t run = 0;  // start of the bytes not yet copied
  size_t i = 0;
  while (i < text.size()) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
      ++i;
      continue;
    }
    if (c >= 0x80) {
      if (size_t n = validSequence(text.substr(i)); n > 0) {
        i += n;
        continue;
      }
    }
    out.append(text.data() + run, i - run);
    if (c >= 0x80) {
      out += kReplacement;
    } else {
      appendEscape(out, c);
    }
    run = ++i;
  }
  out.append(text.data() + run, text.size() - run);
  out += '"';
}

void Writer::separate() {
  if (drain_ && out_.size() >= chunk_) {
    drain_(out_);
    out_.clear();
  }
  if (afterValue_) out_ += ',';
}

void Writer::BeginObject() {
  separate();
  out_ += '{';
  afterValue_ = false;
}

void Writer::EndObject() {
  out_ += '}';
  afterValue_ = true;
}

void Writer::BeginArray() {
  separate();
  out_ += '[';
  afterValue_ = false;
}

void Writer::EndArray() {
  out_ += ']';
  afterValue_ = true;
}

void Writer::Key(std::string_view key) {
  separate();
  AppendQuoted(out_, key);
  out_ += ':';
  afterValue_ = false;
}

void Writer::String(std::string_view text) {
  separate();
  AppendQuoted(out_, text);
  afterValue_ = true;
}

void Writer::Int(int64_t n) { scalar(numberText(n).view()); }

void Writer::Uint(uint64_t n) { scalar(numberText(n).view()); }

void Writer::Double(double d) {
  if (!std::isfinite(d)) {
    Null();
    return;
  }
  scalar(numberText(d).view());  // the shortest form that reads back as the same double
}

void Writer::Bool(bool b) { scalar(b ? "true" : "false"); }

void Writer::Null() { scalar("null"); }

void Writer::Raw(std::string_view json) { scalar(json); }

void Writer::scalar(std::string_view text) {
  separate();
  out_ += text;
  afterValue_ = true;
}

}  // namespace nuvrel::client::json
