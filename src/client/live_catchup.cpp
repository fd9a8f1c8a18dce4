// The catch-up read of the live stream: the events after a position, a page at a time.
#include <string>

#include "client/client.hpp"
#include "client/events.hpp"
#include "client/json.hpp"

namespace nuvrel::client {

Result<EventPage> Client::Events(const Context& ctx, int64_t since, int limit) {
  Query q{{"since", {std::to_string(since)}}};
  if (limit > 0) q["limit"] = {std::to_string(limit)};
  EventPage page;
  auto st = authed(ctx, "GET", "/v1/events", &q, std::nullopt, [&page](std::string_view body) -> Status {
    auto decoded = json::Decode<EventPage>(body);
    if (!decoded) return errors::Fail(decoded.error());
    page = std::move(*decoded);
    return {};
  });
  if (!st) return errors::Fail(st.error());
  return page;
}

}  // namespace nuvrel::client
