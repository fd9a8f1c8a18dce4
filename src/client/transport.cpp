/*
 * Forwards to netdial: one call for the shared transport, one matching its size-limit error.
 */
#include "client/transport.hpp"

namespace nuvrel::client {

std::shared_ptr<netdial::Transport> sharedTransport() { return netdial::SharedTransport(); }

bool answerTooLarge(const Error& err) { return errors::is(err, netdial::ErrResponseTooLarge); }

}  // namespace nuvrel::client
