// The Mix feed of Home: the loaded rows of Hot, Subscribed and Social merged, each thread once.
#pragma once

#include <vector>

#include "tui/draw/rows_threads.hpp"

namespace nuvrel::tui {

class Model;

// Hot then Subscribed as the base, without sponsored threads; each thread met only in Social once,
// at its newest activity, before the first base row that is not later. Tagged "sub", "soc" or "hot".
std::vector<threadRow> mixRows(Model& m);
// The Mix list rebuilt from its sources, the selected thread kept.
void rebuildMix(Model& m);
// On every sync of Home: rebuildMix once a source moved on (its rows or its load, or the
// subscriptions that tag the rows); a key that only moves the cursor builds nothing.
void syncMix(Model& m);

}  // namespace nuvrel::tui
