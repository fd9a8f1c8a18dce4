// The staff action engine: a key chooser of actions on one item, and the step form an action opens,
// which ends in an explicit confirmation, checks its choices again and writes through the write gate.
// Every write ends in one sysopDoneMsg.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/context.hpp"
#include "base/errors.hpp"
#include "term/cmd.hpp"
#include "tui/areas/areas.hpp"
#include "tui/core/screen.hpp"
#include "tui/draw/rows_moderation.hpp"
#include "tui/draw/rows_staff.hpp"
#include "tui/staff/staff.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::client {
class API;
}

namespace nuvrel::tui {

// What a staff write is called when it cannot be made offline.
constexpr const char* doingThat = "doing that";
// The longest note a staff action carries.
constexpr int noteBytes = 500;

// A scoped enumeration: the report flow names its own steps alike.
enum class sysopStep : int {
  stepRule = 0,
  stepSpan = 1,
  stepLevel = 2,
  stepNote = 3,
  stepConfirm = 4,
  stepNuvrel = 5,
  stepText = 6,
};

struct spanPreset {
  std::string label{};
  int64_t sec = 0;
  int64_t dur = 0;  // a second length that only a write reading the preset itself uses
};

const std::vector<spanPreset>& defaultSpans();

// What the member chose on a form, read off it on the interface thread: the question shows it, and
// the write gets a copy when the member submits, so that no write reads its form from a worker.
struct sysopInput {
  ruleItem rule{};        // none without a rule step
  spanPreset span{};      // none without a span step
  int level = 0;          // the typed whole number; 0 when none
  std::string note{};     // trimmed
  nuvrelChoice nuvrel{};  // the chosen nuvrel or subnuvrel
  std::string text{};     // the text step's answer, trimmed
};

// The console item a decision is on: its answer closes that item and no other, however late it comes.
struct sysopItemRef {
  enum kindT : int { reviewItem, appealItem, afterItem } kind = reviewItem;
  int64_t id = 0;
  friend bool operator==(const sysopItemRef&, const sysopItemRef&) = default;
};
// "Review #<id>", "Appeal #<id>" or "After-review #<id>".
std::string itemName(const sysopItemRef& r);

struct sysopForm : overlay, named, textFocuser, busyForm {
  std::string head{};
  std::vector<sysopStep> steps{};
  int at = 0;
  int ruleAt = 0;
  ruleItem rule{};
  bool ruleSet = false;
  int spanAt = 0;
  editor level{};
  editor note{};
  std::string levelLabel{};
  std::string textLabel{};
  editor textEd{};
  std::string typed{};
  editor typedEd{};
  std::function<std::vector<nuvrelChoice>(const Model&)> nuvrelOffer{};
  int nuvrelAt = 0;
  nuvrelChoice nuvrel{};
  bool nuvrelSet = false;
  std::function<std::string(const Model&)> nuvrelLoad{};
  std::string subMoveDistrict{};
  std::string nuvrelLabel{};
  std::string screen{};
  std::vector<spanPreset> spans{};
  std::function<void(sysopForm&, const ruleItem&)> onRule{};
  std::string spanAsk{};
  std::function<term::Cmd(Model&)> after{};
  std::function<std::string(const sysopInput&)> ask{};
  // The write, off the interface thread: it reads only the service client, the context and the
  // values it is given.
  std::function<Error(client::API&, const Context&, const sysopInput&)> run{};
  std::string done{};
  std::optional<sysopItemRef> decides{};  // none: not a decision on a console item
  bool busy = false;
  std::string errText{};

  std::string title() const override { return head; }
  std::string screenName() const override { return screen.empty() ? "SYSOP" : screen; }
  std::vector<std::string> hints() const override;
  term::Cmd update(Model& m, const term::Msg& msg) override;
  lines view(const drawCtx& dc, int w, int h) const override;
  bool textFocus() const override;
  bool& busyPtr() override { return busy; }

  sysopStep cur() const;
  void next();
  void back(Model& m);
  const std::vector<spanPreset>& spanList() const;
  const spanPreset& span() const;
  bool hasStep(sysopStep s) const;
  int stepIndex(sysopStep s) const;
  ruleItem chosen() const;
  // What the member has chosen so far.
  sysopInput input() const;
  term::Cmd key(Model& m, const term::Key& k);
  term::Cmd send(Model& m);
  // The level as typed, when it is a whole number.
  std::optional<int> levelValue() const;
};

struct sysopOpt {
  std::string key{};
  // The footer's word for it after the key ("slow thread"): a label read in part can read as another
  // phrase ("slow mode: space" as "press space").
  std::string hint{};
  std::string label{};
  std::function<std::shared_ptr<sysopForm>(Model&)> form{};
  std::function<term::Cmd(Model&)> pick{};
};

struct sysopChooser : overlay, named {
  std::string head{};
  std::vector<sysopOpt> opts{};
  std::string screen{};
  std::string name{};
  std::string foot{};

  std::string title() const override { return name.empty() ? "Sysop" : name; }
  std::string screenName() const override { return screen.empty() ? "SYSOP" : screen; }
  std::vector<std::string> hints() const override;
  term::Cmd update(Model& m, const term::Msg& msg) override;
  lines view(const drawCtx& dc, int w, int h) const override;
};

// What a staff write's answer needs, taken from its form as the write leaves: the form's id, by which
// the answer finds it while it still shows, and what a decision still does once it has gone (its line
// and its follow-up, a function of values).
struct sysopSent {
  sysopSent() = default;
  explicit sysopSent(const sysopForm& f);
  // An answer built for a form that may be gone: nothing of it when there is none.
  sysopSent(const std::shared_ptr<sysopForm>& f) : sysopSent(f ? sysopSent(*f) : sysopSent()) {}
  formID form = 0;
  std::string done{};
  std::optional<sysopItemRef> decides{};
  std::function<term::Cmd(Model&)> after{};
};

struct sysopDoneMsg {
  sysopSent from{};
  Error err{};
};

// A form with its four editors; the builder sets ask, run, done and what its steps need.
std::shared_ptr<sysopForm> newSysopForm(std::string head, std::vector<sysopStep> steps);
// The index of the rule in the rule offer, 0 when it is not offered.
int ruleStart(Model& m, int64_t ruleID);

// A write's outcome as a form's run gives it: none on success.
template <class R>
Error writeErr(const R& r) {
  return r ? Error{} : r.error();
}

struct sysopUser;
// The staff actions on a looked-up account, and the agents-posting switch for its current state.
std::shared_ptr<sysopChooser> newUserChooser(Model& m, const sysopUser& u);
std::shared_ptr<sysopForm> newPostingForm(Model& m, bool posting);

// The staff chooser on a queued subnuvrel, opened with a quiet load of its district's nuvrels when
// they are not there yet (its move offers them).
std::shared_ptr<sysopChooser> newSubnuvrelChooser(const subnuvrelRow& row);
term::Cmd openSubnuvrelSysop(Model& m, const subnuvrelRow& row);

// The choosers of decisions on an opened review, appeal or after-review.
std::shared_ptr<sysopChooser> newReviewChooser(Model& m, const reviewView& r);
std::shared_ptr<sysopChooser> newAppealChooser(Model& m, const sysopAppealRow& a);
std::shared_ptr<sysopChooser> newAfterChooser(Model& m, const afterRow& a);

// The staff line of a failed staff request, else the write-failure text.
std::string sysopErrLine(Model& m, const Error& err);
// The service refused a staff request because the member is no longer staff ("sysop_only").
bool sysopOnly(const Error& err);
// The service said the member is no longer staff: staff overlays close, the role goes, the account
// reloads. None for any other error.
term::Cmd sysopRefused(Model& m, const Error& err);
term::Cmd onSysopDone(Model& m, const sysopDoneMsg& msg);

// The staff move of the reader's thread into, out of or between subnuvrels of its district.
std::vector<nuvrelChoice> subMoveChoices(const Model& m, const std::string& district, const std::string& nuvrel,
                                         const std::string& subnuvrel);
std::string subMoveLoading(const Model& m, const std::string& district, const std::string& nuvrel,
                           const std::string& subnuvrel);
term::Cmd cmdDistrictSubTrees(Model& m, const std::string& district);
term::Cmd subMoveLoads(Model& m, const std::string& district);
std::shared_ptr<sysopForm> newSubnuvrelMoveForm(Model& m, const std::string& district, int64_t id,
                                                const std::string& label, const std::string& nuvrel,
                                                const std::string& subnuvrel);

}  // namespace nuvrel::tui
