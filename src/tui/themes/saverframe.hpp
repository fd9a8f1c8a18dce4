// The screensaver's picture, shared by the client and the stand-alone program: effects changing
// every cycle seconds, the name bouncing over them in a blank box, a status row at the bottom. Also
// the row with a blank box cut into an effect field, which the splash draws too. Pure.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fx/fx.hpp"
#include "tui/draw/artpaint.hpp"
#include "tui/draw/theme.hpp"

namespace nuvrel::tui {

struct saverFX {
  fx::Field field;
  fx::Ramp ramp;
  Palette gradient;
};

// The effect of the moment: plasma, stars, tunnel, fire in the warm colours, rain, each cycle seconds.
saverFX saverField(int w, int h, double t, double cycle, const Theme& th);
// 0 to n and back, one step per unit of travel.
int bouncePos(int n, double travel, double phase);
// h rows of exactly w cells; none when w < 1 or h < 1.
std::vector<std::string> saverFrame(std::string_view name, int w, int h, std::string_view status, double t,
                                    double cycle, const Theme& th);

// Row r of the field as w values; zeros where the field has none.
std::vector<double> fieldRowOf(const fx::Field& f, int r, int w);
// text fitted to w cells, without the blanks that pad it.
std::string fitTrimmed(std::string_view text, int w);
// The field row with columns [left, right) blank but for text (tw cells) at column x; the row as
// the field alone when the box is empty once kept inside 0..w.
std::string boxRow(std::span<const double> fieldRow, fx::Ramp ramp, const BandStyles& bands, int w, int left,
                   int right, int x, std::string_view text, int tw);

}  // namespace nuvrel::tui
