// The new-thread form's destination fields: the tag chooser, the nuvrel picker and the subnuvrel
// picker with its filter. Each reads the model afresh on every key and drawing.
#pragma once

#include <string>
#include <vector>

#include "term/cmd.hpp"
#include "term/key.hpp"
#include "term/style.hpp"
#include "tui/areas/areas.hpp"  // nuvrelChoice
#include "tui/core/screen.hpp"

namespace nuvrel::tui {

class Model;
class composer;

// `key` is a key name: the typed text, or the stroke's name ("enter", "space", "up").
void tagKey(composer& c, Model& m, const std::string& key);
// The chips under the "Tags" label; `width` is the form's editor width, rows are drawn two wider.
lines tagLines(const composer& c, const Model& m, int width, bool isShort);

std::vector<nuvrelChoice> nuvrelOpts(const composer& c, const Model& m);
std::string nuvrelName(const composer& c, const Model& m);
term::Cmd nuvrelKey(composer& c, Model& m, const std::string& key);
// Opens the nuvrel list with the cursor on the chosen one.
void openNuvrelPicker(composer& c, Model& m);
// Choosing another nuvrel drops the subnuvrel; may load the new nuvrel's subnuvrel tree.
term::Cmd setNuvrel(composer& c, Model& m, const std::string& slug);
lines nuvrelLines(const composer& c, const drawCtx& dc, int width, int height);

std::vector<nuvrelChoice> subOpts(const composer& c, const Model& m);
std::string subnuvrelName(const composer& c);
void subKey(composer& c, Model& m, const term::Key& k);
lines subnuvrelLines(const composer& c, const drawCtx& dc, int width, int height);

// The nuvrel the send takes: the chosen one for a new thread, else none.
std::string nuvrelSlug(const composer& c);

}  // namespace nuvrel::tui
