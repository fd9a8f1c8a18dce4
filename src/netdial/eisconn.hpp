// The connect() work-around for libcurl 7.88 and sockets connected before curl sees them (see
// eisconn.cpp for why).
#pragma once

namespace nuvrel::netdial::eisconn {

// The descriptor the open-socket callback is about to hand to curl on this thread.
void HandOver(int fd);
// The hand-over is over (curl has the socket, or the transfer ended).
void Done();
// Tests switch the work-around off to show it is needed.
void SetEnabled(bool on);

}  // namespace nuvrel::netdial::eisconn
