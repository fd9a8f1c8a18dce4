// Pinning threads: who may, and the hint that says which way the pin key goes.
#pragma once

#include <string>

namespace nuvrel::tui {

class Model;
struct threadRow;

// Whether the member may pin or unpin the thread.
bool canPinRow(Model& m, const threadRow& r);
// "P unpin" for a pinned thread, else the pin binding's own hint.
std::string pinHint(bool pinned);

}  // namespace nuvrel::tui
