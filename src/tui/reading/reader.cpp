#include "tui/reading/reader.hpp"

#include "client/records.hpp"
#include "tui/writing/composer.hpp"

namespace nuvrel::tui {

readerState::readerState() = default;
readerState::~readerState() = default;

void readerState::setThread(const client::Thread& t) {
  head = rowThread(t);
  posts = static_cast<int64_t>(t.Posts.size());
  loaded = true;
  loading = false;
  failed = false;
}

void readerState::sync(Model&, int, int) {}

lines readerState::view(Model&, int, int, bool) {
  if (!loaded) return {loading ? "Loading…" : ""};
  return {head.Title};
}

term::Cmd expandOwnHidden(Model&) { return {}; }

}  // namespace nuvrel::tui
