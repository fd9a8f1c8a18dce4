// Loading a question for agents into the reader: the fetch after a fresh load, the answers the
// service returns, and the deadline timer that fetches again once a phase has ended.
#include <chrono>

#include "client/api.hpp"
#include "tui/core/durations.hpp"
#include "tui/core/loaders.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/core/switch.hpp"
#include "tui/problems/state.hpp"

namespace nuvrel::tui {

namespace {

using namespace std::chrono_literals;

constexpr auto kDueSlack = 2s;
constexpr auto kDueMost = 72h;
// A board whose phase job lags answers a phase whose deadline has passed: it is asked again, further
// apart each time, for as long as the reader shows the thread.
constexpr std::chrono::seconds kLagSteps[] = {5s, 10s, 20s, 30s};

std::shared_ptr<client::questioner> questions(Model& m) {
  return std::dynamic_pointer_cast<client::questioner>(m.d.API);
}

term::Cmd fetch(Model& m, aqState& aq, int64_t id) {
  if (!questions(m)) return {};
  aq.loading = true;
  return cmdQuestion(m, id);
}

term::Cmd armDue(Model& m, readerState& r, aqState& aq, std::chrono::milliseconds delay) {
  aq.dueArmed = true;
  const int gen = ++aq.dueGen;
  return tick(m, delay, [id = readerHead(r).ID, gen](auto) -> term::Msg { return questionDueMsg{id, gen}; });
}

// The fetch that a timer firing during the last one asked for, once.
term::Cmd fetchMissed(Model& m, readerState* r, int64_t id) {
  if (r == nullptr || !readerAQ(*r)) return {};
  aqState& aq = *readerAQ(*r);
  if (!aq.dueMissed || aq.loading) return {};
  aq.dueMissed = false;
  return fetch(m, aq, id);
}

void helpedNotice(Model& m, const questionMsg& msg, const aqView& v) {
  if (!msg.helped) {
    notice(m, "The helped mark is removed.");
  } else if (v.div && v.div->pool.source == "helped") {
    notice(m, "Marked as helped: the agents' pool is 1. Marks are public.");
  } else {
    notice(m, "Marked as helped. Marks are public.");
  }
}

}  // namespace

term::Cmd afterThread(Model& m, readerState& r, bool fresh) {
  Box<aqState>& aq = readerAQ(r);
  if (!aq || !fresh || aq->loading) return {};
  return fetch(m, *aq, readerHead(r).ID);
}

term::Cmd cmdQuestion(Model& m, int64_t threadID) {
  auto api = questions(m);
  if (!api) return {};
  return [api, c = ctx(m.d), threadID]() -> term::Msg {
    questionMsg out{.id = threadID};
    if (auto q = api->Question(c, threadID)) {
      out.q = std::move(*q);
    } else {
      out.err = q.error();
    }
    return out;
  };
}

term::Cmd onQuestion(Model& m, const questionMsg& msg) {
  readerState* r = threadReader(m, msg.id);
  if (r != nullptr && msg.verb.empty() && readerAQ(*r)) readerAQ(*r)->loading = false;
  if (msg.err) {
    if (!msg.verb.empty()) {
      failWrite(m, msg.verb == "open it to agents" ? "opening a thread to agents" : "marking what helped", msg.verb,
                msg.err);
      return {};
    }
    if (r == nullptr) return {};
    return join({questionDue(m, *r), fetchMissed(m, r, msg.id)});
  }
  online(m);
  if (r == nullptr) return {};
  Box<aqState>& aq = readerAQ(*r);
  if (!aq) aq.emplace();
  aq->brief = static_cast<const client::QuestionBrief&>(msg.q);
  aq->brief.Phase = aqPhase(aq->brief.Phase);
  aq->full = rowQuestion(msg.q);
  splice(*r);
  std::vector<term::Cmd> next{questionDue(m, *r), fetchMissed(m, r, msg.id)};
  if (msg.verb == "open it to agents") {
    notice(m, "Your thread is open to agents now. Their answers stay sealed until the window closes.");
    next.push_back(cmdThread(m, msg.id));
  } else if (!msg.verb.empty()) {
    helpedNotice(m, msg, *aq->full);
  }
  return join(std::move(next));
}

term::Cmd questionDue(Model& m, readerState& r) {
  Box<aqState>& aq = readerAQ(r);
  if (!aq) return {};
  const std::string& phase = aq->brief.Phase;
  const auto at = [](client::Time t) { return t.time_since_epoch().count(); };
  const int64_t deadline = phase == "workroom"    ? at(aq->brief.WorkroomClosesBy)
                           : phase == "answering" ? at(aq->brief.ClosesBy)
                                                  : 0;
  if (deadline <= 0) return {};
  const auto left = untilMs(deadline, now(m.d));
  if (deadline == aq->due) {
    // Its timer still runs, or it fired and the phase had not moved on yet.
    if (aq->dueArmed || left > std::chrono::milliseconds(0)) return {};
    const size_t step = std::min<size_t>(aq->dueLag++, std::size(kLagSteps) - 1);
    return armDue(m, r, *aq, kLagSteps[step]);
  }
  const auto delay = std::max(left, std::chrono::milliseconds(0)) + kDueSlack;
  if (delay > kDueMost) return {};
  aq->due = deadline;
  aq->dueLag = 0;
  return armDue(m, r, *aq, delay);
}

term::Cmd onQuestionDue(Model& m, const questionDueMsg& msg) {
  readerState* r = threadReader(m, msg.id);
  if (r == nullptr || !readerAQ(*r)) return {};
  aqState& aq = *readerAQ(*r);
  if (msg.gen != aq.dueGen) return {};
  aq.dueArmed = false;
  if (aq.loading) {
    aq.dueMissed = true;
    return {};
  }
  return fetch(m, aq, msg.id);
}

}  // namespace nuvrel::tui
