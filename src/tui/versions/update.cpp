/*
 * Decides what board documents and errors mean for this build, and draws the screen shown on a
 * refusal. The functions that change state work on the updateState passed to them, and a refusal
 * found in a document ends its check before any notice is considered. Version texts from the board
 * go through cleanVersion, while the download site is kept as sent for isOfficialSite to compare.
 * TooOldModel draws the same lines as a program of its own.
 */
#include "tui/versions/update.hpp"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include "base/build_settings.hpp"
#include "base/strutil.hpp"
#include "cache/store.hpp"
#include "client/errors.hpp"
#include "client/records_board.hpp"
#include "sanitize/sanitize.hpp"
#include "term/key.hpp"
#include "term/messages.hpp"
#include "term/width.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/fit.hpp"
#include "tui/draw/line.hpp"
#include "tui/versions/versions.hpp"
#include "version/version.hpp"

namespace nuvrel::tui {

namespace {

constexpr int versionCells = 40;

// Banners, longest first.
constexpr std::string_view banners[] = {
    "A newer NUVREL is available — run `nuvrel update`",
    "Newer NUVREL available: run `nuvrel update`",
    "Update: run `nuvrel update`",
    "Update available",
};

// The day is counted in UTC, so the daily limit on notices turns over at midnight UTC, whatever
// the local time zone.
std::string utcDay(std::chrono::system_clock::time_point now) {
  return fmt::format("{:%Y-%m-%d}", std::chrono::floor<std::chrono::days>(now));
}

// The minimum this build misses (cleaned; "" for a newer layout), or none while the board accepts it.
std::optional<std::string> refusalIn(const client::BoardInfo& board, std::string_view clientVersion) {
  // The layout is checked before the version, so a newer one refuses even a development build with
  // an empty version. The empty text returned here is still a refusal; only nullopt means
  // accepted.
  if (board.NewerTaxonomy()) return cleanVersion("");
  if (clientVersion.empty() || !board.ClientTooOld(clientVersion)) return std::nullopt;
  return cleanVersion(board.Client ? board.Client->Minimum : "");
}

}  // namespace

// Blanks are trimmed last, so a text of nothing but blanks ends up empty, which callers treat as
// no version named.
std::string cleanVersion(std::string_view text) {
  std::string clean = sanitize::Render(text, sanitize::Field::title, sanitize::DefaultLimits());
  return std::string(strutil::TrimSpace(Trim(oneLine(clean), versionCells)));
}

// Relies on the array's order: the first banner that fits is the longest. At 30 cells the 43-cell
// text is passed over and the 27-cell one chosen; at 10 the 16-cell "Update available" is returned
// although it does not fit.
std::string updateBannerFor(int w) {
  for (std::string_view b : banners) {
    if (term::Width(b) <= w) return std::string(b);
  }
  return std::string(banners[std::size(banners) - 1]);
}

bool isOfficialSite(std::string_view site) {
  while (site.ends_with('/')) site.remove_suffix(1);
  return site.empty() || site == settings::DownloadSite;
}

void checkClientVersion(updateState& upd, std::string_view clientVersion, bool fresh, const client::BoardInfo& board,
                        std::chrono::system_clock::time_point now, cache::Cache* store) {
  // A saved copy read after the fresh answer is older news than it, and never outweighs a refusal
  // already made.
  if (!fresh && (upd.freshBoard || upd.tooOld)) return;
  if (fresh) upd.freshBoard = true;
  if (auto needed = refusalIn(board, clientVersion)) {
    // A refusal from a saved copy is marked saved, and a later fresh document that accepts the
    // build can lift it. One from a fresh document or from tooOldFromErr is not marked, so it
    // stays.
    upd.tooOld = tooOldInfo{std::string(clientVersion), std::move(*needed), !fresh};
    return;
  }
  // Only the saved copy said too old: the board has changed since it was kept.
  if (fresh && upd.tooOld && upd.tooOld->saved) upd.tooOld.reset();
  if (clientVersion.empty() || !fresh) return;
  // The site is recorded before the notice checks, so it follows each accepted fresh document even
  // when the notice is already set or dismissed.
  upd.site = board.DownloadSite();
  std::string newer = board.NewerClient(clientVersion);
  if (newer.empty() || !upd.notice.empty() || upd.dismissed) return;
  std::string v = cleanVersion(newer);
  std::string day = utcDay(now);
  // Each version is announced once per UTC day across runs. Without a store each run announces it,
  // and a failed write does not hold the notice back.
  if (store != nullptr) {
    if (store->UpdateNoticeShown(v, day)) return;
    (void)store->SetUpdateNoticeShown(v, day);
  }
  upd.notice = std::move(v);
}

bool tooOldFromErr(updateState& upd, std::string_view clientVersion, const Error& err) {
  if (!client::IsClientTooOld(err)) return false;
  const client::APIError* api = client::AsAPIError(err);
  // The minimum is empty when the error carries no API details. An earlier refusal is overwritten.
  upd.tooOld = tooOldInfo{std::string(clientVersion), cleanVersion(api ? api->Minimum : "")};
  return true;
}

std::string tooOldText(const updateState& upd) {
  if (!upd.tooOld) return {};
  return version::TooOldText(upd.tooOld->current, upd.tooOld->needed, "", version::SystemName());
}

updateOutcome applyUpdateDone(updateState& upd, const updateDoneMsg& msg) {
  // Cleared before the error check, so a failed update can be started again.
  upd.running = false;
  if (msg.err) {
    std::string why = oneLine(sanitize::Render(msg.err.text(), sanitize::Field::title, sanitize::DefaultLimits()));
    return {"Could not update: " + why, true};
  }
  // Hides the banner asking for the update just made, and stops checkClientVersion from setting a
  // new notice in this run.
  upd.dismissed = true;
  // The running version again may still be another file swapped in, the old one kept: never "nothing was changed".
  std::string v = cleanVersion(msg.ver);
  return {fmt::format("Updated{}. Quit and start nuvrel again to use it.", v.empty() ? "" : " to " + v), false};
}

lines tooOldLines(std::string_view current, std::string_view needed, int w, int h, const Theme& theme) {
  if (w < 1 || h < 1) return {};
  const int inner = std::max(w - 4, 1);
  // Text wraps at w - 4: two blanks are put before each line and two cells stay free after it.
  tui::lines lines;
  auto block = [&](std::string_view text, const term::Style& style) {
    for (styledLine& l : wrapStyled(text, inner, style)) lines.push_back(l.empty() ? l : blankLine(2) + l);
  };
  block("NUVREL NEEDS AN UPDATE", theme.Accent);
  block(version::TooOldHead(current, needed), theme.Warning);
  block("Run: nuvrel update", theme.Accent);
  std::string cmd = version::InstallCommand("", version::SystemName());
  std::string alt = "(or: " + cmd + ")";
  // When the bracketed form is too wide, the command gets lines without the brackets around it.
  if (term::Width(alt) > inner) {
    block("Or:", theme.Dim);
    block(cmd, theme.Dim);
  } else {
    block(alt, theme.Dim);
  }
  lines.emplace_back();
  block("q quit", theme.Dim);

  // The result has exactly h lines. Six lines of text in a height of 24 get (24 - 6) / 2 = 9 empty
  // lines above, and the final resize fills the rest below. With h = 4 the text is cut to its
  // first four lines, losing the quit hint.
  if (static_cast<int>(lines.size()) > h) lines.resize(static_cast<size_t>(h));
  const int n = static_cast<int>(lines.size());
  tui::lines out(static_cast<size_t>((h - n) / 2));
  for (auto& l : lines) out.push_back(std::move(l));
  out.resize(static_cast<size_t>(h));
  for (auto& l : out) l = clampLine(l, w);
  return out;
}

// Shared by tooOldKey and TooOldModel, so a key added here leaves both screens.
bool isTooOldQuitKey(const term::Msg& msg) {
  const auto* k = msg.as<term::KeyPressMsg>();
  if (k == nullptr) return false;
  std::string s = k->String();
  return s == "q" || s == "esc" || s == "enter" || s == "ctrl+c";
}

std::shared_ptr<term::Model> NewTooOldScreen(const Theme& theme, std::string current, std::string needed) {
  return std::make_shared<TooOldModel>(
      TooOldDeps{.Theme = theme, .Current = std::move(current), .Needed = std::move(needed)});
}

std::string TooOldLine(const term::Model& screen) {
  const auto* t = dynamic_cast<const TooOldModel*>(&screen);
  return t != nullptr ? t->Line() : std::string();
}

// info_ reads d_, not the moved-from argument, so d_ has to stay declared before info_ in the
// class.
TooOldModel::TooOldModel(TooOldDeps d) : d_(std::move(d)), info_{d_.Current, cleanVersion(d_.Needed)} {}

// Until the first size message both dimensions are 0, and tooOldLines then returns no lines, so
// the frame is empty.
term::Cmd TooOldModel::Update(const term::Msg& msg) {
  if (isTooOldQuitKey(msg)) return term::Quit();
  if (const auto* ws = msg.as<term::WindowSizeMsg>()) {
    w_ = ws->width;
    h_ = ws->height;
  }
  return nullptr;
}

std::string TooOldModel::Frame() const {
  // Every line counts, the empty ones above the text too: they are what centres it.
  std::string out;
  auto lines = tooOldLines(info_.current, info_.needed, w_, h_, d_.Theme);
  for (size_t i = 0; i < lines.size(); ++i) out += (i > 0 ? "\n" : "") + lines[i].bytes();
  return out;
}

term::View TooOldModel::View() {
  term::View v;
  v.content = Frame();
  v.bracketedPaste = false;
  return v;
}

std::string TooOldModel::Line() const {
  return version::TooOldText(info_.current, info_.needed, "", version::SystemName());
}

}  // namespace nuvrel::tui
