#include "platform/openable.hpp"

namespace nuvrel::platform {

namespace {

bool startsNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool linkOpenable(std::string_view link) {
  std::string_view rest;
  if (startsNoCase(link, "https://")) {
    rest = link.substr(8);
  } else if (startsNoCase(link, "http://")) {
    rest = link.substr(7);
  } else {
    return false;
  }
  // A host must follow, and the whole link must be printable ASCII without blanks: anything else
  // could be read differently by the opener than it was shown.
  if (rest.empty() || rest[0] == '/' || rest[0] == '?' || rest[0] == '#') return false;
  for (char c : link) {
    if (c <= 0x20 || c >= 0x7f) return false;
  }
  return true;
}

}  // namespace nuvrel::platform
