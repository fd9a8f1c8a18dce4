// The debate chooser and the reader's debate state lent across features: the reader holds the state,
// moderation words the key, the staff action engine carries the chooser and its forms.
#pragma once

namespace nuvrel::tui {

void lendDebate();

}  // namespace nuvrel::tui
