// The key chooser of the staff action engine: one key per action on one item.
#include <string>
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

// Maps one key press to one action on an item. The list in opts drives all three methods: hints
// and view draw it, and update scans it in order, so the first option with the pressed key wins.
// Escape is tested before that scan, so an option keyed "esc" would never run. An option either
// runs its own command or puts a form in the chooser's place.
std::vector<std::string> sysopChooser::hints() const {
  std::vector<std::string> out;
  for (const sysopOpt& o : opts) out.push_back(o.key + " " + o.hint);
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
    // This replaces the overlay that holds the chooser, so nothing after it reads o or opts.
    if (o.form) m.overlay = o.form(m);
    return {};
  }
  return {};
}

lines sysopChooser::view(const drawCtx& dc, int w, int h) const {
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
