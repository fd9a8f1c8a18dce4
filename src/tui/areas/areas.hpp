// Nuvrels and subnuvrels as the core calls them.
#pragma once

#include <string>
#include <utility>

#include "base/errors.hpp"
#include "term/cmd.hpp"
#include "term/msg.hpp"
#include "tui/core/screen.hpp"

namespace nuvrel::client {
struct District;
}

namespace nuvrel::tui {

// The NUVRELS screen of one district.
class nuvrelList : public screen {
 public:
  std::string name() const override { return "NUVRELS"; }
  lines view(Model& m, int width, int height) override;

  std::string district;
  std::string title;
};

struct nuvrelsMsg {
  std::string district;
  bool quiet = false;
  Error err;
};
struct subDetailMsg {
  std::string slug;
  Error err;
};

// Loads the district's nuvrels; none without an API.
term::Cmd cmdNuvrels(Model& m, const std::string& district, bool quiet);
// Stores a loaded district's nuvrels.
void noteNuvrels(Model& m, const client::District& d);
void setNuvrelSubscribed(Model& m, const std::string& district, const std::string& nuvrel, bool subscribed);
void setSubnuvrelSubscribed(Model& m, const std::string& subnuvrel, bool subscribed);
std::pair<term::Cmd, bool> subnuvrelUpdate(Model& m, const term::Msg& msg);
std::pair<term::Cmd, bool> subFindUpdate(Model& m, const term::Msg& msg);
// Finishes a pending go-to of a subnuvrel.
term::Cmd onPendingSub(Model& m, const subDetailMsg& msg);

}  // namespace nuvrel::tui
