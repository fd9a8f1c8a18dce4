// The reader pane beside the list: one thread, or one conversation, laid out as a reply tree that
// follows the selected post through width changes, live updates and a docked composer.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "term/width.hpp"
#include "tui/core/box.hpp"
#include "tui/core/clock_kept.hpp"
#include "tui/core/drawn.hpp"
#include "tui/core/kept_lines.hpp"
#include "tui/core/screen.hpp"
#include "tui/draw/rows_feedback.hpp"
#include "tui/draw/rows_threads.hpp"
#include "tui/reading/hidden.hpp"
#include "tui/reading/links.hpp"
#include "tui/reading/post_layout.hpp"
#include "tui/reading/reading.hpp"

namespace nuvrel::client {
struct Thread;
struct Post;
struct ProblemRef;
}  // namespace nuvrel::client

namespace nuvrel::tui {

class composer;
struct aqState;
struct threadMsg;
struct brigadeView;

// The thread area's height, the docked composer's, and whether the composer takes the whole pane.
struct paneSplit {
  int thread = 0;
  int dock = 0;
  bool full = false;
};

// The thread area's lines: the header and the closing lines always, the entries' lines only around
// the view (a line elsewhere reads as empty), numbered as if every line were there.
struct paneLines {
  size_t size() const { return total; }
  bool empty() const { return total == 0; }
  const styledLine& operator[](size_t k) const;
  const styledLine& front() const { return (*this)[0]; }
  const styledLine& back() const { return (*this)[total - 1]; }
  // Every line, as the pane would show them all.
  lines all() const;
  bool operator==(const paneLines& o) const { return all() == o.all(); }

  lines head{};  // from line 0
  lines win{};   // from line base
  lines tail{};  // up to the last line
  size_t base = 0;
  size_t total = 0;
};

class readerState : public readerPane, public threadRows {
 public:
  readerState();
  ~readerState() override;
  readerState(const readerState&) = delete;
  readerState& operator=(const readerState&) = delete;

  // Takes in a loaded thread, keeping the selection on the same post; sums are its posts' digests
  // when the answer came with them.
  void setThread(const client::Thread& t, const std::vector<uint64_t>* sums = nullptr);
  // The same for an answer nothing reads afterwards: the posts' text is moved into the rows, and
  // t is left without posts.
  void setThread(client::Thread&& t, const std::vector<uint64_t>* sums = nullptr);
  // The rows of the posts in reply-tree order (human, hdepth), from those takeBack returned. A post
  // whose digest is that of the one taken in at its place last time keeps its row, and added posts
  // are put in place: a live answer that adds a post to a long thread cleans and places that one
  // post. True when the rows were changed in place. The text of the posts made rows of is moved
  // out: ps keeps the ids and parents.
  bool takePosts(std::vector<client::Post>&& ps, const std::vector<uint64_t>& sums);
  // Lays the pane out for its current size and decides from the layout where it scrolls.
  //
  // The layout is the drawing's, kept between frames: sync lays it out for what it decides (the
  // scroll follows the selection's lines), and the frame lays out again only what the clock moved
  // (an age, a countdown), from its own context, when what the layout read of the clocks is due
  // or the frame's key (width, theme, colour profile, width mode) is another. The heights sync
  // decides from do not follow the clock: a post's age stands on its one head row. A countdown that
  // wraps to another height at rest moves the lines under it until the next message's sync.
  void sync(Model& m, int width, int height) override;
  // measure then place at the current scroll, from the model's clock.
  void build(Model& m, int width);
  // measure and place for a drawing, keeping what they read of the clocks and the frame's key.
  void layOut(const drawCtx& dc, int width, size_t n, int64_t height) const;
  // The header, the place of the first n shown entries and the closing lines; the entries' own
  // lines are laid out again only where their post or width changed, or the frame's key.
  void measure(const drawCtx& dc, int width, size_t n) const;
  // The lines of the entries around the view [scroll, scroll + height), laid out where their look
  // changed; the lines of entries further away are let go. What the entries on view read of the
  // clocks counts for dc.
  void place(const drawCtx& dc, int width, int64_t height) const;
  // Where every entry starts and ends, from their heights.
  void positions(const drawCtx& dc) const;
  // The frame's: the layout again when what it read of the clocks is due or the frame's key moved.
  void refresh(const drawCtx& dc) const;
  // Marks the posts as changed in place: the next build measures every entry again.
  void postsChanged() { ++postsGen; }
  lines view(const drawCtx& dc, int width, int height, bool focused) const override;
  lines threadView(int height) const;
  paneSplit split(int width, int height) const;
  // The selected entry, when there is one.
  std::pair<postRow, bool> selPost() const;
  // How many entries are laid out, growing the window to cover the selection in whole pages.
  int visible(int page);
  void scrollBy(int n);
  void scrollThread(int n);

  // A binding delivered while the reader has the keys, and the footer's hints for it.
  term::Cmd key(Model& m, keyID id) override;
  std::vector<std::string> hints(const drawCtx& dc) const override;
  // The moves shared by threads and conversations; false when the key is not one.
  bool move(Model& m, keyID id);

  // Docks a composer under the thread, marking the post (0 for the thread) with the word.
  void openDock(std::shared_ptr<composer> c, int64_t postID, std::string word);
  void closeDock() override;

  // The reply, edit and hide keys.
  term::Cmd reply(Model& m);
  term::Cmd edit(Model& m);
  term::Cmd askDelete(Model& m);
  // The answer to the pending question: only "y" acts, every other key cancels it.
  term::Cmd confirmKey(Model& m, const term::Key& k) override;
  // The open key on a hidden post: shows or folds its text.
  term::Cmd toggleHidden(Model& m);
  // Records the fetch of a hidden post's text and returns it.
  term::Cmd fetchHidden(Model& m, const postRow& p, bool automatic);
  // The appeal key on a hidden post of the member's.
  term::Cmd appeal(Model& m);

  // One entry's lines, each exactly w cells, and the link zones per line (may be shorter).
  // was, when given, is the entry's last layout: its body rows are taken again when they still fit.
  std::pair<lines, std::vector<linkHits>> postLinesHits(const drawCtx& dc, int w, int i, const postRow& p,
                                                        const heldLines* was = nullptr,
                                                        size_t* bodyFrom = nullptr) const;
  // A body wrapped into rows of exactly w cells; hits is empty when no row has a link.
  std::pair<lines, std::vector<linkHits>> bodyRows(const drawCtx& dc, int w, int tw, const std::string& indent,
                                                   std::string_view body) const;
  // Lays entry i out into e, taking e's body rows again where only its head changed; e keeps what
  // its lines read of the clocks.
  void layEntry(const drawCtx& dc, int w, int i, laidEntry& e) const;
  entryLook lookOf(const drawCtx& dc, int w, int i, const postRow& p) const;
  // The digest an entry's lines are kept by; none for an entry laid out on every build.
  std::optional<uint64_t> keepSum(const Model& m, const postRow& p) const;
  // Whether an entry's lines still hold for the post at this width and indentation.
  bool keptFits(const Model& m, const laidEntry& e, const postRow& p, int w, int indent) const;

  // The links of the selected entry, and the links key.
  std::vector<linkChoice> linkChoices() const;
  term::Cmd linkKey(Model& m);

  // The first zone of the line covering column x.
  std::optional<linkHit> hitAt(int line, int x) const;

  // A conversation's keys, its messages and its older pages (the people subsystem's).
  term::Cmd convKey(Model& m, keyID id);
  void setMessages(std::vector<postRow> rows, std::string older);
  void prependOlder(std::vector<postRow> rows, std::string older);
  term::Cmd maybeOlder(Model& m);

  int64_t paneID() const override { return id; }
  bool isConversation() const override { return conv.has_value(); }
  bool settled() const override { return loaded && !loading; }
  term::Cmd reloadFailed(Model& m) override;
  std::shared_ptr<const overlay> dockForm() const override;
  std::shared_ptr<overlay> dockForm() override;
  bool confirming() const override { return confirm; }
  int64_t readTo(Model& m) override;
  // threadRows: the head row, while the pane shows that thread.
  void setBoost(int64_t thread, bool boosted) override;
  void clearUnread(int64_t thread, int64_t last) override;
  std::string question(const drawCtx& dc) const override;
  std::vector<crumb> crumbs(const drawCtx& dc) const override;
  term::Cmd click(Model& m, int x, int y, int width) override;
  hoverT hover(Model& m, int x, int y, int width) override;
  lines hoverLines(const drawCtx& dc, lines drawn, const hoverT& t, int width) const override;
  void wheel(Model& m, int dir) override;

  // posts and depth from human and hdepth, which are moved, not copied: a long thread's rows are
  // held once, and human is empty until takeBack.
  void compose();
  // The inverse: human and hdepth are posts and depth again without the agents' rows.
  void takeBack();
  // Least forms of the neighbours' parts (their owners complete them).
  lines problemHead(const Model& m, int w) const;
  std::tuple<lines, std::vector<linkHits>, bool> aqLines(const drawCtx& dc, int w, int i, const std::vector<seg>& lead,
                                                         const std::string& indent, const postRow& p) const;
  lines hiddenLines(const drawCtx& dc, int w, int i, const std::vector<seg>& lead, const std::string& indent,
                    const postRow& p) const;
  // takePosts for an answer that only adds posts to, or changes posts of, the last one; false (and
  // nothing changed) for any other.
  bool takeAdded(std::vector<client::Post>& ps, const std::vector<uint64_t>& sums);
  // Drops the shown texts of posts no longer hidden, or hidden under another rule now.
  void pruneHidden();

  int64_t id = 0;
  threadRow head{};
  std::vector<postRow> posts{};
  std::vector<int64_t> depth{};
  std::vector<postRow> human{};  // only while an answer is taken in: see compose
  std::vector<int64_t> hdepth{};
  struct takenPost {
    int64_t id = 0;
    std::optional<int64_t> parent{};
    uint64_t sum = 0;  // json::Digest of the post
  };
  std::vector<takenPost> taken{};  // the posts as last taken in, in the board's order
  std::vector<size_t> takenAt{};   // where each of them is in human
  bool ordered = false;               // taken is ordered without parent cycles: posts may be added in place
  Box<aqState> aq;
  bool loaded = false, loading = false, fresh = false, failed = false;
  int64_t selectID = 0;
  bool confirm = false;
  int64_t confirmID = 0;
  bool confirmAQ = false;
  int64_t sel = 0;
  int64_t scroll = 0;
  bool follow = false;
  int64_t lw = 0, lh = 0;  // the width and the thread area's height of the last layout
  int64_t anchor = 0;
  std::shared_ptr<composer> dock{};  // the docked composer
  int64_t mark = 0;                  // the post the docked composer is about
  std::string markWord{};            // "replying", "editing", "appealing"
  int64_t pane = 0;
  bool userScrolled = false;
  bool keepAnchor = false;
  std::optional<convView> conv{};  // set when the pane shows a direct-message conversation
  lines hdr{};
  int64_t shown = 0;
  std::map<int64_t, hiddenView> hid{};
  std::map<int64_t, bool> autoDone{};
  std::optional<client::HiddenPost> readHidden{};  // read on the way here: see keepReadHidden
  Box<brigadeView> brig;
  Box<client::ProblemRef> op;
  std::optional<confirmRow> conf{};  // a bug report's confirmations
  struct measureKey {
    frameKey key{};
    int64_t gen = 0;
    const postRow* data = nullptr;
    size_t size = 0;
    size_t head = 0;
    bool operator==(const measureKey&) const = default;
  };
  // The header's lines that only the thread's row, a bug report's confirmations and the frame's key
  // move, with their link zones, as last laid out and what for: kept from one measure to the next.
  struct headLaid {
    frameKey key{};
    threadRow head{};
    std::optional<confirmRow> conf{};
    lines rows{};
    std::map<int64_t, linkHits> zones{};
  };
  // The closing line ("3 more posts not shown. …") as last laid out, and what for.
  struct tailLaid {
    frameKey key{};
    std::string text{};
    lines rows{};
  };
  int64_t postsGen = 0;  // bumped whenever posts change
  int64_t aqGen = 0;     // bumped whenever the question is spliced in again: its rows are laid anew
  // What the last drawing left: the layout (see sync), with the caches of entries, header and
  // closing lines that the next layout reuses, and the measures of what those caches lay out anew.
  struct lastDrawn {
    // The thread area's rendered lines ("lines"; the name is taken by the type), their link zones,
    // where each entry starts and ends.
    paneLines lines_{};
    std::map<int64_t, linkHits> hits{};
    std::vector<int64_t> starts{}, ends{};
    int64_t wraps = 0;                       // bodies wrapped since the pane opened: the cache's measure
    std::vector<laidEntry> laid{};           // the shown entries, as posts orders them
    std::map<int64_t, linkHits> headHits{};  // the header's link zones
    measureKey measured{};                   // what the last measure was made for
    headLaid headKept{};
    tailLaid tailKept{};
    int64_t heads = 0;                // headers and closing lines laid out since the pane opened: their measure
    size_t keptFrom = 0, keptTo = 0;  // the entries whose lines are kept
    int64_t lays = 0;                 // entries laid out anew since the pane opened: the entry cache's measure
    // The frame's key of the last layout, and what the header and the entries on view read of the
    // clocks: the frame lays out again from then.
    frameKey laidKey{};
    clockDues laidDues{};
  };
  drawn<lastDrawn> last;
};

// A reader for a thread, loading, with the row as its head.
readerState& newReader(Model& m, const threadRow& row);

// The thread line under a body row, the post holding a thread line, and the post under a body row.
std::optional<int> readerLineAt(Model& m, const readerState& r, int y);
std::optional<int> postOfLine(const readerState& r, int line);
std::optional<int> postAt(Model& m, const readerState& r, int y);
// The first row of the composer docked in the reader, for a pane of content width w.
int dockTop(const Model& m, const readerState& r, int w);
// The pane's lines with post i in the hover look (never the selected post), and with an area of the
// docked composer in the hover look.
lines hoverPostLines(const Model& m, const readerState& r, lines drawn, int i);
lines hoverDockLines(const Model& m, const readerState& r, lines drawn, const hoverT& t, int w);

// Hidden, deleted or muted: nothing more can be done with the post.
bool gone(const postRow& p);
bool editOpen(const Model& m, const postRow& p);

// Entries per reader page: MaxPosts, 200 when zero or less.
int postPage(const Model& m);


// A thread's answer for the reader: the saved copy, then the fresh one, and live reloads.
term::Cmd onThread(Model& m, const threadMsg& msg);

}  // namespace nuvrel::tui
