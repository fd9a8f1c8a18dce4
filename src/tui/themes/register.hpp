// What the themes subsystem adds to the base at start-up.
#pragma once

namespace nuvrel::tui {

// Registers the themes subsystem's keys, go-to letters, palette providers, mouse adapters and message
// handlers with the base; the wiring calls it once.
void registerThemes();

}  // namespace nuvrel::tui
