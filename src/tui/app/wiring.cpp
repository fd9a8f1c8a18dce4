/*
 * Runs each feature's register function in one fixed sequence, then registers the input guards.
 * New calls this before it builds a model, so the registrations are in place when the first
 * screens are made. Later models reuse them.
 */
#include "tui/app/wiring.hpp"

#include <mutex>

#include "tui/agents/register.hpp"
#include "tui/areas/register.hpp"
#include "tui/core/keys.hpp"
#include "tui/home/register.hpp"
#include "tui/moderation/register.hpp"
#include "tui/people/register.hpp"
#include "tui/problems/register.hpp"
#include "tui/radio/register.hpp"
#include "tui/reading/register.hpp"
#include "tui/setup/guards.hpp"
#include "tui/setup/register.hpp"
#include "tui/staff/register.hpp"
#include "tui/themes/guards.hpp"
#include "tui/themes/register.hpp"
#include "tui/versions/guards.hpp"
#include "tui/versions/register.hpp"
#include "tui/writing/register.hpp"

namespace nuvrel::tui {

void registerFeatures() {
  static std::once_flag once;
  // Callers on other threads wait until the first run ends. Should a registration throw, the flag
  // stays unset and the next call starts again from the top.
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
    // Input guards: the states that take a key press or paste first, asked in this order.
    for (inputGuard g : {tooOldGuard, splashGuard, tempGuard, saverGuard, welcomeGuard}) {
      registerInputGuard(g);
    }
  });
}

}  // namespace nuvrel::tui
