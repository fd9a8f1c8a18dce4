// The key chooser of the staff action engine: one key per action on one item.
#include <algorithm>
#include <string_view>
#include <vector>

#include "base/vecutil.hpp"
#include "tui/core/bindings.hpp"
#include "tui/core/draw_ctx.hpp"
#include "tui/core/model.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/theme.hpp"
#include "tui/staff/sysop_form.hpp"

namespace nuvrel::tui {

namespace {

std::vector<std::string_view> labelWords(std::string_view label) {
  std::vector<std::string_view> out;
  for (size_t i = 0; i < label.size();) {
    const size_t end = std::min(label.find(' ', i), label.size());
    if (end > i) out.push_back(label.substr(i, end - i));
    i = end + 1;
  }
  return out;
}

// The word without the colon that leads into the rest of a label.
std::string_view withoutColon(std::string_view word) {
  return word.ends_with(':') ? word.substr(0, word.size() - 1) : word;
}

// Whether b starts with a's first n words.
bool sameLead(const std::vector<std::string_view>& a, const std::vector<std::string_view>& b, size_t n) {
  if (b.size() < n) return false;
  for (size_t k = 0; k < n; ++k) {
    if (withoutColon(a[k]) != withoutColon(b[k])) return false;
  }
  return true;
}

// Option i's hint text: its label's first word, or as many as tell it apart from every other label.
std::string hintWords(const std::vector<std::vector<std::string_view>>& words, size_t i) {
  const auto& own = words[i];
  auto shared = [&](size_t n) {
    for (size_t j = 0; j < words.size(); ++j) {
      if (j != i && sameLead(own, words[j], n)) return true;
    }
    return false;
  };
  size_t n = 1;
  while (n < own.size() && shared(n)) ++n;
  std::string out;
  for (size_t k = 0; k < n && k < own.size(); ++k) {
    if (k > 0) out += ' ';
    out += k + 1 == n ? withoutColon(own[k]) : own[k];
  }
  return out;
}

}  // namespace

std::vector<std::string> sysopChooser::hints() const {
  std::vector<std::vector<std::string_view>> words;
  for (const sysopOpt& o : opts) words.push_back(labelWords(o.label));
  std::vector<std::string> out;
  for (size_t i = 0; i < opts.size(); ++i) out.push_back(opts[i].key + " " + hintWords(words, i));
  out.emplace_back("esc cancel");
  return out;
}

term::Cmd sysopChooser::update(Model& m, const term::Msg& msg) {
  const auto* k = msg.as<term::KeyPressMsg>();
  if (k == nullptr) return {};
  const std::string s = keyName(*k);
  if (s == "esc") {
    m.overlay.reset();
    return {};
  }
  for (const sysopOpt& o : opts) {
    if (o.key != s) continue;
    if (o.pick) return o.pick(m);
    if (o.form) m.overlay = o.form(m);
    return {};
  }
  return {};
}

lines sysopChooser::view(const drawCtx& dc, int w, int h) {
  const Model& m = dc.m;
  const Theme& th = modelTheme(m);
  lines out = wrapStyled(head, w, th.Primary);
  out.emplace_back();
  for (const sysopOpt& o : opts) {
    out.push_back(
        row(w, false, {plain("  "), styled(o.key, th.Accent), plain("  "), styled(o.label, th.Text)}, {}, th.Selected));
  }
  out.emplace_back();
  // A long foot (the debate chooser's) wraps rather than losing its end.
  vecutil::Append(out, wrapStyled(
                           foot.empty() ? "Press the key of what to do. Every action is confirmed and logged in public." : foot,
                           w, th.Dim));
  return fillLines(std::move(out), h);
}

}  // namespace nuvrel::tui
