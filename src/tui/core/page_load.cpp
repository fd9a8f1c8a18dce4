/*
 * Folds a page's answer into the flags of pageLoad, tells the caller what to do with the rows, and
 * words the line shown while there are none.
 */
#include "tui/core/page_load.hpp"

#include "client/errors.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/draw/list_head.hpp"

namespace nuvrel::tui {

std::string loadHead(const pageLoad& p, std::string_view failText) {
  if (p.loaded) return {};
  if (p.loading) return kLoadingText;
  if (p.offline) return "You are offline; this list is not available.";
  if (p.failed) return std::string(failText);
  return {};
}

pageStep foldPage(Model& m, pageLoad& p, bool fresh, bool more, bool offlineMark, const Error& err,
                  std::string_view what) {
  if (err) {
    if (!fresh) return pageStep::drop;
    const bool net = client::IsOffline(err);
    if (more) {
      p.loadingMore = false;
    } else {
      p.loading = false;
      // Rows already held stay up after a failed load, so only a list with nothing to show counts
      // as failed.
      p.failed = !p.loaded;
      p.offline = net;
    }
    if (more || !net) {
      fail(m, what, err);
    } else {
      m.offline = true;
    }
    return pageStep::drop;
  }
  if (more) {
    p.loadingMore = false;
    m.offline = false;
    return pageStep::append;
  }
  if (fresh) {
    p.fresh = true;
    p.loading = false;
    p.offline = false;
    noteFresh(m, offlineMark);
  } else if (p.fresh) {
    // A saved copy arriving after the fresh answer would put old rows over new ones.
    return pageStep::drop;
  }
  return pageStep::install;
}

}  // namespace nuvrel::tui
