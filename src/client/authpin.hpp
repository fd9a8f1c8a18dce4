// The record of servers known to use the newer login method; the shell's configuration implements it.
#pragma once

#include <string>
#include <string_view>

#include "base/errors.hpp"

namespace nuvrel::client {

class AuthPin {
 public:
  virtual ~AuthPin() = default;
  // The record file, named in warnings and hints.
  virtual std::string Path() const = 0;
  // Records that this server (an audience) and handle signed in with "v2".
  virtual Status RememberV2(std::string_view server, std::string_view handle) = 0;
  // Whether the pair is on record; an error when the record cannot be read.
  virtual Result<bool> V2Seen(std::string_view server, std::string_view handle) = 0;
};

}  // namespace nuvrel::client
