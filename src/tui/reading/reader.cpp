#include "tui/reading/reader.hpp"

#include <utility>

#include "client/records.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/model.hpp"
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

void readerState::openDock(std::shared_ptr<composer> c, int64_t postID, std::string word) {
  c->docked = true;
  dock = std::move(c);
  mark = postID;
  markWord = std::move(word);
  follow = true;
  userScrolled = false;
}

void readerState::closeDock() {
  dock.reset();
  mark = 0;
  markWord.clear();
  follow = true;
  userScrolled = false;
}

term::Cmd readerState::reply(Model&) { return {}; }
term::Cmd readerState::edit(Model&) { return {}; }

void readerState::sync(Model&, int, int) {}

lines readerState::view(Model&, int, int, bool) {
  if (!loaded) return {loading ? "Loading…" : ""};
  return {head.Title};
}

term::Cmd readerState::key(Model& m, keyID id) {
  if (id == keyBack) {
    m.focus = paneList;
    m.reader.reset();  // destroys this reader: nothing after this line may touch it
  }
  return {};
}

term::Cmd expandOwnHidden(Model&) { return {}; }

term::Cmd clickLink(Model&, readerState&, const linkHit&, int) { return {}; }

}  // namespace nuvrel::tui
