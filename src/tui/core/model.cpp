#include "tui/core/model.hpp"

#include <utility>

#include "client/records_messages.hpp"
#include "term/program.hpp"
#include "tui/core/rail.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/rows.hpp"

namespace nuvrel::tui {

using namespace std::chrono_literals;

Time now(const Deps& d) { return d.Now ? d.Now() : Clock::now(); }

Context ctx(const Deps& d) { return d.Ctx ? *d.Ctx : Context::Background(); }

Model::Model(Deps deps)
    : d(std::move(deps)), unread(Box<client::UnreadCounts>::make()),
      presence(Box<presenceState>::make()), acts(Box<actState>::make()) {}

Model::~Model() = default;

viewMemo& frameMemo(Model& m) { return m.memo_; }

term::View Model::View() {
  // The frame reads; what it hands back is set here: the geometry it is laid out in, and that the
  // next message is the first since a view.
  framePlan plan = planFrame(*this);
  geo = plan.geo;
  term::View v = frame(*this, memo_, std::move(plan));
  onlyClock = true;
  // The texts read from the wall clock turn at rest too: the program brings a message then.
  if (const Time t = now(d); memo_.wall != Time::max() && memo_.wall > t) {
    v.until = std::chrono::steady_clock::now() + std::chrono::ceil<std::chrono::steady_clock::duration>(memo_.wall - t);
  }
  return v;
}

std::pair<bool, bool> Model::SignedOut() { return {signedOut, signedOut && signedOutLocal}; }

std::string Model::SignOutError() { return signOutErr; }

int64_t uid(Model& m) { return ++m.nextUID; }

void touch(Model& m) { m.lastInput = now(m.d); }

term::Cmd tick(Model& m, std::chrono::steady_clock::duration d, term::TickFunc fn) {
  if (m.d.Tick) return m.d.Tick(d, std::move(fn));
  return term::Tick(d, std::move(fn));
}

std::chrono::nanoseconds requestTimeout(const Model& m) {
  std::chrono::nanoseconds t = m.d.Config.Net.Timeout;
  return t > std::chrono::nanoseconds(0) ? t : std::chrono::nanoseconds(10s);
}

}  // namespace nuvrel::tui
