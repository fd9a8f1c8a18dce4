// A memory stream standing in for standard output or error, with what was written so far.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace nuvrel::testutil {

struct Capture {
  char* buf = nullptr;
  size_t len = 0;
  std::FILE* f = ::open_memstream(&buf, &len);
  Capture() = default;
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;
  ~Capture() {
    std::fclose(f);
    std::free(buf);
  }
  std::string text() {
    std::fflush(f);
    return std::string(buf, len);
  }
};

// The program's standard error less the line that names the board when a sign-in takes more than a
// moment (a sanitized TLS handshake on a busy machine does).
inline std::string WithoutSignInLine(std::string err) {
  if (err.starts_with("Signing in to ")) err.erase(0, err.find('\n') + 1);
  return err;
}

}  // namespace nuvrel::testutil
