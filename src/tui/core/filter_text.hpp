// The one-line filters of lists and pickers: typed and pasted text added whole or not at all.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tui/draw/styled_line.hpp"

namespace nuvrel::term {
class Msg;
}  // namespace nuvrel::term

namespace nuvrel::tui {

class Model;

// A list's filter: the bytes one paste may bring, and the characters the filter keeps.
constexpr int filterMaxBytes = 304;
constexpr size_t filterMaxChars = 60;

size_t codePoints(std::string_view s);
// The text whole when it has at most max code points, else its first max - 1 and "…".
std::string cutCodePoints(std::string_view s, size_t max);
// The text cut to at most `cap` bytes without splitting a character.
std::string capInput(std::string_view text, int cap);
// The text without its last code point.
void dropLastChar(std::string& s);
// Adds text to a filter: cut to capBytes, cleaned as a title with blanks at its ends kept, and
// dropped whole when the filter would pass maxChars characters. False when dropped.
bool addFilterText(std::string& filter, std::string_view text, int capBytes, size_t maxChars);
// How a filter takes added text.
using filterAdder = void (*)(std::string& filter, std::string_view text);
// A list's: addFilterText within filterMaxBytes and filterMaxChars.
void addListFilter(std::string& filter, std::string_view text);
// Typing into a filter, after the caller has taken the keys that move or end it: a paste's text and
// a key's go in through add, backspace takes the last character off. False for what is not typing
// (another message, a key without text, backspace on an empty filter).
bool typeInFilter(std::string& filter, const term::Msg& msg, filterAdder add = addListFilter);
// The filter line under a list: "/", the filter, and "_" while it is typed, else how to clear it
// and, when more pages exist, how to load them.
styledLine filterLineOf(const Model& m, int w, std::string_view filter, bool editing, bool more);
// The footer while a one-line field takes the typed keys: a letter goes into the field, so only the
// keys that end the typing are offered, with what enter and esc do there.
std::vector<std::string> typingHints(std::string_view enter, std::string_view esc);
// A filter line's: enter keeps the filter, esc clears it.
std::vector<std::string> filterTypingHints();

}  // namespace nuvrel::tui
