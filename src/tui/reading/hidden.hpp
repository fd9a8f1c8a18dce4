// Hidden posts the member has opened in the reader.
#pragma once

#include <string>

namespace nuvrel::tui {

// One hidden post's text as fetched: still loading, or its body.
struct hiddenView {
  bool loading = false;
  std::string body{};
};

}  // namespace nuvrel::tui
