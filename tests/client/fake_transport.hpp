// A transport that answers from a function, for tests of the request pipeline without a network.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "netdial/transport.hpp"

namespace nuvrel::client::testing {

// Keeps a copy of the request and of the deadline its context had, which is empty if there was
// none.
struct Sent {
  netdial::HTTPRequest req;
  std::optional<Context::Clock::time_point> deadline;
};

class FakeTransport final : public netdial::Transport {
 public:
  using Handler = std::function<Result<netdial::HTTPResponse>(const Context&, const netdial::HTTPRequest&)>;
  explicit FakeTransport(Handler h) : handler_(std::move(h)) {}

  // Records the request before the handler runs, so one that fails is listed too. The lock is
  // released first, which lets the handler call sent() or wait for another request without a
  // deadlock. Handlers may therefore run at the same time and must guard their own state.
  Result<netdial::HTTPResponse> Do(const Context& ctx, const netdial::HTTPRequest& req) override {
    {
      std::lock_guard lock(mu_);
      sent_.push_back({req, ctx.Deadline()});
    }
    return handler_(ctx, req);
  }
  // Returns a copy, so a test can read it while requests go on.
  std::vector<Sent> sent() const {
    std::lock_guard lock(mu_);
    return sent_;
  }

 private:
  Handler handler_;
  mutable std::mutex mu_;
  std::vector<Sent> sent_;
};

inline netdial::HTTPResponse Answer(int status, std::string body, std::vector<netdial::HTTPHeader> headers = {}) {
  netdial::HTTPResponse r;
  r.status = status;
  r.body = std::move(body);
  r.headers = std::move(headers);
  return r;
}

// Matches the name with exact case and takes the first hit. The marker tells a missing header from
// an empty one.
inline std::string HeaderOf(const netdial::HTTPRequest& req, std::string_view name) {
  for (const auto& h : req.headers) {
    if (h.name == name) return h.value;
  }
  return "<absent>";
}

}  // namespace nuvrel::client::testing
