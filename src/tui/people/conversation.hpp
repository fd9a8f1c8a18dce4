// A direct-message conversation in the reader pane: its loads, the answers and the merge of pages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "term/cmd.hpp"
#include "tui/people/people.hpp"
// The conversation's answers, convMsg and convOlderMsg, are the reader's.
#include "tui/reading/reading.hpp"

namespace nuvrel::tui {

class Model;
struct convRow;

// A new pane for the row's conversation, focused; its load.
term::Cmd openConv(Model& m, const convRow& row);
// The first page through the cache layer.
term::Cmd convFetch(Model& m, int64_t id, bool live);
// The conversation a refresh key names ("conv:12"); none for any other key.
std::optional<int64_t> convKeyID(std::string_view key);

}  // namespace nuvrel::tui
