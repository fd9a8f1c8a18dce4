// The result of hiding one's own post.
#pragma once

#include "term/cmd.hpp"

namespace nuvrel::tui {

class Model;
struct deleteMsg;

// A failure is reported; a success marks the post deleted in the reader that still shows its
// thread, then reloads that thread and the list under it.
term::Cmd onDelete(Model& m, const deleteMsg& msg);

}  // namespace nuvrel::tui
