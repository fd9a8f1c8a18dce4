/*
 * Builds the message texts of the WebSocket error types from their stored fields, and answers
 * header lookups on a refused handshake.
 */
#include "netdial/live.hpp"

#include <fmt/format.h>

#include "base/strutil.hpp"

namespace nuvrel::netdial {

std::string CloseError::text() const {
  // Without a reason the second colon goes too, so the text ends with the code.
  if (Reason.empty()) return fmt::format("websocket: closed with code {}", Code);
  return fmt::format("websocket: closed with code {}: {}", Code, Reason);
}

std::string ReadLimitError::text() const { return fmt::format("websocket: message longer than {} bytes", Limit); }

std::string HandshakeError::text() const {
  return fmt::format("websocket: the server refused the connection with HTTP {}", Status);
}

std::string HandshakeError::HeaderValue(std::string_view name) const { return strutil::HeaderValue(Headers, name); }

}  // namespace nuvrel::netdial
