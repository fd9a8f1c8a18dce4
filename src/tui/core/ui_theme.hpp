// The theme the interface draws with: the one the shell built, else the house fallback.
#pragma once

namespace nuvrel::tui {

class Model;
class Theme;

const Theme& uiTheme(const Model& m);

}  // namespace nuvrel::tui
