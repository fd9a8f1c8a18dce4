#include "client/paths.hpp"

#include <fmt/format.h>

namespace nuvrel::client {
namespace {

bool isAlnum(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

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
      url::AppendEscaped(out, c);
    }
  }
  return out;
}

std::string threadPath(int64_t id) { return idPath("/v1/threads/", id); }

std::string idPath(std::string_view prefix, int64_t id) { return fmt::format("{}{}", prefix, id); }

}  // namespace nuvrel::client
