// Owner-only access: whether a file or folder can be reached by another account, and closing it to
// everyone but its owner. Owner-only means owned by the running user with no group or other permission
// bits: 0600 for a file, 0700 for a folder.
#pragma once

#include <filesystem>

#include "base/errors.hpp"

namespace nuvrel::keystore {

// Whether the file or folder at path (links followed) is open to other accounts. Anything that
// cannot be looked at counts as open, so that callers refuse or repair it.
bool OpenToOthers(const std::filesystem::path& path);

// The same test on an open file, so that the object tested is the object opened.
bool openFileToOthers(int fd);

// Gives the file or folder owner-only permission bits. Fails when it belongs to another account,
// which no change of mode can close.
Status Restrict(const std::filesystem::path& path, bool folder);
Status RestrictFile(const std::filesystem::path& path);

// RestrictFile of a file just created, through its descriptor.
Status restrictCreated(int fd, const std::filesystem::path& path);

}  // namespace nuvrel::keystore
