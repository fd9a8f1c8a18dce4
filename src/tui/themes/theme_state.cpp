/*
 * Keeps the theme in use in step with the user's choice, the terminal's colours and the Omarchy
 * files. A name is resolved to a built theme, which then replaces the model's, and what went wrong
 * on the way becomes one line of text. Terminal answers gather in the shared theme state until the
 * set is complete or a short wait ends, and a poll that renews itself watches Omarchy; both end in
 * the same rebuild. With colour off, none of this changes the theme.
 */
#include "tui/themes/theme_state.hpp"

#include <chrono>
#include <memory>
#include <utility>

#include "term/messages.hpp"
#include "themes/omarchy.hpp"
#include "themes/osc.hpp"
#include "themes/themes.hpp"
#include "tui/core/model.hpp"
#include "tui/core/status.hpp"
#include "tui/core/switch.hpp"
#include "tui/core/view.hpp"
#include "tui/draw/errtext.hpp"  // oneLine
#include "tui/draw/rows.hpp"
#include "tui/reading/reading.hpp"
#include "tui/themes/headeranim.hpp"
#include "tui/themes/state.hpp"
#include "tui/themes/themes.hpp"

namespace nuvrel::tui {

using namespace std::chrono_literals;

themeState& thm(Model& m) {
  if (!m.thm) m.thm = Box<themeState>::make();
  return *m.thm;
}

const themeState& thm(const Model& m) {
  // One untouched default serves every model without state, so a reader need not create any.
  static const themeState fresh;
  return m.thm ? *m.thm : fresh;
}

bool colourOn(const Model& m) { return !thm(m).mono; }

// The session's choice goes before the configured theme, and that before the older-style Palette
// setting, where only "terminal" counts and everything else means house.
std::string themeName(const Model& m) {
  if (m.thm && !m.thm->session.empty()) return m.thm->session;
  if (!m.d.Config.UI.Theme.empty()) return m.d.Config.UI.Theme;
  return m.d.Config.UI.Palette == "terminal" ? "terminal" : "house";
}

std::optional<TermColors> termColors(Model& m) {
  const themeState& s = thm(m);
  // Default colours are not answers: until one arrives, Build is given a null pointer instead.
  if (!s.termSeen) return std::nullopt;
  return s.term;
}

std::vector<std::string> themeList(Model& m) { return themes::List(m.d.ThemeDir); }

namespace {

// The end of every fallback: it loads nothing and takes no terminal colours, so it does not depend
// on what failed.
resolvedTheme houseResolved(std::string note) {
  resolvedTheme r;
  std::tie(r.th, r.rep) = Build(1, {}, "house", nullptr, nullptr);
  r.name = "house";
  r.note = std::move(note);
  return r;
}

}  // namespace

// Omarchy falls back to the terminal theme, and a theme that does not load falls back to the house
// colours. The caller therefore gets a theme whatever the name, with note telling of the fallback.
resolvedTheme resolveTheme(Model& m, std::string_view name) {
  if (name == "house") return houseResolved({});
  std::optional<TermColors> tc = termColors(m);
  // Points into tc, which must outlive the Build calls below.
  const TermColors* tcp = tc ? &*tc : nullptr;
  std::string want(name);
  std::string note;
  if (name == "omarchy") {
    auto om = themes::LoadOmarchy(m.d.OmarchyDir);
    if (om) {
      resolvedTheme r;
      std::tie(r.th, r.rep) = Build(1, {}, "", om->Spec ? &*om->Spec : nullptr, tcp);
      r.name = "omarchy";
      return r;
    }
    note = "Could not read the Omarchy theme, so following the terminal instead (" + om.error().text() + ").";
    // Only the name changes here; the ordinary load below goes on with it and carries the note
    // along.
    want = "terminal";
  }
  auto loaded = themes::Load(want, m.d.ThemeDir);
  if (!loaded) return houseResolved("Theme " + want + ": " + loaded.error().text() + ". Using the house colours.");
  resolvedTheme r;
  // A theme with its own Spec is built from that, one without it from its built-in name.
  if (loaded->Spec) {
    std::tie(r.th, r.rep) = Build(1, {}, "", &*loaded->Spec, tcp);
  } else {
    std::tie(r.th, r.rep) = Build(1, {}, loaded->Builtin, nullptr, tcp);
  }
  r.name = loaded->Name;
  r.warn = loaded->Warnings;
  r.note = std::move(note);
  return r;
}

std::string themeLine(std::string_view name, const std::vector<std::string>& failed, std::string_view bg,
                      std::string_view note, const std::vector<std::string>& warnings) {
  std::vector<std::string> parts;
  if (!note.empty()) parts.emplace_back(note);
  if (!failed.empty()) {
    std::string on = bg.empty() ? "" : " on " + std::string(bg);
    parts.push_back("Theme " + std::string(name) + ": too faint" + on + ", so drawn in the house colours: " +
                    joinNonEmpty(failed, ", ") + ".");
  }
  if (!warnings.empty()) {
    // Only the first warning is spelled out: three warnings give the first and " (and 2 more)".
    std::string more = warnings.size() > 1 ? " (and " + std::to_string(warnings.size() - 1) + " more)" : "";
    parts.push_back("Theme " + std::string(name) + ": " + warnings.front() + more + ".");
  }
  return oneLine(cleanTitle(joinNonEmpty(parts, " ")));
}

void putTheme(Model& m, Theme th, std::string cur, Report rep, std::vector<std::string> warn) {
  themeState& s = thm(m);
  // A new Theme object takes the place of the old one, which stays whole for whoever still shares
  // it.
  m.d.Theme = std::make_shared<const Theme>(std::move(th));
  s.cur = std::move(cur);
  s.report = std::move(rep);
  s.warnings = std::move(warn);
  ++s.gen;  // what the frame painted in the old theme no longer matches
}

// An empty result means there is nothing to tell, either because all went well or because colour
// is off.
std::string applyTheme(Model& m) {
  themeState& s = thm(m);
  if (s.mono) return {};
  std::string name = themeName(m);
  // Read before the theme is loaded: a change that lands in between then differs from this
  // signature, and the next poll picks it up.
  if (name == "omarchy" && !m.d.OmarchyDir.empty()) s.omSig = themes::OmarchySig(m.d.OmarchyDir);
  resolvedTheme r = resolveTheme(m, name);
  // Made before putTheme, which moves out the parts of r that this line reads.
  std::string line = themeLine(r.th.Name(), r.rep.Failed, r.rep.Background, r.note, r.warn);
  putTheme(m, std::move(r.th), std::move(r.name), std::move(r.rep), std::move(r.warn));
  return line;
}

void recolour(Model& m) {
  std::string line = applyTheme(m);
  // Gets a copy, so the line is still whole for the notice when the overlay does not take it.
  if (themesLine(m, line)) return;
  if (!line.empty()) notice(m, std::move(line));
}

// asked stays set after the wait ends, so the terminal is queried once until themeOnFocus clears
// it. The house theme needs no answers.
term::Cmd termQuery(Model& m) {
  themeState& s = thm(m);
  if (s.asked || s.mono || themeName(m) == "house" || m.d.Term == "dumb" || m.d.Term == "linux") return {};
  s.asked = true;
  s.done = false;
  // The timer carries this number, so one left from an earlier query cannot end the wait of a
  // later one.
  int64_t g = ++s.waitGen;
  return term::Batch({term::Raw(themes::QueryANSI()), term::RequestForegroundColor(), term::RequestBackgroundColor(),
                      tick(m, 150ms, [g](auto) { return term::Msg(termQueryDoneMsg{g}); })});
}

// omPolling allows one timer at a time; without it every theme change would start another chain of
// polls.
term::Cmd omarchyWatch(Model& m) {
  themeState& s = thm(m);
  if (s.omPolling || s.mono || themeName(m) != "omarchy" || m.d.OmarchyDir.empty()) return {};
  s.omPolling = true;
  // Copied because the timer's function runs later and must not reach into the model.
  std::string dir = m.d.OmarchyDir;
  return tick(m, 2s, [dir](auto) { return term::Msg(omarchyPollMsg{themes::OmarchySig(dir)}); });
}

term::Cmd themeFollowCmds(Model& m) {
  term::Cmd q = termQuery(m);
  term::Cmd w = omarchyWatch(m);
  return join({std::move(q), std::move(w)});
}

bool sameTerm(const TermColors& a, const TermColors& b) {
  return a.ANSI == b.ANSI && a.Have == b.Have && a.FG == b.FG && a.BG == b.BG;
}

void recolourTerm(Model& m) {
  themeState& s = thm(m);
  // appliedOK tells "never rebuilt" from "rebuilt with default colours", so the first call always
  // goes through.
  if (s.appliedOK && sameTerm(s.applied, s.term)) return;
  s.applied = s.term;
  s.appliedOK = true;
  recolour(m);
}

// During the wait, answers only gather unless both FG and BG and all sixteen palette entries
// (0xFFFF, one bit each) are in. That spares a rebuild for each answer. Once the wait is over, a
// late answer rebuilds at once if it changed a colour.
void termAnswered(Model& m) {
  themeState& s = thm(m);
  if (!s.done && !(s.term.FG && s.term.BG && s.term.Have == 0xFFFF)) return;
  s.done = true;
  recolourTerm(m);
}

void themeInit(Model& m) {
  themeState& s = thm(m);
  if (s.init) return;
  s.init = true;
  // Taken once from the start-up theme, before another is put in place.
  s.mono = !modelTheme(m).Colored();
  s.cur = themeName(m);
  // The start-up theme stays as it is for house, unless Palette is "terminal", where house still
  // has to be built.
  if (s.mono || (s.cur == "house" && m.d.Config.UI.Palette != "terminal")) return;
  if (std::string line = applyTheme(m); !line.empty()) notice(m, std::move(line));
}

std::vector<term::Cmd> themeStartCmds(Model& m) {
  std::vector<term::Cmd> out;
  for (term::Cmd c : {termQuery(m), omarchyWatch(m)}) {
    if (c) out.push_back(std::move(c));
  }
  return out;
}

// Asks again when focus returns, but only after an earlier query has run its course. The old
// answers are cleared while applied is kept, so the same colours coming back cause no rebuild.
term::Cmd themeOnFocus(Model& m) {
  themeState& s = thm(m);
  if (!s.asked || !s.done || s.mono || themeName(m) == "house") return {};
  s.asked = false;
  s.done = false;
  s.term = TermColors{};
  s.termSeen = false;
  return termQuery(m);
}

namespace {

void takeColour(Model& m, const term::TermColor& c, bool fg) {
  themeState& s = thm(m);
  auto rgb = themes::FromColor(c);
  // Without a query of ours the colour is ignored, as is one that cannot be converted.
  if (!rgb || !s.asked) return;
  (fg ? s.term.FG : s.term.BG) = *rgb;
  s.termSeen = true;
  termAnswered(m);
}

// An OSC 4 answer read from its raw text: entries past 15 give no reply and change nothing.
void takePalette(Model& m, std::string_view raw) {
  themeState& s = thm(m);
  if (!s.asked) return;
  bool any = false;
  for (const themes::OSCReply& r : themes::ParseOSC(raw)) {
    if (r.Kind != 4) continue;
    any = true;
    s.term.Set(r.Index, r.Color);
  }
  // Text without a palette reply must not set termSeen, or default colours would pass for answers.
  if (!any) return;
  s.termSeen = true;
  termAnswered(m);
}

term::Cmd onPoll(Model& m, const omarchyPollMsg& p) {
  themeState& s = thm(m);
  // Cleared first, because omarchyWatch below refuses while it is set. Under another theme the
  // chain simply ends here.
  s.omPolling = false;
  if (themeName(m) != "omarchy") return {};
  if (p.sig != s.omSig) {
    s.omSig = p.sig;
    recolour(m);
  }
  return omarchyWatch(m);
}

}  // namespace

// The second value says the message was one of the theme's, even when it was ignored.
std::pair<term::Cmd, bool> onThemeMsg(Model& m, const term::Msg& msg) {
  if (const auto* f = msg.as<term::ForegroundColorMsg>()) {
    takeColour(m, f->color, true);
  } else if (const auto* b = msg.as<term::BackgroundColorMsg>()) {
    takeColour(m, b->color, false);
  } else if (const auto* p = msg.as<term::PaletteColorMsg>()) {
    takePalette(m, p->raw);
  } else if (const auto* o = msg.as<term::OSCMsg>()) {
    takePalette(m, o->raw);
  } else if (const auto* d = msg.as<termQueryDoneMsg>()) {
    themeState& s = thm(m);
    // Past when a newer query runs (gen 1 against waitGen 2) or when every answer came before the
    // timer.
    if (d->gen != s.waitGen || s.done) return {{}, true};
    s.done = true;
    // A terminal that stayed silent leaves the theme as it is.
    if (s.termSeen) recolourTerm(m);
  } else if (const auto* p = msg.as<omarchyPollMsg>()) {
    return {onPoll(m, *p), true};
  } else {
    return {{}, false};
  }
  return {{}, true};
}

term::Cmd setTheme(Model& m, std::string_view name) {
  themeState& s = thm(m);
  if (s.mono) {
    notice(m, std::string(kColourOff));
    return {};
  }
  // The three special names need no check; every other one must pass it before it is stored or
  // loaded.
  if (name != "house" && name != "terminal" && name != "omarchy" && !themes::ValidName(name)) {
    notice(m, "A theme name is lower-case letters, digits, - and _.");
    return {};
  }
  // Set before applyTheme, which finds the name through themeName.
  s.session = std::string(name);
  std::string line = applyTheme(m);
  if (line.empty()) {
    line = "Theme " + cleanTitle(modelTheme(m).Name()) + " for this session; ui.theme = \"" + std::string(name) +
           "\" keeps it.";
  }
  notice(m, oneLine(line));
  // The new theme may need terminal colours or the Omarchy poll that the old one did not.
  return themeFollowCmds(m);
}

std::vector<paletteCmd> themeCommands(Model& m) {
  std::vector<paletteCmd> out;
  out.push_back({.name = "theme",
                 .note = "Open THEMES: move through the themes to try each one live; enter keeps it, esc puts yours back.",
                 .run = [](Model& mm) {
                   openThemes(mm);
                   return term::Cmd{};
                 }});
  // The names are read when the commands are built, and each command keeps its own copy, since the
  // list is gone by the time one runs.
  const std::vector<std::string> names = themeList(m);
  for (const std::string& n : names) {
    out.push_back({.name = "theme " + n,
                   .note = "Use the " + n + " theme for this session (ui.theme keeps it).",
                   .run = [n](Model& mm) { return setTheme(mm, n); }});
  }
  for (const std::string& n : names) {
    out.push_back({.name = "theme preview " + n,
                   .note = "Show a sample of the " + n + " theme and any colours that are too faint.",
                   .run = [n](Model& mm) {
                     openThemePreview(mm, n);
                     return term::Cmd{};
                   }});
  }
  return out;
}

}  // namespace nuvrel::tui
