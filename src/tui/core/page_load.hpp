// The load state of a feed read page by page (Social, REPLIES), and the fold its answers share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/errors.hpp"

namespace nuvrel::tui {

class Model;

struct pageLoad {
  std::string next{};  // the cursor of the next page; empty on the last
  bool loaded = false;
  bool fresh = false;  // the service's answer is in: a saved page no longer counts
  bool loading = false;
  bool failed = false;
  bool offline = false;
  bool loadingMore = false;
  int64_t gen = 0;
  bool stale = false;  // a refresh was asked while none could start

  bool allLoaded() const { return loaded && !loading && !loadingMore && next.empty(); }
};

// What the list says in place of its rows before its first page is in: "Loading…" while it loads,
// that it is offline, or `failText`; "" once a page is in.
std::string loadHead(const pageLoad& p, std::string_view failText);

// L on a list whose every page is in.
inline constexpr const char* kNothingMore = "Nothing more to load.";

enum class pageStep { drop, append, install };

// Folds one answer into the flags: a failure is shown (a network one marks the interface offline
// unless it was for a next page) and dropped, as is a saved page after a fresh one; otherwise the
// caller appends the next page or installs the first.
pageStep foldPage(Model& m, pageLoad& p, bool fresh, bool more, bool offlineMark, const Error& err,
                  std::string_view what);

}  // namespace nuvrel::tui
