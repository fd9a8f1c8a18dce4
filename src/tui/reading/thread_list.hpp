// The one thread-list screen: the home feed, a district's threads, hot, a zone, the mix.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tui/core/screen.hpp"
#include "tui/draw/rows_threads.hpp"

namespace nuvrel::client {
struct ThreadSummary;
}

namespace nuvrel::tui {

enum listKind : int { listHome = 0, listDistrict = 1, listHot = 2, listZone = 3, listMix = 4 };

class threadList : public screen {
 public:
  threadList(int64_t uid, listKind kind, std::string slug, std::string title);

  std::string name() const override;
  lines view(Model& m, int width, int height) override;
  term::Cmd init(Model& m) override;
  term::Cmd update(Model& m, const term::Msg& msg) override;
  term::Cmd key(Model& m, keyID id, const term::Key& k) override;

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
