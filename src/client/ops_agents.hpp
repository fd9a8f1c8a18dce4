// What the marketplace and allowance operations share with their callers.
#pragma once

#include "base/errors.hpp"

namespace nuvrel::client {

// The refusal of a marketplace write that waits for an acknowledgement (status 400, code
// "marketplace_ack_required"); its APIError carries which one in AckKind, AckVersion, AckText and
// AckAgree.
bool IsAckRequired(const Error& err);

}  // namespace nuvrel::client
