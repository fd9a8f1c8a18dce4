// The local clean-up after a sign-out: what the device kept for the account goes, the rest stays.
#pragma once

#include <filesystem>

#include "base/errors.hpp"

namespace nuvrel::tui {

class Model;

// Forgets a temporary device's key; otherwise destroys the cache, removes the key file and the
// pending set-up, and clears the handle in config.toml. Every step runs; the first real failure
// (not "missing") is returned.
Status wipeLocal(Model& m);
// Removes dir/name and everything in it without ever following a symbolic link; a link there is
// removed itself. Missing is success.
Status removeEntry(const std::filesystem::path& dir, const char* name);

}  // namespace nuvrel::tui
