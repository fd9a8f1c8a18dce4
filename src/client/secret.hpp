// Tokens and signed proofs are overwritten before their memory is let go.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace nuvrel::client {

// Overwrites a string's bytes and empties it.
void Wipe(std::string& s);

// A text shown once and then forgotten (an agent's new token): every copy overwrites its bytes when it
// is dropped, and a moved-from one is left empty.
class Secret {
 public:
  Secret() = default;
  // Takes the text and wipes the caller's string.
  explicit Secret(std::string& s) : s_(s) { Wipe(s); }
  Secret(const Secret& o) : s_(o.s_) {}
  // A copy, then the source wiped: a moved short string would leave its bytes in the source's buffer.
  Secret(Secret&& o) : s_(o.s_) { Wipe(o.s_); }
  Secret& operator=(const Secret& o) {
    if (this != &o) {
      Wipe(s_);
      s_ = o.s_;
    }
    return *this;
  }
  Secret& operator=(Secret&& o) {
    if (this != &o) {
      Wipe(s_);
      s_ = o.s_;
      Wipe(o.s_);
    }
    return *this;
  }
  ~Secret() { Wipe(s_); }

  std::string_view view() const { return s_; }
  bool empty() const { return s_.empty(); }
  void wipe() { Wipe(s_); }

 private:
  std::string s_;
};

}  // namespace nuvrel::client
