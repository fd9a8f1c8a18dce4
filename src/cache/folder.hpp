// Where a store lives: one folder per server and account under a root, the user's cache folder's
// "nuvrel" unless the configuration names another root.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "base/errors.hpp"

namespace nuvrel::cache {

// SHA-256 of the key's bytes as lower-case hexadecimal, cut to 16 digits: names items (and folders)
// whose key is free text.
std::string hashKey(std::string_view key);

// The handle as the store compares it: lower-cased, code point by code point.
std::string lowerHandle(std::string_view handle);

// The user's cache folder: $XDG_CACHE_HOME, else ~/.cache.
Result<std::filesystem::path> UserCacheDir();

// The root that holds one folder per server and account when the configuration names none.
Result<std::filesystem::path> DefaultRoot();

// The folder of one server and account under a root: the server address without trailing "/",
// a line feed and the trimmed, lower-cased handle, hashed.
std::filesystem::path AccountDir(const std::filesystem::path& root, std::string_view server, std::string_view handle);

// AccountDir under DefaultRoot.
Result<std::filesystem::path> DefaultDir(std::string_view server, std::string_view handle);

}  // namespace nuvrel::cache
