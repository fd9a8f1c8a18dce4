// Hidden posts in the reader: a post hidden under a rule shows its rule; the member asks for its
// text, or gets their own posts' texts once automatically, and can appeal from the post.
#pragma once

#include <cstdint>
#include <string>

#include "base/errors.hpp"
#include "client/records_moderation.hpp"
#include "term/cmd.hpp"
#include "tui/draw/rows_moderation.hpp"

namespace nuvrel::tui {

class Model;
struct postRow;

// One hidden post whose text is shown or being fetched.
struct hiddenView {
  int64_t rule = 0;  // the rule number when the text was asked for
  bool loading = false;
  hiddenBody body{};
  bool mine = false;  // the fetched author is the member
};

// The answer of one fetch, recognised by the thread and the post's waiting entry.
struct hiddenMsg {
  int64_t thread = 0;
  int64_t id = 0;
  int64_t rule = 0;
  bool automatic = false;
  client::HiddenPost h{};
  Error err{};
};

term::Cmd cmdHidden(Model& m, int64_t postID, int64_t threadID, int64_t rule, bool automatic);
void onHidden(Model& m, const hiddenMsg& msg);

}  // namespace nuvrel::tui
