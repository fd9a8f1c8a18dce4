// The one thread-list screen: the home feed, a district's threads, hot, a zone, the mix.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tui/core/screen.hpp"

namespace nuvrel::client {
struct ThreadSummary;
}

namespace nuvrel::tui {

// A thread as a list row: the raw keys beside the counts the screens change in place.
struct threadRow {
  int64_t ID = 0;
  std::string District{};
  std::string Title{};
  int64_t Unread = 0;
  int64_t LastPost = 0;
  bool Boosted = false;
  int64_t Boosts = 0;
};
threadRow rowThread(const client::ThreadSummary& t);

enum listKind : int { listHome = 0, listDistrict = 1, listHot = 2, listZone = 3, listMix = 4 };

class threadList : public screen {
 public:
  threadList(int64_t uid, listKind kind, std::string slug, std::string title);

  std::string name() const override;
  lines view(Model& m, int width, int height) override;
  term::Cmd init(Model& m) override;
  term::Cmd update(Model& m, const term::Msg& msg) override;

  int64_t uid{};
  listKind kind{};
  std::string slug{}, title{}, sort{}, tag{}, nuvrel{}, subnuvrel{}, place{};
  bool loaded = false, loading = false, stale = false, fresh = false;
  int64_t gen = 0;
  std::vector<threadRow> rows{};
  std::vector<std::string> vocab{};  // the district's tags
  bool vocabLoaded = false;
  int cursor = 0, offset = 0, fit = 0;
};

std::shared_ptr<threadList> newThreadList(Model& m, listKind kind, std::string slug, std::string title);
// Bumps the generation, marks the list loading and loads its first page.
term::Cmd reload(Model& m, threadList& l);

}  // namespace nuvrel::tui
