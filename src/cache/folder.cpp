/*
 * Works out which folder belongs to a server and account. The handle is trimmed and lower-cased by
 * code point, joined to the server address and hashed, and the hash names a folder under the
 * chosen root. Only paths are computed; no folder is created. A change to any of these steps gives
 * existing accounts another folder, so what they had kept would no longer be found.
 */
#include "cache/folder.hpp"

#include <sodium.h>
#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace nuvrel::cache {

namespace {

// Unicode White_Space, as a handle typed with a stray blank must name the same folder.
bool isSpace(utf8proc_int32_t c) {
  switch (c) {
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
    case ' ':
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

// One code point at the front of text, or -1 with length 1 for a byte that starts none.
utf8proc_int32_t decodeAt(std::string_view text, size_t at, size_t& len) {
  utf8proc_int32_t c = -1;
  auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at),
                            static_cast<utf8proc_ssize_t>(text.size() - at), &c);
  // The length is at least 1 even for a bad byte, so the loops that step by it always move on.
  len = n > 0 ? static_cast<size_t>(n) : 1;
  return n > 0 ? c : -1;
}

std::string_view trimSpace(std::string_view text) {
  // These start crossed, so text of blanks alone comes out empty. For "  Bob " they end at 2 and
  // 5. A bad byte decodes to -1, which is no blank, and is kept.
  size_t first = text.size(), last = 0;
  for (size_t at = 0, len = 0; at < text.size(); at += len) {
    if (isSpace(decodeAt(text, at, len))) continue;
    first = std::min(first, at);
    last = at + len;
  }
  return first < last ? text.substr(first, last - first) : std::string_view();
}

}  // namespace

std::string hashKey(std::string_view key) {
  std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(key.data()), key.size());
  static constexpr char hex[] = "0123456789abcdef";
  std::string out(16, '0');
  // Eight digest bytes at two digits each fill the 16 characters.
  for (size_t i = 0; i < 8; ++i) {
    out[2 * i] = hex[digest[i] >> 4];
    out[2 * i + 1] = hex[digest[i] & 15];
  }
  return out;
}

std::string lowerHandle(std::string_view handle) {
  std::string out;
  out.reserve(handle.size());
  for (size_t at = 0; at < handle.size();) {
    size_t len = 0;
    utf8proc_int32_t c = decodeAt(handle, at, len);
    if (c < 0) {
      out.push_back(handle[at]);  // keep stray bytes as they are
    } else {
      utf8proc_uint8_t buf[4];
      auto n = utf8proc_encode_char(utf8proc_tolower(c), buf);
      // The lower-case form may take fewer or more bytes than the original, so the result is built
      // anew instead of changed in place.
      out.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
    }
    at += len;
  }
  return out;
}

Result<std::filesystem::path> UserCacheDir() {
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg != nullptr && *xdg != '\0') {
    std::filesystem::path p(xdg);
    // A relative path is an error and does not fall back to $HOME; only an unset or empty variable
    // does.
    if (!p.is_absolute()) return errors::Fail("path in $XDG_CACHE_HOME is relative");
    return p;
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return errors::Fail("neither $XDG_CACHE_HOME nor $HOME are defined");
  return std::filesystem::path(home) / ".cache";
}

Result<std::filesystem::path> DefaultRoot() {
  auto base = UserCacheDir();
  if (!base) return errors::Fail(base.error());
  return *base / "nuvrel";
}

std::filesystem::path AccountDir(const std::filesystem::path& root, std::string_view server, std::string_view handle) {
  while (!server.empty() && server.back() == '/') server.remove_suffix(1);
  // Only the handle is folded, so "Srv" and "srv" are different servers. "srv//" with " Bob "
  // gives "srv", a line feed and "bob".
  std::string key(server);
  key += '\n';
  key += lowerHandle(trimSpace(handle));
  return root / hashKey(key);
}

Result<std::filesystem::path> DefaultDir(std::string_view server, std::string_view handle) {
  auto root = DefaultRoot();
  if (!root) return errors::Fail(root.error());
  return AccountDir(*root, server, handle);
}

}  // namespace nuvrel::cache
