// The one banner row under the header.
#pragma once

#include <string>

namespace nuvrel::tui {

class Model;

// The banner's text; "" for none. Today only the update notice takes the row.
std::string bannerLine(Model& m);

}  // namespace nuvrel::tui
