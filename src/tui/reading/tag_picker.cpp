#include "tui/reading/tag_picker.hpp"

#include <algorithm>

#include "term/messages.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/model.hpp"
#include "tui/core/textfit.hpp"
#include "tui/reading/thread_list.hpp"

namespace nuvrel::tui {

namespace {

std::string shown(const std::string& entry) { return entry.empty() ? "(all threads)" : "#" + entry; }

}  // namespace

std::vector<std::string> tagPicker::entries() const {
  std::vector<std::string> out{""};
  out.insert(out.end(), tl->vocab.begin(), tl->vocab.end());
  return out;
}

// The cursor starts on the list's current tag.
void tagPicker::place() {
  if (opened) return;
  opened = true;
  auto e = entries();
  auto it = std::ranges::find(e, tl->tag);
  cursor = it == e.end() ? 0 : static_cast<int>(it - e.begin());
}

term::Cmd tagPicker::pick(Model& m) {
  auto e = entries();
  std::string entry = e[static_cast<size_t>(std::clamp(cursor, 0, static_cast<int>(e.size()) - 1))];
  auto list = tl;
  if (m.overlay.get() == this) m.overlay.reset();  // this picker may be gone now
  return list->setTag(m, entry);
}

term::Cmd tagPicker::update(Model& m, const term::Msg& msg) {
  const auto* k = msg.as<term::KeyPressMsg>();
  if (!k) return {};
  place();
  int last = static_cast<int>(entries().size()) - 1;
  std::string n = keyName(*k);
  if (n == "k" || n == "up") cursor = std::clamp(cursor - 1, 0, last);
  else if (n == "j" || n == "down") cursor = std::clamp(cursor + 1, 0, last);
  else if (n == "home") cursor = 0;
  else if (n == "end" || n == "G") cursor = last;
  else if (n == "enter" || n == "right" || n == "l") return pick(m);
  else if ((n == "esc" || n == "q" || n == "h" || n == "left") && m.overlay.get() == this) m.overlay.reset();
  return {};
}

lines tagPicker::view(Model&, int w, int h) {
  place();
  auto e = entries();
  lines out{fitLine("Pick a tag to filter by", w), fitLine("", w)};
  if (!tl->vocabLoaded) out.push_back(fitLine("Loading…", w));
  int rows = std::max(h - static_cast<int>(out.size()), 1);
  cursor = std::clamp(cursor, 0, static_cast<int>(e.size()) - 1);
  if (cursor < offset) offset = cursor;
  if (cursor >= offset + rows) offset = cursor - rows + 1;
  for (int i = offset, n = 0; i < static_cast<int>(e.size()) && n < rows; ++i, ++n) {
    out.push_back(fitLine((i == cursor ? "> " : "  ") + shown(e[static_cast<size_t>(i)]), w));
  }
  if (tl->vocabLoaded && tl->vocab.empty()) out.push_back(fitLine("This district has no tags.", w));
  out.resize(static_cast<size_t>(std::max(h, 0)), fitLine("", w));
  return out;
}

}  // namespace nuvrel::tui
