// The wiring: the one place that knows every feature. It has each feature register what it owns
// (keys and refusals, go-to letters, palette providers, mouse adapters, message handlers) with the
// base, once per process, and builds the root model.
#pragma once

namespace nuvrel::tui {

// Every feature's registrations, run once however many models are built.
void registerFeatures();

}  // namespace nuvrel::tui
