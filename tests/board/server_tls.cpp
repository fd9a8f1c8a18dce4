// TLS sessions of the test board: the second and last file that includes Beast, kept apart so the two
// halves compile in parallel.
#include <boost/asio/ssl/stream.hpp>

#include "board/server_session.hpp"

namespace nuvrel::testboard::detail {

void StartTlsSession(tcp::socket socket, asio::ssl::context& ctx, const Handler& handler) {
  using TlsStream = asio::ssl::stream<tcp::socket>;
  auto s = std::make_shared<Session<TlsStream>>(TlsStream(std::move(socket), ctx), handler, true);
  s->Run([](TlsStream& stream, auto&& done) {
    stream.async_handshake(asio::ssl::stream_base::server, std::forward<decltype(done)>(done));
  });
}

}  // namespace nuvrel::testboard::detail
