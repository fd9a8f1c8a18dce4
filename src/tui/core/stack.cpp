#include "tui/core/stack.hpp"

#include <cctype>
#include <utility>

#include "tui/areas/areas.hpp"
#include "tui/core/keys.hpp"
#include "tui/core/loaders.hpp"
#include "tui/core/model.hpp"
#include "tui/core/refresh.hpp"
#include "tui/core/switch.hpp"
#include "tui/home/home_panes.hpp"
#include "tui/radio/radio.hpp"
#include "tui/reading/reader.hpp"
#include "tui/reading/thread_list.hpp"
#include "tui/setup/setup.hpp"
#include "tui/writing/composer.hpp"

namespace nuvrel::tui {

screen& top(Model& m) { return *m.stack.back(); }

bool readerHasKeys(Model& m) { return m.reader && m.focus == paneReader; }

std::shared_ptr<screen> homeScr(Model& m) {
  if (m.hp) return m.hp;
  return m.home;
}

bool atHome(Model& m) { return !m.overlay && m.stack.size() == 1 && m.stack.front() == homeScr(m); }

bool onboarding(Model& m) { return std::dynamic_pointer_cast<onboard>(m.overlay) != nullptr; }

namespace {

void closeReader(Model& m) {
  m.reader.reset();
  m.focus = paneList;
}

// The stack becomes [home] plus `more`; reader and overlay closed.
void resetStack(Model& m, std::shared_ptr<screen> more) {
  m.stack = {homeScr(m)};
  if (more) m.stack.push_back(std::move(more));
  closeReader(m);
  m.overlay.reset();
}

// The refresh a screen needs when it is uncovered.
term::Cmd uncovered(Model& m, screen& s) {
  if (auto* l = dynamic_cast<threadList*>(&s)) {
    if (!l->stale) return {};
    l->stale = false;
    return refreshList(m, *l, false);
  }
  if (auto* hp = dynamic_cast<homePanes*>(&s)) return refreshStale(m, *hp);
  if (auto* n = dynamic_cast<nuvrelList*>(&s)) return join({cmdNuvrels(m, n->district, true), cmdDistricts(m)});
  return {};
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

term::Cmd push(Model& m, std::shared_ptr<screen> s) {
  m.stack.push_back(s);
  closeReader(m);
  return s->init(m);
}

term::Cmd pop(Model& m) {
  if (m.stack.size() <= 1) return {};
  m.stack.pop_back();
  closeReader(m);
  return uncovered(m, top(m));
}

term::Cmd goHome(Model& m) {
  resetStack(m, nullptr);
  return top(m).init(m);
}

term::Cmd goBrowse(Model& m) {
  resetStack(m, std::make_shared<browse>());
  return cmdTaxonomy(m);
}

term::Cmd goTo(Model& m, std::shared_ptr<screen> s) {
  resetStack(m, s);
  return s->init(m);
}

term::Cmd openThread(Model& m, const threadRow& row) {
  newReader(m, row);
  return cmdThread(m, row.ID);
}

std::string ScreenName(Model& m) {
  if (m.splash) return "SPLASH";
  if (m.saver) return "SAVER";
  if (m.welcome) return m.welcome->offer ? "AGENT OFFER" : "WELCOME";
  if (m.overlay) {
    if (auto* n = ability<named>(m.overlay.get())) return n->screenName();
    return upper(m.overlay->title());
  }
  if (m.reader && m.reader->dock) return "COMPOSER";
  if (m.reader && m.focus == paneReader) return "READER";
  return top(m).name();
}

bool textFocus(Model& m) {
  if (m.overlay) {
    auto* t = ability<textFocuser>(m.overlay.get());
    return t != nullptr && t->textFocus();
  }
  if (m.reader && m.reader->dock) return m.reader->dock->textFocus();
  if (m.focus == paneReader) return false;
  auto* t = ability<textFocuser>(&top(m));
  return t != nullptr && t->textFocus();
}

term::Cmd quitOrBack(Model& m) {
  bool readerFocused = readerHasKeys(m);
  bool docked = m.reader && m.reader->dock;
  if (atHome(m) && !docked && !readerFocused) {
    m.quitAsk = true;
    return {};
  }
  return back(m);
}

term::Cmd quit(Model& m) {
  radioStop(m);
  return term::Quit();
}

}  // namespace nuvrel::tui
