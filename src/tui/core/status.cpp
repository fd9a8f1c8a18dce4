/*
 * Words outcomes into the model's single status line, where each message replaces the one before,
 * and keeps the offline flag current. A failure passes through fail, which tries the registered
 * takers, the downgrade text, the registered lines and the limit wording, and falls back to a
 * generic sentence. The first that answers ends the search.
 */
#include "tui/core/status.hpp"

#include <vector>

#include <fmt/format.h>

#include "client/errors.hpp"
#include "tui/core/limits.hpp"
#include "tui/core/model.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/rows.hpp"

namespace nuvrel::tui {

void notice(Model& m, std::string text) { m.status = {statusNotice, std::move(text)}; }

namespace {

void failError(Model& m, std::string text) { m.status = {statusError, std::move(text)}; }

std::vector<failTaker>& takers() {
  // Built on the first call, so registering works whatever order static objects are initialised
  // in.
  static std::vector<failTaker> t;
  return t;
}

std::vector<failLine>& failLines() {
  static std::vector<failLine> l;
  return l;
}

}  // namespace

void registerFailTaker(failTaker t) { takers().push_back(std::move(t)); }

void registerFailLine(failLine l) { failLines().push_back(std::move(l)); }

std::string refusalLine(Model& m, const Error& err) {
  std::string line;
  for (const auto& words : failLines()) {
    // The call sits in the if's initialiser, so it runs even once a line is found; testing line
    // first would skip what later entries note.
    if (std::string s = words(m, err); line.empty()) line = std::move(s);
  }
  return line;
}

void fail(Model& m, std::string_view what, const Error& err) {
  // Set before the takers run, so the flag holds even when one of them takes the error and returns
  // early.
  if (client::IsOffline(err)) m.offline = true;
  for (const auto& take : takers()) {
    if (take(m, err)) return;
  }
  if (client::IsDowngrade(err)) {
    std::string text = cleanTitle(errors::as<client::DowngradeError>(err)->text());
    if (std::string hint = cleanTitle(client::DowngradeDetail(err)); !hint.empty()) text += " " + hint;
    failError(m, std::move(text));
    return;
  }
  if (std::string line = refusalLine(m, err); !line.empty()) return failError(m, std::move(line));
  if (std::string line = limitLine(m, err); !line.empty()) return failError(m, std::move(line));
  failError(m, couldNot(what, err));
}

std::string offlineText(std::string_view what) { return fmt::format("You are offline; {} is not available.", what); }

void failWrite(Model& m, std::string_view offlineWhat, std::string_view failWhat, const Error& err) {
  // Being offline shows as a notice rather than an error, and returns before the takers or
  // registered lines are asked.
  if (client::IsOffline(err)) {
    m.offline = true;
    notice(m, offlineText(offlineWhat));
    return;
  }
  fail(m, failWhat, err);
}

void online(Model& m) { m.offline = false; }

void noteFresh(Model& m, bool offlineMark) { m.offline = offlineMark; }

}  // namespace nuvrel::tui
