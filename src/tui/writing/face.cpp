// The face's reads and writes of the composer, for features that hold or draw part of one.
#include "tui/core/model.hpp"
#include "tui/writing/composer.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::tui {

// Gives other features a composer's state and actions through free functions: conversion to and
// from the overlay base, docking, and reads and writes of single fields. Most pass straight
// through to one member, while syncComposer refreshes the open composers and sendAgreed stores a
// version before sending. The readers that return references hand out the composer's own data, so
// what they return changes with the composer and must not outlive it.
std::shared_ptr<overlay> composerOverlay(std::shared_ptr<composer> c) { return c; }
overlay& composerOverlay(composer& c) { return c; }
composer* asComposer(overlay* o) { return dynamic_cast<composer*>(o); }
void markDocked(composer& c) { c.docked = true; }
std::pair<int, bool> dockHeight(const composer& c, int width, int height) { return c.dockHeight(width, height); }
bool dockFull(const composer& c) { return c.full; }
void setDockFull(composer& c, bool full) { c.full = full; }
lines dockView(const composer& c, const drawCtx& dc, int width, int height) { return c.dockView(dc, width, height); }

// Covers the form shown as overlay and the one docked in the reader. asComposer gives null for a
// missing overlay or one of another type, so those are skipped; `docked` holds its form for the
// whole loop.
void syncComposer(Model& m) {
  std::shared_ptr<overlay> docked = m.reader ? m.reader.ability()->dockForm() : nullptr;
  for (overlay* o : {m.overlay.get(), docked.get()}) {
    if (composer* c = asComposer(o)) {
      c->syncOrder(m);
      c->applyLimits(m);
    }
  }
}

composeMode modeOf(const composer& c) { return c.mode; }
// False when no list was ever set and also once that list has been destroyed.
bool fromList(const composer& c) { return !c.tl.expired(); }
const std::string& composerDistrict(const composer& c) { return c.district; }
fieldID focusedField(const composer& c) { return c.cur(); }
bool formHas(const composer& c, fieldID f) { return c.hasField(f); }
void moveField(composer& c, int step) { c.move(step); }
const std::string& composerPlace(const composer& c) { return c.place; }
const std::vector<placeCrumb>& composerPlaceTrail(const composer& c) { return c.placeTrail; }

void setComposerPlace(composer& c, std::string path, std::vector<placeCrumb> trail) {
  c.place = std::move(path);
  c.placeTrail = std::move(trail);
}

bool agentsMayAnswer(const composer& c) { return c.agentsMay; }

// A new thread gives false even with `market` set, and a direct message counts only when reThread
// is not 0.
bool writesInMarket(const composer& c) {
  const bool aboutThread = c.mode == modeReply || (c.mode == modeDM && c.reThread != 0);
  return aboutThread && c.market;
}

void setComposerError(composer& c, std::string text) { c.errText = std::move(text); }

const std::string& composerAckVersion(const composer& c) { return c.ackVersion; }

// The version is stored first, so that it is already in ackVersion when send runs.
term::Cmd sendAgreed(Model& m, composer& c, std::string version) {
  c.ackVersion = std::move(version);
  return c.send(m);
}

}  // namespace nuvrel::tui
