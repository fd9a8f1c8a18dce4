// What crosses the wire of the test board: a request exactly as it arrived and the answer the server
// sends back, with the misbehaviour a test scripted for it. No Boost and no JSON here.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nuvrel::testboard {

class LiveSocket;

using Header = std::pair<std::string, std::string>;

// One request as it arrived, bytes untouched: `target` is the request line's target as sent (escapes
// kept), `path` and `query` its two halves around the first "?".
struct Request {
  std::string method{};
  std::string target{};
  std::string path{};
  std::string query{};
  std::vector<Header> headers{};  // in arrival order, names as sent
  std::string body{};
  bool tls = false;
  std::chrono::system_clock::time_point at{};
  bool answered = false;  // in the board's log: its answer has been written (or the connection cut)

  // The first header of that name, compared ignoring case.
  std::optional<std::string> HeaderValue(std::string_view name) const;
};

// What the server does with one request.
struct Answer {
  enum class Cut {
    None,
    BeforeAnswer,  // close the connection without a byte of answer
    MidBody,       // send the head and half the body, then close
  };

  int status = 200;
  std::vector<Header> headers{};  // Content-Length is added by the server
  std::string body{};
  std::chrono::milliseconds delay{0};
  Cut cut = Cut::None;
  // When set the server calls it with a resume function and holds the answer until resume runs (or
  // ten seconds pass); resume may be called from any thread, at most once.
  std::function<void(std::function<void()>)> hold{};
  // A WebSocket upgrade the routes accepted: the server hands the connection over instead of
  // answering (live_socket.hpp).
  std::function<void(std::shared_ptr<LiveSocket>)> upgrade{};
  // Called once the answer has been written, or the connection cut in its place.
  std::function<void()> sent{};
};

bool EqualFold(std::string_view a, std::string_view b);

}  // namespace nuvrel::testboard
