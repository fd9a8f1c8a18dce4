// The route table: each family of operations adds its handlers in a file of its own (routes_*.cpp).
// A handler gets the request, its path parameters and the board state, locked for the whole call,
// and returns an answer or refuses with the board's error envelope by throwing Refusal.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/state.hpp"
#include "board/wire.hpp"

namespace nuvrel::testboard {

// A refusal: {"error": {"code": code, "message": message, ...details}} with the status.
struct Refusal : std::runtime_error {
  Refusal(int status, std::string code, std::string message, json details = json::object());
  int status;
  std::string code;
  json details;
};

class Call {
 public:
  Call(const Request& req, State& state) : req(req), state(state) {}

  const Request& req;
  State& state;
  std::map<std::string, std::string> params;  // path parameters, percent-decoded
  Account* me = nullptr;                      // the signed-in account on member routes
  std::string token;
  std::int64_t keyId = 0;

  const std::string& Param(const std::string& name) const;
  std::int64_t ParamID(const std::string& name) const;  // refuses a non-decimal id with 400
  std::optional<std::string> Query(std::string_view name) const;
  // The body as a JSON object; refuses anything else with 400 "bad_request".
  const json& Body();
  // A string member of the body; refuses a missing or non-string one with 400.
  std::string Str(std::string_view key);
  std::optional<std::string> OptStr(std::string_view key);
  bool Bool(std::string_view key, bool fallback = false);

 private:
  std::optional<json> body_;
};

enum class Access {
  Public,  // no token needed
  Member,  // "Authorization: Bearer <token>" of a live sign-in
};

using RouteFn = std::function<Answer(Call&)>;

class Router {
 public:
  // pattern: "/v1/auth/challenge", with "{name}" for one path segment ("/v1/me/keys/{id}").
  // A second handler for a method and pattern already taken would never run: it throws
  // std::logic_error (parameter names do not matter: {id} and {slug} are the same segment).
  void Add(std::string method, std::string pattern, Access access, RouteFn fn);
  Answer Dispatch(const Request& req, State& state) const;

 private:
  struct Route {
    std::string method;
    std::vector<std::string> segments;
    Access access;
    RouteFn fn;
  };
  std::vector<Route> routes_;
};

Answer JsonAnswer(int status, const json& body);
Answer NoContent();
Answer ErrorAnswer(int status, std::string_view code, std::string_view message, const json& details = json::object());
std::string PercentDecode(std::string_view s);

}  // namespace nuvrel::testboard
