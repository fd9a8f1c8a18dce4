// MakeSafeLine for the renderer, which measures each line it draws cell by cell: the same walk,
// its callbacks taken by reference (no std::function made per line, no allocation), and each
// cluster kept told as it is found, so that the text made need not be walked again.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/function_ref.hpp"
#include "term/width.hpp"

namespace nuvrel::term {

// MakeSafeLine(line, w, mode, out, after, asMeasured), telling `kept`, when given, of each cluster
// kept, in order, with its width and the byte of out.text it starts at; a run of printable ASCII
// comes whole, its width its length (each byte a cluster of one cell; no other cluster has as many
// cells as bytes).
void WalkSafeLine(std::string_view line, int w, WidthMode mode, SafeLine& out, FunctionRef<bool(const SafeStop&)> after,
                  FunctionRef<bool(std::string_view cluster)> asMeasured,
                  FunctionRef<void(std::string_view cluster, int width, size_t at)> kept = {});

}  // namespace nuvrel::term
