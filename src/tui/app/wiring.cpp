#include "tui/app/wiring.hpp"

#include <mutex>
#include <optional>

#include "term/messages.hpp"
#include "tui/core/keys.hpp"
#include "tui/core/model.hpp"
#include "tui/themes/themes.hpp"

#include "tui/reading/register.hpp"
#include "tui/writing/register.hpp"
#include "tui/home/register.hpp"
#include "tui/setup/register.hpp"
#include "tui/people/register.hpp"
#include "tui/areas/register.hpp"
#include "tui/moderation/register.hpp"
#include "tui/problems/register.hpp"
#include "tui/agents/register.hpp"
#include "tui/staff/register.hpp"
#include "tui/themes/register.hpp"
#include "tui/radio/register.hpp"
#include "tui/versions/register.hpp"

namespace nuvrel::tui {

namespace {

// A paste while the splash, the screensaver or the welcome card shows: the splash and the saver end,
// the card stays; a paste counts as input for the idle clock.
std::optional<term::Cmd> pasteGuard(Model& m, const term::Msg& msg) {
  if (!msg.is<term::PasteMsg>()) return std::nullopt;
  if (m.splash) {
    endSplash(m);
    return term::Cmd{};
  }
  touch(m);
  if (m.saver) {
    m.saver.reset();
    return term::Cmd{};
  }
  if (m.welcome) return term::Cmd{};
  return std::nullopt;
}

}  // namespace

void registerFeatures() {
  static std::once_flag once;
  std::call_once(once, [] {
    registerReading();
    registerWriting();
    registerHome();
    registerSetup();
    registerPeople();
    registerAreas();
    registerModeration();
    registerProblems();
    registerAgents();
    registerStaff();
    registerThemes();
    registerRadio();
    registerVersions();
    // Input guards.
    registerInputGuard(&pasteGuard);
  });
}

}  // namespace nuvrel::tui
