// The loading commands: each answers up to twice, the saved copy and then the fresh answer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "base/context.hpp"
#include "base/errors.hpp"
#include "cache/entry.hpp"
#include "term/cmd.hpp"

namespace nuvrel::client {
class API;
struct ListOpts;
struct ThreadPage;
}  // namespace nuvrel::client

namespace nuvrel::tui {

class Model;

// Two commands run side by side: the saved copy (no message when nothing is saved) with fresh
// false, and the refresh through the cache layer with fresh true, whatever its outcome.
//   read:    () -> std::optional<cache::Entry<V>>
//   refresh: () -> Result<cache::Entry<V>>
//   wrap:    (cache::Entry<V>, Error, bool fresh) -> message
template <class Read, class Refresh, class Wrap>
term::Cmd cachedThenFresh(Read read, Refresh refresh, Wrap wrap) {
  term::Cmd saved = term::Saved([read = std::move(read), wrap]() -> term::Msg {
    auto e = read();
    if (!e) return {};
    return wrap(std::move(*e), Error{}, false);
  });
  term::Cmd fresh = [refresh = std::move(refresh), wrap]() -> term::Msg {
    auto r = refresh();
    if (!r) return wrap(std::remove_cvref_t<decltype(*r)>{}, r.error(), true);
    return wrap(std::move(*r), Error{}, true);
  };
  return term::Batch({std::move(saved), std::move(fresh)});
}

// A zone's thread list, when the client offers zone lists.
Result<client::ThreadPage> zonePage(const Context& c, client::API& api, std::string_view zone, const client::ListOpts& o);

// The board document (boardMsg).
term::Cmd cmdBoard(Model& m);
// The zone list and the district list (zonesMsg, districtsMsg).
term::Cmd cmdTaxonomy(Model& m);
term::Cmd cmdZones(Model& m);
term::Cmd cmdDistricts(Model& m);
// One thread (threadMsg).
term::Cmd cmdThread(Model& m, int64_t id);
// First pages of the thread lists (listMsg).
term::Cmd cmdFeed(Model& m, int64_t uid, int64_t gen, const std::string& sort);
term::Cmd cmdDistrictThreads(Model& m, int64_t uid, int64_t gen, const std::string& district, const std::string& sort,
                             const std::string& tag, const std::string& nuvrel, const std::string& place);
term::Cmd cmdDiscover(Model& m, int64_t uid, int64_t gen, const std::string& sort);
term::Cmd cmdZoneThreads(Model& m, int64_t uid, int64_t gen, const std::string& zone, const std::string& sort,
                         const std::string& cursor);
// Next pages (listMsg with more); never through the cache.
term::Cmd cmdMore(Model& m, int64_t uid, int64_t gen, const std::string& district, const std::string& sort,
                  const std::string& tag, const std::string& nuvrel, const std::string& place, const std::string& cursor);
term::Cmd cmdMoreDiscover(Model& m, int64_t uid, int64_t gen, const std::string& sort, const std::string& cursor);
// A district's tag vocabulary (vocabMsg).
term::Cmd cmdVocab(Model& m, int64_t uid, const std::string& district);
// The rail's keyed refreshes: "who", "acts" and "unread".
term::Cmd cmdRail(Model& m);

}  // namespace nuvrel::tui
