/*
 * Hands out the model's own theme by reference, else one fallback built on first use.
 */
#include "tui/core/ui_theme.hpp"

#include "tui/core/model.hpp"
#include "tui/draw/theme.hpp"

namespace nuvrel::tui {

const Theme& uiTheme(const Model& m) {
  if (m.d.Theme) return *m.d.Theme;
  static const Theme fallback = New("");
  return fallback;
}

}  // namespace nuvrel::tui
