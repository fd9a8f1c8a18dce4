// The cleaning passes behind Render and Write (not for other components).
#pragma once

#include <string>
#include <string_view>

#include "sanitize/sanitize.hpp"

namespace nuvrel::sanitize::detail {

// Builds a step's output from its input: kept text is copied in runs, only where something was
// dropped or replaced, so a step over clean text copies it in one piece.
class Emitter {
 public:
  Emitter(std::string_view in, std::string& out) : in_(in), out_(out) {
    out_.clear();
    out_.reserve(in.size());
  }
  // Drops in[i, next).
  void drop(std::size_t i, std::size_t next) {
    out_.append(in_.substr(runStart_, i - runStart_));
    runStart_ = next;
    changed_ = true;
  }
  // Writes `with` in place of in[i, next).
  void replace(std::size_t i, std::size_t next, std::string_view with) {
    drop(i, next);
    out_.append(with);
  }
  // Copies what is left; returns whether anything was dropped or replaced.
  bool finish() {
    out_.append(in_.substr(runStart_));
    return changed_;
  }

 private:
  std::string_view in_;
  std::string& out_;
  std::size_t runStart_ = 0;
  bool changed_ = false;
};

// How a kind treats line breaks, joiners and surrounding white space.
struct Mode {
  enum class Breaks { keep, fold, drop } breaks = Breaks::keep;
  bool joinerRule = true;
  bool trimStart = false;
};
Mode ModeOf(Field kind);

// Removes terminal escape sequences and control strings (7-bit and UTF-8 C1 forms) into out. Returns
// false when nothing was removed; out is then meaningless and the caller keeps `in`.
bool StripEscapes(std::string_view in, std::string& out);

// Drops joiners, selectors, tag characters and marks that have nothing to attach to; keeps
// subdivision flags whole. Returns whether anything was dropped.
bool Resolve(std::string_view in, const Mode& mode, int maxCombining, std::string& out);

// Valid UTF-8 text of any kind but handle, cleaned in passes until a pass changes nothing.
std::string Clean(std::string_view text, Field kind, int maxCombining);

}  // namespace nuvrel::sanitize::detail
