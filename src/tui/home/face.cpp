// What other features read of the Home panes, kept here so that they never need the panes' class.
#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/home/home.hpp"
#include "tui/home/home_panes.hpp"
#include "tui/home/social.hpp"

namespace nuvrel::tui {

homePanes* homePanesOnTop(Model& m) { return dynamic_cast<homePanes*>(&top(m)); }
const homePanes* homePanesOnTop(const Model& m) { return dynamic_cast<const homePanes*>(&top(m)); }

int homeFocus(const Model& m, const homePanes& hp) { return hp.focus(m); }

int homeFocusChosen(const homePanes& hp) { return hp.foc; }

std::optional<treeRow> homeTreeSelected(const Model& m, const homePanes& hp) { return hp.tree.selected(m); }

const threadList* homeFeedShown(const homePanes& hp) { return hp.cur(); }

std::shared_ptr<threadList> homeFeedShown(homePanes& hp) { return hp.cur(); }

const threadList* homeFeedChosen(const homePanes& hp) { return hp.feedScreen(); }

const treeRow* homeNodeShown(const homePanes& hp) { return hp.nodeShown() ? &hp.nodeRow : nullptr; }

term::Cmd homeMixMore(Model& m) { return m.panes ? m.panes->mixMore(m, false) : term::Cmd{}; }

// The panes of the model only: a screen of the same class pushed over them does not count.
bool socialOnTop(Model& m) { return m.panes && &top(m) == m.panes.get() && m.panes->onSocial(); }

const actRow* socialSelected(Model& m) { return socialOnTop(m) ? m.panes->fol->selected() : nullptr; }

term::Cmd refreshSocial(Model& m) { return m.panes && m.panes->fol ? m.panes->fol->refresh(m, true) : term::Cmd{}; }

}  // namespace nuvrel::tui
