// The reader's keys on a marketplace thread: the listing's status and writing to the author of the
// selected post (negotiating is in neg_screen.cpp).
#include "tui/agents/market.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

// The loaded and conversation checks come before the head is read. Besides the author, the member
// named in For may set the status; an empty For is ruled out first so that it is never compared
// with the member's handles.
bool canSetStatus(const Model& m, const readerState& r) {
  if (!readerLoaded(r) || readerConv(r) != nullptr) return false;
  const threadRow& h = readerHead(r);
  if (!h.Listing) return false;
  return mineHandle(m, h.Author) || (!h.For.empty() && mineHandle(m, h.For));
}

// Opens the picker or says why not; nothing is sent until a status is chosen there.
term::Cmd statusKey(Model& m, readerState& r) {
  const threadRow& h = readerHead(r);
  if (!h.Listing) {
    notice(m, "This thread is not a listing.");
    return {};
  }
  if (!canSetStatus(m, r)) {
    notice(m, "Only the person who posted this listing, or the sponsor of the agent that posted it, can change its "
              "status.");
    return {};
  }
  auto p = std::make_shared<statusPicker>();
  p->id = h.ID;
  p->title_ = h.Title;
  const auto& st = listingStatuses();
  for (size_t i = 0; i < st.size(); ++i) {
    // Starts the cursor on the present status; one that is not in the list leaves it on the first.
    if (st[i] == h.Listing->Status) p->cursor = static_cast<int>(i);
  }
  m.overlay = p;
  return {};
}

// Refuses hidden, deleted and muted posts, those without an author key, and the member's own.
term::Cmd writeToAuthor(Model& m, readerState& r) {
  auto [p, has] = selectedPost(r);
  if (!has || p.Hidden || p.Deleted || p.Muted != postMute::none || p.AuthorKey().empty()) {
    notice(m, "Select a post whose author you can write to.");
    return {};
  }
  if (mineHandle(m, p.Author)) {
    notice(m, "That is your own post.");
    return {};
  }
  const threadRow& h = readerHead(r);
  // Only a marketplace thread supplies opening text; others pass an empty string.
  openMessageAbout(m, p.AuthorKey(), h.ID, h.Market, h.Market ? "About the listing: " + h.Title : std::string());
  return {};
}

}  // namespace nuvrel::tui
