// One download from the site: redirects only to https and at most four of them, a size limit
// enforced while reading, and the body handed on piece by piece.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/context.hpp"
#include "base/errors.hpp"

namespace nuvrel::netdial {
class Transport;
}

namespace nuvrel::selfupdate {

struct Options;

// The transport of the options, or the shared one.
std::shared_ptr<netdial::Transport> client(const Options& opts);

// GETs url into write, at most limit bytes; the number of bytes written.
Result<int64_t> get(const Context& ctx, netdial::Transport& hc, const std::string& url,
                    const std::function<Status(std::string_view)>& write, int64_t limit);

}  // namespace nuvrel::selfupdate
