// The reader pane beside the list: one thread, or one conversation.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tui/core/box.hpp"
#include "tui/core/screen.hpp"
#include "tui/reading/thread_list.hpp"

namespace nuvrel::client {
struct Thread;
}

namespace nuvrel::tui {

class composer;

// One link on a drawn reader line: content columns x0..x1 (x1 exclusive).
struct linkHit {
  int x0 = 0, x1 = 0;
  std::string url{}, label{};
};

class readerState {
 public:
  readerState();
  ~readerState();

  // Installs a loaded thread.
  void setThread(const client::Thread& t);
  // Lays the reader out for its column.
  void sync(Model& m, int width, int height);
  tui::lines view(Model& m, int width, int height, bool focused);
  // A binding delivered while the reader has the keys.
  term::Cmd key(Model& m, keyID id);

  // Docks a composer under the thread, marking the post (0 for the thread) with the word.
  void openDock(std::shared_ptr<composer> c, int64_t postID, std::string word);
  void closeDock();

  // The reply, edit and hide keys.
  term::Cmd reply(Model& m);
  term::Cmd edit(Model& m);
  term::Cmd askDelete(Model& m);
  // The open key on a hidden post: shows or folds its text.
  term::Cmd toggleHidden(Model& m);

  int64_t id = 0;
  threadRow head{};
  bool conv = false;  // the pane shows a direct-message conversation
  bool loaded = false, loading = false, fresh = false, failed = false, keepAnchor = false;
  std::shared_ptr<composer> dock{};  // the docked composer
  int64_t mark = 0;                  // the post the docked composer is about
  std::string markWord{};            // "replying", "editing", "appealing"
  bool follow = false, userScrolled = false;
  int64_t posts = 0;

  // The laid-out thread as the mouse reads it: the fixed heading lines, the thread's lines, the
  // first line shown (negative before it was placed), the thread lines drawn last time, each
  // post's first and after-last line, each line's links, and the selected post.
  tui::lines hdr{};
  tui::lines lines{};
  int scroll = -1;
  int lh = 0;
  std::vector<int> starts{}, ends{};
  std::vector<std::vector<linkHit>> hits{};
  int sel = 0;
  int64_t selectID = 0;  // the post to select once the thread has loaded
};

// A click on a link of post `post` (-1: the line is in no post).
term::Cmd clickLink(Model& m, readerState& r, const linkHit& link, int post);

// After a thread loads, fetches the bodies of the member's own hidden posts once per post.
term::Cmd expandOwnHidden(Model& m);

}  // namespace nuvrel::tui
