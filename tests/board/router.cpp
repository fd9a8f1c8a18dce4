/*
 * Matches a request's method and path against the registered patterns and runs the handler with
 * the board state locked. Dispatch fills a Call with the path parameters and, on member routes,
 * the account behind the bearer token; the handler then reads query and body through that Call.
 * Handlers refuse by throwing, and Dispatch turns what they throw into the JSON error envelope, so
 * no standard exception from a handler gets past it.
 */
#include "board/router.hpp"

#include <algorithm>
#include <charconv>

namespace nuvrel::testboard {

namespace {

// The pieces are views into path, which must outlive them. A trailing slash gives an empty last
// piece: "/v1/me/" becomes "v1", "me" and "". A path without a leading slash gives no pieces.
std::vector<std::string_view> splitPath(std::string_view path) {
  std::vector<std::string_view> out;
  std::size_t start = 1;
  if (path.empty() || path.front() != '/') return out;
  while (true) {
    const auto slash = path.find('/', start);
    out.push_back(path.substr(start, slash == std::string_view::npos ? slash : slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return out;
}

// "{}" has no name and so counts as literal text.
bool isParam(std::string_view seg) { return seg.size() > 2 && seg.front() == '{' && seg.back() == '}'; }

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string decode(std::string_view s, bool plusIsSpace) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // A '%' without two hex digits after it is kept as it stands: "%41" becomes "A", but "%4" and
    // "%zz" stay unchanged.
    if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
      i += 2;
    } else if (plusIsSpace && s[i] == '+') {
      out += ' ';
    } else {
      out += s[i];
    }
  }
  return out;
}

std::optional<std::string> bearer(const Request& req) {
  auto auth = req.HeaderValue("Authorization");
  constexpr std::string_view prefix = "Bearer ";
  // The scheme is compared with its case, and "Bearer " with nothing after it counts as no token.
  if (!auth || auth->size() <= prefix.size() || auth->compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  return auth->substr(prefix.size());
}

}  // namespace

Refusal::Refusal(int status, std::string code, std::string message, json details)
    : std::runtime_error(message), status(status), code(std::move(code)), details(std::move(details)) {}

std::string PercentDecode(std::string_view s) { return decode(s, false); }

const std::string& Call::Param(const std::string& name) const { return params.at(name); }

std::int64_t Call::ParamID(const std::string& name) const {
  const std::string& text = Param(name);
  std::int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Refuses an empty text, trailing characters such as "12x" and numbers beyond 64 bits.
  if (ec != std::errc() || end != text.data() + text.size()) throw Refusal(400, "bad_request", "not an id: " + text);
  return v;
}

// The first match wins: for "a=1&a=2", "a" is "1". A name without '=' gives an empty string, an
// absent one nullopt. Decoding comes after splitting, so "%26" in a value does not end it.
std::optional<std::string> Call::Query(std::string_view name) const {
  std::string_view q = req.query;
  while (!q.empty()) {
    const auto amp = q.find('&');
    const std::string_view pair = q.substr(0, amp);
    const auto eq = pair.find('=');
    if (decode(pair.substr(0, eq), true) == name) {
      return eq == std::string_view::npos ? std::string() : decode(pair.substr(eq + 1), true);
    }
    if (amp == std::string_view::npos) break;
    q.remove_prefix(amp + 1);
  }
  return std::nullopt;
}

// Parses on first use and keeps the result, so later reads cost nothing and the reference lives as
// long as the Call. A route that never asks for the body accepts any.
const json& Call::Body() {
  if (!body_) {
    json parsed = json::parse(req.body, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
      throw Refusal(400, "bad_request", "the body is not a JSON object");
    body_ = std::move(parsed);
  }
  return *body_;
}

std::string Call::Str(std::string_view key) {
  auto v = OptStr(key);
  if (!v) throw Refusal(400, "bad_request", "missing " + std::string(key));
  return *v;
}

std::optional<std::string> Call::OptStr(std::string_view key) {
  const json& b = Body();
  auto it = b.find(key);
  // An explicit null counts as missing, not as a wrong type.
  if (it == b.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw Refusal(400, "bad_request", std::string(key) + " must be a string");
  return it->get<std::string>();
}

bool Call::Bool(std::string_view key, bool fallback) {
  const json& b = Body();
  auto it = b.find(key);
  if (it == b.end() || it->is_null()) return fallback;
  if (!it->is_boolean()) throw Refusal(400, "bad_request", std::string(key) + " must be true or false");
  return it->get<bool>();
}

void Router::Add(std::string method, std::string pattern, Access access, RouteFn fn) {
  std::vector<std::string> segments;
  for (auto seg : splitPath(pattern)) segments.emplace_back(seg);
  // A parameter equals any parameter but never a literal, so "{id}" and "7" can stand side by
  // side; for a path that fits both, the one registered first runs.
  const auto sameSegment = [](const std::string& a, const std::string& b) { return isParam(a) ? isParam(b) : a == b; };
  for (const auto& route : routes_) {
    if (route.method == method && std::ranges::equal(route.segments, segments, sameSegment)) {
      throw std::logic_error("route registered twice: " + method + " " + pattern);
    }
  }
  routes_.push_back({std::move(method), std::move(segments), access, std::move(fn)});
}

Answer Router::Dispatch(const Request& req, State& state) const {
  const auto segments = splitPath(req.path);
  bool pathKnown = false;
  for (const auto& route : routes_) {
    if (route.segments.size() != segments.size()) continue;
    // A new Call for each candidate, so parameters from a half-matched pattern do not reach
    // another route's handler.
    Call call(req, state);
    bool match = true;
    for (std::size_t i = 0; i < segments.size() && match; ++i) {
      if (isParam(route.segments[i])) {
        match = !segments[i].empty();
        // Strips the braces for the key: "{id}" has 4 characters, so substr(1, 2) gives "id". The
        // path was split before decoding, so an encoded slash stays inside its parameter.
        call.params[route.segments[i].substr(1, route.segments[i].size() - 2)] = PercentDecode(segments[i]);
      } else {
        match = route.segments[i] == segments[i];
      }
    }
    if (!match) continue;
    // Remembers that the path exists under some method, which decides between 405 and 404 after
    // the loop.
    pathKnown = true;
    if (route.method != req.method) continue;
    // Taken before the token lookup and held until the handler returns, because call.me points
    // into the state.
    std::lock_guard lock(state.mu);
    try {
      if (route.access == Access::Member) {
        auto token = bearer(req);
        auto it = token ? state.tokens.find(*token) : state.tokens.end();
        // Without a token the iterator is already the end, so token is known to hold a value below
        // this line.
        if (it == state.tokens.end()) return ErrorAnswer(401, "invalid_token", "sign in again");
        call.me = state.FindId(it->second.account);
        call.token = *token;
        call.keyId = it->second.key;
        if (call.me == nullptr) return ErrorAnswer(401, "invalid_token", "sign in again");
      }
      // Nothing is rolled back when a handler throws, so handlers should finish their checks
      // before they change the state.
      return route.fn(call);
    } catch (const Refusal& r) {
      // Refusal and json::exception both derive from std::exception, so they must be caught before
      // it or they would be answered with 500.
      return ErrorAnswer(r.status, r.code, r.what(), r.details);
    } catch (const json::exception& e) {
      return ErrorAnswer(400, "bad_request", e.what());
    } catch (const std::exception& e) {
      return ErrorAnswer(500, "internal", e.what());
    }
  }
  if (pathKnown) return ErrorAnswer(405, "method_not_allowed", "method not allowed");
  return ErrorAnswer(404, "not_found", "not found");
}

Answer JsonAnswer(int status, const json& body) {
  Answer a;
  a.status = status;
  a.headers.emplace_back("Content-Type", "application/json");
  // Invalid UTF-8 is replaced instead of making dump throw. Error messages can repeat the client's
  // text, and a throw while answering from a catch block would escape Dispatch.
  a.body = body.dump(-1, ' ', false, json::error_handler_t::replace);
  return a;
}

Answer NoContent() {
  Answer a;
  a.status = 204;
  return a;
}

Answer ErrorAnswer(int status, std::string_view code, std::string_view message, const json& details) {
  json err = details.is_object() ? details : json::object();
  // Set after the details are copied in, so details cannot override the code or message.
  err["code"] = code;
  err["message"] = message;
  return JsonAnswer(status, json{{"error", std::move(err)}});
}

}  // namespace nuvrel::testboard
