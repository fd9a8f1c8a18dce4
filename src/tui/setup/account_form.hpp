// What the account forms and actions share inside this folder: the failure of a call, a key's name,
// the form's lines and opening a form over the current overlay.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "term/key.hpp"
#include "term/messages.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/model.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"

namespace nuvrel::tui {

Error errOf(const auto& r) { return r ? Error() : r.error(); }

// The name of a pressed key; empty for any other message.
inline std::string pressedKey(const term::Msg& msg) {
  const auto* k = msg.as<term::KeyPressMsg>();
  return k != nullptr ? keyName(*k) : std::string();
}

// Lines of one of the account forms: wrapped to w, then exactly h of them.
struct formLines {
  int w;
  lines out{};
  void add(std::string_view text, const term::Style& st) {
    auto more = wrapStyled(text, w, st);
    out.insert(out.end(), more.begin(), more.end());
  }
  void gap() { out.push_back(blankLine(w)); }
  lines done(int h) {
    out.resize(static_cast<size_t>(std::max(h, 0)), blankLine(w));
    return std::move(out);
  }
};

template <class Form>
std::shared_ptr<Form> openForm(Model& m) {
  auto f = std::make_shared<Form>();
  f->back = m.overlay.share();
  f->busy = true;
  m.overlay = f;
  return f;
}

}  // namespace nuvrel::tui
