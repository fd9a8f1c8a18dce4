// A new direct message, to the recipient given (the body then has the focus) or to one the member
// types.
#pragma once

#include <memory>
#include <string>

namespace nuvrel::tui {

class Model;
class composer;

std::shared_ptr<composer> newDMComposer(Model& m, const std::string& recipient = {});

}  // namespace nuvrel::tui
