// Opening the new-thread composer on a thread list.
#pragma once

#include <memory>

#include "term/cmd.hpp"

namespace nuvrel::tui {

class Model;
class threadList;
class composer;

// A new-thread form for the list: its vocabulary, district, nuvrel and subnuvrel ("none" left
// empty) and, in a place-scoped district, its place or the member's home place.
std::shared_ptr<composer> newThreadComposer(Model& m, const std::shared_ptr<threadList>& l);

// The composer for a new thread on the list becomes the overlay; the loads it still needs, in
// order: the vocabulary alone, else the district's nuvrels, the nuvrel's subnuvrel tree and the
// subnuvrel's detail. The list lives as long as the composer.
term::Cmd compose(Model& m, std::shared_ptr<threadList> l);

}  // namespace nuvrel::tui
