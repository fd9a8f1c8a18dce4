#include "client/paths.hpp"

#include <fmt/format.h>

namespace nuvrel::client {
namespace {

constexpr char hexDigits[] = "0123456789ABCDEF";

bool isAlnum(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

void appendEscaped(std::string& out, unsigned char c) {
  out += '%';
  out += hexDigits[c >> 4];
  out += hexDigits[c & 15];
}

bool keptInSegment(unsigned char c) {
  if (isAlnum(c)) return true;
  switch (c) {
    case '-':
    case '_':
    case '.':
    case '~':
    case '$':
    case '&':
    case '+':
    case ':':
    case '=':
    case '@':
      return true;
    default:
      return false;
  }
}

bool keptInQuery(unsigned char c) { return isAlnum(c) || c == '-' || c == '_' || c == '.' || c == '~'; }

void appendQueryComponent(std::string& out, std::string_view s) {
  for (unsigned char c : s) {
    if (keptInQuery(c)) {
      out += char(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      appendEscaped(out, c);
    }
  }
}

}  // namespace

std::string PathSegment(std::string_view s) {
  // "." and ".." would be read as "this folder" and "the folder above" by anything that
  // normalises the path; escaped, they are plain names.
  const bool dotSegment = s == "." || s == "..";
  std::string out;
  out.reserve(s.size());
  for (unsigned char c : s) {
    if (keptInSegment(c) && !(dotSegment && c == '.')) {
      out += char(c);
    } else {
      appendEscaped(out, c);
    }
  }
  return out;
}

std::string threadPath(int64_t id) { return idPath("/v1/threads/", id); }

std::string idPath(std::string_view prefix, int64_t id) { return fmt::format("{}{}", prefix, id); }

std::string EncodeQuery(const Query& query) {
  std::string out;
  for (const auto& [key, values] : query) {
    for (const auto& value : values) {
      if (!out.empty()) out += '&';
      appendQueryComponent(out, key);
      out += '=';
      appendQueryComponent(out, value);
    }
  }
  return out;
}

}  // namespace nuvrel::client
