// Scripted misbehaviour: a test names the requests (method and path pattern) and what goes wrong with
// their answers, for a number of answers or until cleared.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "board/wire.hpp"

namespace nuvrel::testboard {

struct Fault {
  enum class Kind {
    Pass,        // the normal answer, after `delay`
    Reply,       // `status`, `headers` and `body` in place of the normal answer
    Cut,         // the connection is closed before any answer
    CutMidBody,  // the normal answer's head and half its body, then the connection closes
    Malformed,   // the normal status with a body that is not JSON
    Huge,        // status 200 with a JSON body of exactly `size` bytes
    Gather,      // the normal answer, held until `gather` matching requests wait for theirs
    Drop,        // the request is carried out, then the connection is closed before any answer
  };

  std::string method{};  // empty: any method
  std::string path{};    // the raw path as sent; "*" matches any run of bytes, "/" included
  int times = -1;        // how many answers it changes; -1 until cleared
  std::chrono::milliseconds delay{0};
  Kind kind = Kind::Pass;
  int status = 0;
  std::vector<Header> headers{};
  std::string body{};
  std::size_t size = 0;
  int gather = 0;

  // `status` with the body as given (a redirect, a plain-text 503, a made-up success answer, ...).
  static Fault Reply(int status, std::string body, std::string contentType = "application/json");
  // `status` with the board's error envelope {"error":{"code":..,"message":..}}.
  static Fault Refuse(int status, std::string code, std::string message);
  static Fault Redirect(int status, std::string location);
  static Fault Delay(std::chrono::milliseconds d);
  static Fault Cut();
  static Fault CutMidBody();
  static Fault Malformed();
  static Fault Huge(std::size_t bytes);
  static Fault Gather(int requests);
  static Fault Drop();

  Fault& On(std::string method, std::string pathPattern);
  Fault& Times(int n);
  Fault& After(std::chrono::milliseconds d);
  Fault& WithHeader(std::string name, std::string value);
};

// Whether the pattern ("*" for any run of bytes) matches the whole text.
bool MatchPattern(std::string_view pattern, std::string_view text);

// The scripted faults of one board, first added first matched.
class FaultTable {
 public:
  int Add(Fault f);
  void Remove(int id);
  void Clear();
  // The fault for this request, taking one of its uses; nullopt when none matches.
  struct Hit {
    Fault fault;
    std::shared_ptr<struct GatherGate> gate;  // Kind::Gather only
  };
  std::optional<Hit> Take(const Request& req);

 private:
  struct Entry {
    int id;
    Fault fault;
    std::shared_ptr<GatherGate> gate;
  };
  std::mutex mu_;
  std::vector<Entry> entries_{};
  int nextId_ = 1;
};

// Applies a fault to the answer the routes gave.
void ApplyFault(const FaultTable::Hit& hit, Answer& answer);

}  // namespace nuvrel::testboard
