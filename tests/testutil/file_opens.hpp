// Counts how often a file is opened while it lives (inotify), to show that something is read once.
#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <string>

namespace nuvrel::testutil {

class FileOpens {
 public:
  explicit FileOpens(const std::string& path) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    // Closes are watched too: the kernel merges an event into an identical unread one before it,
    // so back-to-back opens alone would count once.
    if (fd_ >= 0) ::inotify_add_watch(fd_, path.c_str(), IN_OPEN | IN_CLOSE);
  }
  ~FileOpens() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileOpens(const FileOpens&) = delete;
  FileOpens& operator=(const FileOpens&) = delete;

  // The opens since the last call (the events are queued by the kernel as the opens happen).
  int Take() {
    int n = 0;
    alignas(inotify_event) std::array<char, 4096> buf;
    for (ssize_t got; (got = ::read(fd_, buf.data(), buf.size())) > 0;) {
      for (char* p = buf.data(); p < buf.data() + got;) {
        auto* ev = reinterpret_cast<inotify_event*>(p);
        n += (ev->mask & IN_OPEN) != 0;
        p += sizeof(inotify_event) + ev->len;
      }
    }
    return n;
  }

 private:
  int fd_;
};

}  // namespace nuvrel::testutil
