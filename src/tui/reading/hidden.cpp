// Hidden posts in the reader: their texts fetched on request, folded and shown.
#include "tui/reading/reader.hpp"

namespace nuvrel::tui {

term::Cmd readerState::toggleHidden(Model&) { return {}; }

}  // namespace nuvrel::tui
