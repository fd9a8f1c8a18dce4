// Optional abilities of a model run by the interface runner, tested at run time. The root
// interface model has both; the stand-alone screens have neither.
#pragma once

#include <string>
#include <utility>

namespace nuvrel::platform {

// Called once after the interface has ended (stopping the radio, flushing read marks, ...).
class Shutdowner {
 public:
  virtual ~Shutdowner() = default;
  virtual void Shutdown() = 0;
};

// Whether the member signed out in this run, and whether only here (the key still works at the
// server); with the text recorded when wiping the device's data failed.
class SignOutReporter {
 public:
  virtual ~SignOutReporter() = default;
  virtual std::pair<bool, bool> SignedOut() = 0;
  virtual std::string SignOutError() = 0;
};

}  // namespace nuvrel::platform
