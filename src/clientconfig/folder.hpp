// The configuration folder's safety, the record of an unfinished set-up, and retiring the device key.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "base/errors.hpp"

namespace nuvrel::clientconfig {

// A refusal of the folder or of one of its entries; the text is the whole sentence for the member.
class UnsafeError final : public errors::Node {
 public:
  explicit UnsafeError(std::string msg) : Msg(std::move(msg)) {}
  std::string text() const override { return Msg; }
  std::string Msg;
};

// Makes sure no other account can reach the folder and that none of its known entries is a link
// out of it or a thing of the wrong kind; an entry merely open to others is made private on the
// spot. A missing folder passes: there is nothing to protect yet.
Status SecureDir(const std::filesystem::path& dir);

// The server and handle of a set-up that has not finished, kept in <dir>/.pending/state.
struct Pending {
  std::string Server;
  std::string Handle;
};
Status SavePending(const std::filesystem::path& dir, std::string_view server, std::string_view handle);
// The record when both fields are set; any other state is "none".
std::optional<Pending> LoadPending(const std::filesystem::path& dir);
// Removes the record and, when it is then empty, the .pending folder; failures are ignored.
void ClearPending(const std::filesystem::path& dir);

// Moves <dir>/key aside as key.old-<date of now>[-N] and clears the handle in config.toml. The new
// name (empty when there was no key) comes back even when a later step fails.
struct Retired {
  std::string name;
  Status status;
};
Retired RetireKey(const std::filesystem::path& dir, std::chrono::local_seconds now);

// The current local time, as RetireKey takes it.
std::chrono::local_seconds LocalNow();

}  // namespace nuvrel::clientconfig
