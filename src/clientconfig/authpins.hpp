// The record of server and member pairs that have signed in with the newer login method on this
// machine (auth-v2-seen.json), so that the client never falls back to the older one for them.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "base/errors.hpp"
#include "client/authpin.hpp"

namespace nuvrel::clientconfig {

class AuthPins final : public client::AuthPin {
 public:
  explicit AuthPins(std::filesystem::path dir) : Dir(std::move(dir)) {}

  // <Dir>/auth-v2-seen.json
  std::string Path() const override;
  // Whether the pair is on record; a missing file holds nothing, a damaged one is an error.
  Result<bool> V2Seen(std::string_view server, std::string_view handle) override;
  // Puts the pair on record (the handle in lower case); a damaged file is never overwritten.
  Status RememberV2(std::string_view server, std::string_view handle) override;

  std::filesystem::path Dir;
};

}  // namespace nuvrel::clientconfig
