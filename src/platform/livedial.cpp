/*
 * Words the websocket errors for display and looks up a header of a refused handshake.
 */
#include "platform/livedial.hpp"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

namespace nuvrel::platform {

std::string CloseError::text() const {
  if (Reason.empty()) return fmt::format("websocket: closed with code {}", Code);
  return fmt::format("websocket: closed with code {}: {}", Code, Reason);
}

std::string ReadLimitError::text() const { return fmt::format("websocket: message longer than {} bytes", Limit); }

std::string HandshakeError::text() const {
  return fmt::format("websocket: the server refused the connection with HTTP {}", Status);
}

std::string HandshakeError::HeaderValue(std::string_view name) const {
  for (const auto& h : Headers) {
    // The four-iterator form also compares lengths, so "Retry" does not match "Retry-After". The
    // unsigned char parameters keep bytes above 0x7f in the range std::tolower accepts.
    if (std::equal(h.name.begin(), h.name.end(), name.begin(), name.end(),
                   [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); })) {
      return h.value;
    }
  }
  return {};
}

}  // namespace nuvrel::platform
