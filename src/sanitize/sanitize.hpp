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

// An outside text for one line of the terminal, printed outside the interface: cleaned as a title,
// cut to maxBytes on a character boundary; a cut text ends in "…", so the reader knows there was more.
// Only what is left after cleaning counts towards the cap.
std::string Line(std::string_view text, int maxBytes);
// The cap of Line for an error's text: the program's words around the outside texts it names (a
// path, a host, the system's reason), which can no longer be told apart once worded, so it has
// room for all of them.
inline constexpr int ErrorLineMax = 4096;
// The cap of Line for a path the member is told to fix or delete: a cut one could not be found.
inline constexpr int PathMax = 4096;

// Checks a text the member is about to send and returns it cleaned; fails with one of the values below.
Result<std::string> Write(std::string_view text, Field kind, const Limits& limits);

extern const Error ErrTooLong;        // "sanitize: input exceeds length cap"
extern const Error ErrInvalidUTF8;    // "sanitize: invalid UTF-8"
extern const Error ErrEmpty;          // "sanitize: empty after sanitizing"
extern const Error ErrInvalidHandle;  // "sanitize: handle must be 3-20 chars of a-z, 0-9, hyphen, underscore"
extern const Error ErrInvalidTag;     // "sanitize: invalid tag"

}  // namespace nuvrel::sanitize
