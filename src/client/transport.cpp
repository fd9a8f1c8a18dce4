#include "client/transport.hpp"

namespace nuvrel::client {
namespace {

// Stands in until the dialer's shared transport is built.
class noTransport final : public netdial::Transport {
 public:
  Result<netdial::HTTPResponse> Do(const Context&, const netdial::HTTPRequest&) override {
    return errors::Fail("no HTTP transport in this build");
  }
};

}  // namespace

bool answerTooLarge(const Error& err) {
  return err.node() != nullptr && !err.cause() && err.text() == "server response too large";
}

std::shared_ptr<netdial::Transport> sharedTransport() {
  static const auto shared = std::make_shared<noTransport>();
  return shared;
}

}  // namespace nuvrel::client
