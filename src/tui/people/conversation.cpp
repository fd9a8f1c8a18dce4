#include "tui/people/conversation.hpp"

#include "tui/draw/rows_people.hpp"
#include "tui/reading/reader.hpp"

namespace nuvrel::tui {

term::Cmd openConv(Model& m, const convRow& row) {
  newConvReader(m, row.ID, row.With, row.WithKey, row.Bot, row.Ad);
  return cmdConv(m, row.ID);
}

term::Cmd cmdConv(Model&, int64_t) { return {}; }
term::Cmd convFetch(Model&, int64_t, bool) { return {}; }
term::Cmd refreshConv(Model&, int64_t) { return {}; }
term::Cmd onConv(Model&, const convMsg&) { return {}; }
term::Cmd onConvOlder(Model&, const convOlderMsg&) { return {}; }

}  // namespace nuvrel::tui
