// The real connect of one address (the default of Dialer::ConnectOne).
#pragma once

#include <functional>
#include <string_view>

#include "netdial/dialer.hpp"

namespace nuvrel::netdial {

Result<Socket> tcpConnect(const Context& ctx, const Endpoint& to, Duration limit, Duration keepAlive,
                          const std::function<Status(std::string_view, std::string_view, int)>& control);

}  // namespace nuvrel::netdial
