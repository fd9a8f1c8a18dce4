// The live stream in the interface: its start and its stop at shutdown.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "term/cmd.hpp"

namespace nuvrel::tui {

class Model;

// A signal closed once, from any thread.
class oneShot {
 public:
  void close();
  // True once closed; waits at most d.
  bool waitFor(std::chrono::steady_clock::duration d);

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  bool closed_ = false;
};

// Starts the live stream when Deps asks for it and the API is the signed client.
term::Cmd startLive(Model& m);
// Cancels the stream and waits at most `limit` for it to stop.
void stopLive(Model& m, std::chrono::steady_clock::duration limit);

}  // namespace nuvrel::tui
