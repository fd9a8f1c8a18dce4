// The text sanitiser: every piece of outside text passes Render before it reaches the terminal, and
// every text the member sends passes Write. Pure functions, safe from any thread.
#pragma once

#include <string>
#include <string_view>

#include "base/errors.hpp"

namespace nuvrel::sanitize {

// The kind of a text; decides its cap, its line breaks, the joiner rule and trimming.
enum class Field : int {
  handle = 0,
  title = 1,
  tag = 2,
  blurb = 3,
  body = 4,
};

// The lower-case name of a kind ("handle", ...); "field(N)" for a value outside the five.
std::string Name(Field kind);

// Caps in bytes, and the most combining marks kept after one base character.
struct Limits {
  int HandleMin = 3;
  int HandleMax = 20;
  int TitleMax = 200;
  int TagMax = 32;
  int BlurbMax = 280;
  int BodyMax = 20000;
  int MaxCombining = 4;
};

constexpr Limits DefaultLimits() { return Limits{}; }

// The cap of a kind in bytes; a value outside the five named kinds takes BodyMax.
int MaxBytes(Field kind, const Limits& limits);

// The text made safe to show as a text of the kind: cut to the kind's cap on a character boundary;
// a handle keeps only A-Z a-z 0-9 - _ (any other byte becomes "?"); any other kind has invalid UTF-8
// replaced by U+FFFD and is cleaned of escape sequences, controls, invisible and direction
// characters, stray joiners and selectors, and surplus combining marks. Never fails.
std::string Render(std::string_view text, Field kind, const Limits& limits);

// Checks a text the member is about to send and returns it cleaned; fails with one of the values below.
Result<std::string> Write(std::string_view text, Field kind, const Limits& limits);

extern const Error ErrTooLong;        // "sanitize: input exceeds length cap"
extern const Error ErrInvalidUTF8;    // "sanitize: invalid UTF-8"
extern const Error ErrEmpty;          // "sanitize: empty after sanitizing"
extern const Error ErrInvalidHandle;  // "sanitize: handle must be 3-20 chars of a-z, 0-9, hyphen, underscore"
extern const Error ErrInvalidTag;     // "sanitize: invalid tag"

}  // namespace nuvrel::sanitize
