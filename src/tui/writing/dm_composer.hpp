// A direct-message composer without a recipient.
#pragma once

#include <memory>

namespace nuvrel::tui {

class Model;
class composer;

std::shared_ptr<composer> newDMComposer(Model& m);

}  // namespace nuvrel::tui
