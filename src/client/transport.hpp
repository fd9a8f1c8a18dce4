// The binding of the request pipeline to the dialer's shared transport. Internal to the client.
#pragma once

#include <memory>

#include "netdial/transport.hpp"

namespace nuvrel::client {

// The process's one shared transport.
std::shared_ptr<netdial::Transport> sharedTransport();

// Whether the transport stopped reading an answer over the size limit.
bool answerTooLarge(const Error& err);

}  // namespace nuvrel::client
