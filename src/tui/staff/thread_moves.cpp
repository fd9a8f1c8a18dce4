// Staff move the thread open in the reader to another nuvrel of its district, or to another place.
#include "tui/staff/thread_moves.hpp"

#include "client/api.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/core/switch.hpp"
#include "tui/draw/rows_places.hpp"
#include "tui/draw/rows_threads.hpp"
#include "tui/home/home.hpp"
#include "tui/staff/brigade.hpp"

namespace nuvrel::tui {

using enum sysopStep;

// An empty key stands for the district without a nuvrel, so the general entry is added only for a
// thread that has one to leave. With nuvrels a and b loaded, a thread in a is offered general and
// b, and a thread with none is offered a and b.
std::vector<nuvrelChoice> nuvrelMoveOffer(const Model& m, const std::string& district, const std::string& nuvrel) {
  std::vector<nuvrelChoice> out;
  if (!nuvrel.empty()) out.push_back({"", "general (no nuvrel)"});
  const auto* rows = nuvrelsKnown(m, district);
  // The general entry may already be in the list here, so an offer that is not empty does not
  // prove the nuvrels have loaded.
  if (rows == nullptr) return out;
  for (const nuvrelRow& r : *rows) {
    if (r.Slug != nuvrel) out.push_back({r.Slug, placeText(m, district, r.Slug)});
  }
  return out;
}

// The loaded flag is tested first, so a failure flag beside a loaded list does not hide it. The
// "no other nuvrel" text can only come up for a thread with no nuvrel, since any other thread has
// at least the general entry.
std::string nuvrelMoveLoading(const Model& m, const std::string& district, const std::string& nuvrel) {
  const nuvrelState& st = zst(m, district);
  if (st.loaded) {
    return nuvrelMoveOffer(m, district, nuvrel).empty() ? "This district has no other nuvrel to move it to." : "";
  }
  // Offline is a narrower case of failed and has to be tested before it, or the general failure
  // text would take its place.
  if (st.failed && st.offline) return "You are offline; the nuvrel list is not available.";
  if (st.failed) return "Could not load the nuvrels.";
  return "Loading\u2026";
}

std::shared_ptr<sysopForm> newNuvrelMoveForm(const std::string& district, int64_t id, const std::string& nuvrel) {
  const std::string label = "#" + std::to_string(id);
  auto f = newSysopForm("Move thread " + label, {stepNuvrel, stepNote, stepConfirm});
  // Both callbacks hold their own copies of the keys and work from the Model they are handed, so
  // the offer is built anew on each call and follows the list as it loads.
  f->nuvrelOffer = [district, nuvrel](const Model& m) { return nuvrelMoveOffer(m, district, nuvrel); };
  f->nuvrelLoad = [district, nuvrel](const Model& m) { return nuvrelMoveLoading(m, district, nuvrel); };
  f->ask = [label](const sysopInput& in) { return "Move thread " + label + " to " + in.nuvrel.label + "? y/n"; };
  f->run = [id](client::API& api, const Context& c, const sysopInput& in) -> Error {
    // The key is empty when the general entry was picked, and it is sent that way; only the
    // question uses the label.
    return writeErr(api.SysopMoveThread(c, id, in.nuvrel.key, in.note));
  };
  f->done = "Thread moved.";
  f->after = [district, id](Model& m) { return join({cmdNuvrels(m, district, true), afterMove(m, {id})}); };
  return f;
}

namespace {

// The place was picked before this form opens, so the question can be put together once here
// instead of from the input.
std::shared_ptr<sysopForm> placeMoveForm(int64_t id, const std::string& nuvrel, const std::string& path,
                                         const std::string& place) {
  const std::string label = "#" + std::to_string(id);
  auto f = newSysopForm("Move thread " + label, {stepNote, stepConfirm});
  f->ask = [q = "Move thread " + label + " to " + place + "? y/n"](const sysopInput&) { return q; };
  f->run = [id, nuvrel, path](client::API& api, const Context& c, const sysopInput& in) -> Error {
    return writeErr(api.SysopMoveThreadPlace(c, id, nuvrel, path, in.note));
  };
  f->done = "Thread moved.";
  f->after = [id](Model& m) { return afterMove(m, {id}); };
  return f;
}

}  // namespace

term::Cmd openPlaceMove(Model& m, const threadRow& t) {
  const std::string head = "Move thread #" + std::to_string(t.ID) + " to a place";
  // The callback copies the thread's id, nuvrel and place, because it runs after this call and
  // must not depend on the reference t.
  return openPlacePick(m, t.DistrictKey, head, true,
                       [id = t.ID, nuvrel = t.NuvrelKey, now = t.PlaceKey](
                           Model& mm, const std::string& path, const std::vector<placeCrumb>& trail) -> term::Cmd {
                         // Picking the thread's present place ends here with a notice: no form
                         // opens and no request is sent. This also covers no place picked for a
                         // thread without one, as both paths are then empty.
                         if (path == now) {
                           mm.overlay.reset();
                           notice(mm, "The thread is already there.");
                           return {};
                         }
                         const std::string place = path.empty() ? "no place" : placeShortOf(trail);
                         mm.overlay = placeMoveForm(id, nuvrel, path, place);
                         return {};
                       });
}

}  // namespace nuvrel::tui
