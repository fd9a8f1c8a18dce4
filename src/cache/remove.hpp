// Deleting a store's folder without ever following a symbolic link: every step works relative to
// an open folder, so a link planted inside (or swapped in while we work) is removed, not entered.
#pragma once

#include <filesystem>

#include "base/errors.hpp"

namespace nuvrel::cache {

// Deletes every entry inside dir, recursively, going on past failures; then, when all went, dir
// itself. Returns the first failure. A dir that does not exist is already removed. A dir that is
// itself a link is refused.
Status removeFolder(const std::filesystem::path& dir);

}  // namespace nuvrel::cache
