// The NOTICES, RULES and MOD LOG screens, and the report form.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/errors.hpp"
#include "client/records_moderation.hpp"
#include "tui/core/drawn.hpp"
#include "tui/core/kept_lines.hpp"
#include "tui/core/list_nav.hpp"
#include "tui/core/screen.hpp"
#include "tui/draw/rows_moderation.hpp"
#include "tui/draw/rows_people.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::tui {

// ---- NOTICES ----

class noticesScreen : public screen, public itemLister {
 public:
  std::string name() const override { return "NOTICES"; }
  std::string location(const Model&) const override { return "Notices"; }
  term::Cmd init(Model& m) override;
  void sync(Model& m, int width, int height) override;
  std::vector<std::string> hints(const drawCtx& dc) const override;
  term::Cmd key(Model& m, keyID id, const term::Key& k) override;
  lines view(const drawCtx& dc, int width, int height) const override;
  lines detail(const drawCtx& dc, int width, int height) const override;
  std::optional<tui::listItems> listItems(const drawCtx& dc, int width, int height) const override;
  bool pickItem(Model& m, int i) override;

  // The loaded notices newest first: by ID, or by creation time when a question notice is among them.
  std::vector<noticeRow> rows(const Model& m) const;
  std::optional<noticeRow> selected(const Model& m) const;

  listNav nav{};
};

// The lines under a notice's words, each at most w cells: one, or two when how long it lasts takes
// a line of its own (third).
std::vector<std::string> noticeMetaLines(const drawCtx& dc, const noticeRow& n, int w, bool third);
std::string noticePost(int64_t post);
std::string ruleShort(int64_t rule);
// The open key takes the notice somewhere.
bool noticeOpens(const noticeRow& n);

// ---- RULES ----

inline constexpr int rulesWindow = 50;

struct ruleRows {
  ruleItem r{};
  frameKey frame{};  // the width, theme and width mode laid out in
  tui::lines rows{};
};

class rulesScreen : public screen {
 public:
  std::string name() const override { return "RULES"; }
  std::string location(const Model&) const override { return "Rules"; }
  term::Cmd init(Model& m) override;
  void sync(Model& m, int width, int height) override;
  std::vector<std::string> hints(const drawCtx& dc) const override;
  term::Cmd key(Model& m, keyID id, const term::Key& k) override;
  lines view(const drawCtx& dc, int width, int height) const override;
  lines detail(const drawCtx& dc, int width, int height) const override;

  tui::lines build(const drawCtx& dc, int width);
  tui::lines ruleLines(const drawCtx& dc, int j, int width, const ruleItem& r);

  int scroll = 0;
  tui::lines lines_{};
  int h = 1;
  int w = 0;
  int first = 0;
  std::map<std::pair<int, int64_t>, ruleRows> rows{};
  std::map<std::pair<int, int64_t>, ruleRows> keep{};
  int built = 0;  // rules laid out afresh, for tests of the reuse
};

// ---- MOD LOG ----

struct modLogMsg {
  client::ModLogPage page{};
  bool offline = false;
  Error err{};
  bool fresh = false;
  bool more = false;
  bool quiet = false;
};

class modLogScreen : public screen, public itemLister, public liveReloader {
 public:
  std::string name() const override { return "MOD LOG"; }
  std::string location(const Model&) const override { return "Mod log"; }
  term::Cmd init(Model& m) override;
  term::Cmd update(Model& m, const term::Msg& msg) override;
  void sync(Model& m, int width, int height) override;
  std::vector<std::string> hints(const drawCtx& dc) const override;
  term::Cmd key(Model& m, keyID id, const term::Key& k) override;
  lines view(const drawCtx& dc, int width, int height) const override;
  lines detail(const drawCtx& dc, int width, int height) const override;
  std::optional<tui::listItems> listItems(const drawCtx& dc, int width, int height) const override;
  bool pickItem(Model& m, int i) override;
  term::Cmd liveVisible(Model& m, bool replace) override;

  void setFirstPage(std::vector<modLogRow> page, std::string cursor);
  const modLogRow* selected() const;
  term::Cmd loadMore(Model& m);

  std::vector<modLogRow> rows{};
  std::string next{};
  bool loaded = false;
  bool fresh = false;
  bool failed = false;
  bool loadingMore = false;
  listNav nav{};
};

term::Cmd cmdModLog(Model& m);
term::Cmd refreshModLog(Model& m);
term::Cmd cmdModLogMore(Model& m, std::string cursor);
std::string modLogThird(const modLogRow& r, int w);

// ---- Report ----

enum reportStep : int { stepRule = 0, stepNote = 1, stepConfirm = 2, stepLink = 3 };

class reportFlow : public overlay, public named, public textFocuser, public busyForm {
 public:
  std::string title() const override { return "Report"; }
  std::string screenName() const override { return "REPORT"; }
  std::vector<std::string> hints() const override;
  term::Cmd update(Model& m, const term::Msg& msg) override;
  lines view(const drawCtx& dc, int width, int height) const override;
  bool textFocus() const override { return !busy && (step == stepNote || step == stepLink); }
  bool& busyPtr() override { return busy; }

  std::string what() const;
  bool wantsLink() const;

  int64_t post = 0;
  int64_t dm = 0;
  int64_t neg = 0;
  std::shared_ptr<overlay> back{};
  reportStep step = stepRule;
  ruleItem rule{};
  int cur = 0;
  // What the last drawing left: the first rule it showed and the rows it had.
  struct lastDrawn {
    int off = 0;
    int fit = 1;
  };
  drawn<lastDrawn> last;
  editor note{};
  editor link{};
  bool busy = false;
  std::string errText{};

 private:
  term::Cmd key(Model& m, const term::Key& k);
};

struct reportDoneMsg {
  formID from = 0;
  Error err{};
};

// A flow at the rule step for one of the three kinds of item; the rules are asked for when none are
// loaded.
std::shared_ptr<reportFlow> newReportFlow(int64_t post, int64_t dm, int64_t neg);
term::Cmd cmdReport(Model& m, const reportFlow& f, int64_t ruleID, std::string note);
term::Cmd onReportDone(Model& m, const reportDoneMsg& msg);
// The rule's text for the preview: at most 2000 bytes, cut at a whole character, then "…".
std::string previewText(std::string_view text);


}  // namespace nuvrel::tui
