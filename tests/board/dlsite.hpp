// A download site on loopback https for the self-update: files under /dl/, a checksum list made by
// `sha256sum -b`, and any other answer a test scripts for a path (redirects, refusals).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "base/errors.hpp"
#include "board/wire.hpp"

namespace nuvrel::testboard {

class Server;

class DownloadSite {
 public:
  static Result<std::unique_ptr<DownloadSite>> Start();
  ~DownloadSite();

  // "https://127.0.0.1:<port>", no trailing "/".
  std::string URL() const;
  // The authority that signed the site's certificate, in PEM.
  const std::string& CaPem() const { return caPem_; }

  // Serves bytes at /dl/<name>.
  void PutFile(const std::string& name, std::string bytes);
  // Serves /dl/SHA256SUMS as `sha256sum -b` lists the files put so far, in place of any answer put
  // there.
  Status PublishSums();
  // Any answer at an exact path (overrides files).
  void Put(const std::string& path, Answer answer);
  // Requests seen for a path.
  int Count(const std::string& path) const;

 private:
  DownloadSite() = default;
  Answer handle(const Request& req);

  mutable std::mutex mu_;
  std::map<std::string, Answer> answers_;
  std::map<std::string, std::string> files_;
  std::map<std::string, int> counts_;
  std::string caPem_;
  std::unique_ptr<Server> server_;
};

}  // namespace nuvrel::testboard
