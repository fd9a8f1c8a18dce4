// Hiding one's own post from the reader, after a question on the footer.
#include "tui/reading/reader.hpp"

namespace nuvrel::tui {

term::Cmd readerState::askDelete(Model&) { return {}; }

}  // namespace nuvrel::tui
