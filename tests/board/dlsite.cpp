/*
 * Serves a download area over HTTPS on the loopback address from maps held in memory. A request
 * gets the canned answer for its path if there is one, then a stored file under /dl/, else a 404.
 * One mutex guards files, answers and counts, which the request handler shares with the calling
 * test.
 */
#include "board/dlsite.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <fstream>

#include "base/atomicfile.hpp"
#include "board/certs.hpp"
#include "board/server.hpp"

namespace nuvrel::testboard {

namespace fs = std::filesystem;

Result<std::unique_ptr<DownloadSite>> DownloadSite::Start() {
  auto certs = MakeCertificates({});
  if (!certs) return errors::Fail(certs.error());
  std::unique_ptr<DownloadSite> site(new DownloadSite());
  site->caPem_ = certs->caPem;
  // The handler keeps a plain pointer. It stays valid when the unique_ptr is moved to the caller,
  // since the object itself does not move.
  auto* raw = site.get();
  auto server = Server::Start({.tls = true, .certChainPem = certs->certPem, .keyPem = certs->keyPem},
                              [raw](Request req) { return raw->handle(req); });
  if (!server) return errors::Fail(server.error());
  site->server_ = std::move(*server);
  return site;
}

DownloadSite::~DownloadSite() = default;

std::string DownloadSite::URL() const { return fmt::format("https://127.0.0.1:{}", server_->Port()); }

void DownloadSite::PutFile(const std::string& name, std::string bytes) {
  std::lock_guard lock(mu_);
  files_[name] = std::move(bytes);
}

// Runs the real sha256sum over temporary copies, so the list has the tool's own format. It covers
// the files present at this call.
Status DownloadSite::PublishSums() {
  fs::path dir = fs::temp_directory_path() / ("nuvrel-dl-" + fsutil::RandomHex(6));
  fs::create_directories(dir);
  std::string names;
  {
    std::lock_guard lock(mu_);
    for (const auto& [name, bytes] : files_) {
      std::ofstream(dir / name, std::ios::binary) << bytes;
      names += " '" + name + "'";
    }
  }
  std::string list;
  std::string cmd = fmt::format("cd '{}' && sha256sum -b{}", dir.string(), names);
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) list.append(buf, n);
    ::pclose(p);
  }
  fs::remove_all(dir);
  if (list.empty()) return errors::Fail("sha256sum gave no list");
  std::lock_guard lock(mu_);
  // A canned answer for this path would win over the file in handle().
  answers_.erase("/dl/SHA256SUMS");
  files_["SHA256SUMS"] = std::move(list);
  return {};
}

void DownloadSite::Put(const std::string& path, Answer answer) {
  std::lock_guard lock(mu_);
  answers_[path] = std::move(answer);
}

int DownloadSite::Count(const std::string& path) const {
  std::lock_guard lock(mu_);
  auto it = counts_.find(path);
  return it == counts_.end() ? 0 : it->second;
}

Answer DownloadSite::handle(const Request& req) {
  std::lock_guard lock(mu_);
  // Counted before the lookup, so requests that end in a 404 count too.
  ++counts_[req.path];
  if (auto it = answers_.find(req.path); it != answers_.end()) return it->second;
  if (req.path.starts_with("/dl/")) {
    if (auto it = files_.find(req.path.substr(4)); it != files_.end()) {
      return Answer{.status = 200, .headers = {{"Content-Type", "application/octet-stream"}}, .body = it->second};
    }
  }
  return Answer{.status = 404, .body = "not here"};
}

}  // namespace nuvrel::testboard
