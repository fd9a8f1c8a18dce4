// The busy-form watchdog, and what result handlers use to find forms that may have been abandoned,
// closed or parked behind a token card meanwhile. Forms are known by their id.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/errors.hpp"
#include "tui/core/screen.hpp"
#include "tui/core/status.hpp"

namespace nuvrel::tui {

class Model;

// The overlay, the forms held down the chain of holders (token cards), then the docked composer.
std::vector<std::shared_ptr<overlay>> forms(Model& m);
// The holder (a token card) whose held slot holds the form.
std::shared_ptr<overlay> parkedBehind(Model& m, formID form);
// The form with that id wherever it shows, or nullptr.
std::shared_ptr<overlay> findForm(Model& m, formID form);
// The form still shows: the overlay, parked behind a card, or the docked composer.
bool formLive(Model& m, formID form);
// The form an answer names, while it still shows and is of that kind; nullptr once it has closed or
// another has taken its place. A result message carries its form's id and finds the form here, so
// that no answer writes into a form the member has left.
template <class F>
std::shared_ptr<F> stillOpen(Model& m, formID form) {
  return std::dynamic_pointer_cast<F>(findForm(m, form));
}
// The failure in the form while it shows as one of those kinds, its wait over; false when none
// shows, so that the caller words it elsewhere.
template <class... F>
bool failInForm(Model& m, formID form, std::string text) {
  auto put = [&](const auto& f) {
    if (f == nullptr) return false;
    f->busy = false;
    f->errText = std::move(text);
    return true;
  };
  return (put(stillOpen<F>(m, form)) || ...);
}
// The gate's refusal of a form's write: the form, while it still shows, stops waiting and says that
// `what` is not available offline.
template <class F>
std::function<void(Model&)> offlineRefusal(formID form, std::string what) {
  return [form, what = std::move(what)](Model& m) { failInForm<F>(m, form, offlineText(what)); };
}
// A failure whose form has gone is worded nowhere, but what a refusal says of the account (a
// suspension, a ban) holds all the same.
void lateFailure(Model& m, const Error& err);
// Removes the form wherever it shows.
void dropForm(Model& m, formID form);
// Puts `by` where the form shows, in the overlay slot or behind the card it is parked behind.
void replaceForm(Model& m, formID form, std::shared_ptr<overlay> by);
// While the form is parked behind a card: clears the status line now, and the callback moves the
// status line into the card's after-notice. Otherwise the callback does nothing.
std::function<void(Model&)> holdNotice(Model& m, formID form);

void watchBusy(Model& m);
// Busy for strictly longer than the network time limit.
bool stuck(Model& m, formID form);
void giveUp(Model& m, formID form);

}  // namespace nuvrel::tui
