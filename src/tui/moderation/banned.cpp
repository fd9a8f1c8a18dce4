/*
 * Runs the banned screen as a small state machine around two server calls, the ban look-up and the
 * appeal. Init starts a look-up, and both calls come back through Update as a banStatusMsg, which
 * onStatus turns into the next stage. Keys act only while the ban is shown or an appeal is being
 * written; while a call is out nothing but ctrl+c is heard, so two calls never overlap. Frame
 * draws from the same fields the keys change: stage_, the last good status, the editor and the two
 * message texts.
 */
#include "tui/moderation/banned.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "base/strutil.hpp"
#include "client/api.hpp"
#include "client/errors.hpp"
#include "sanitize/sanitize.hpp"
#include "term/key.hpp"
#include "term/messages.hpp"
#include "tui/draw/errtext.hpp"
#include "tui/draw/fit.hpp"
#include "tui/draw/hints.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/sentence.hpp"
#include "tui/moderation/moderation.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::tui {

namespace {

// Handles and rule titles pass through here before they are drawn or put into String().
std::string clean(std::string_view s, sanitize::Field f) { return sanitize::Render(s, f, sanitize::DefaultLimits()); }

}  // namespace

// The order of the tests matters: certificate, downgrade and offline failures are named before the
// error is tried as an API answer. Among API answers the code is read before the status, so a 404
// that carries no_appeal gets the sentence about the ban, not the one about a server without
// appeals.
std::string BannedModel::explain(const Error& err, bool appeal) {
  if (client::IsCertError(err)) return "The server's certificate could not be verified. Not connecting.";
  if (client::IsDowngrade(err)) return sentence(errText(err));
  if (client::IsOffline(err)) {
    return appeal ? "Could not reach the server. Your appeal was not sent. Try again."
                  : "Could not reach the server. Press r to try again.";
  }
  const client::APIError* api = client::AsAPIError(err);
  if (api == nullptr) return "Something went wrong. Press r to try again.";
  if (api->Code == "already_appealed") return "You have already appealed this ban.";
  if (api->Code == "no_appeal") return "No appeal is available for this ban.";
  if (api->Status == 429) return "Too many tries. Wait a minute, then try again.";
  if (api->Status == 404 || api->Status == 405) return "This server does not offer an appeal from this program.";
  return sentence(errText(err));
}

BannedModel::BannedModel(BannedDeps d, editor ed) : d_(std::move(d)), ed_(std::move(ed)) {}

// The limit of 1000 holds until a status with a positive StatementMax replaces it in onStatus.
std::shared_ptr<BannedModel> NewBannedModel(BannedDeps d) {
  return std::make_shared<BannedModel>(std::move(d), newEditor(edMulti, 1000));
}

// A null Now leaves the function empty, so now() falls back to the system clock.
std::shared_ptr<term::Model> NewBannedScreen(std::shared_ptr<client::BanAPI> api, const Theme& theme,
                                             std::string handle, const Context& ctx) {
  return NewBannedModel(
      {.API = std::move(api), .Theme = theme, .Handle = std::move(handle), .Now = nullptr, .Ctx = ctx});
}

// False for any other kind of screen as well as for a ban still in force, so the caller need not
// know which screen ran.
bool BanLifted(const term::Model& screen) {
  const auto* b = dynamic_cast<const BannedModel*>(&screen);
  return b != nullptr && b->Lifted();
}

// The command captures copies of the API pointer and the context, not the model. The result
// reaches the model only as a message, so the call itself never touches the fields being drawn.
term::Cmd BannedModel::load() const {
  return [api = d_.API, ctx = d_.Ctx]() -> term::Msg {
    auto got = api->BanStatus(ctx);
    if (!got) return banStatusMsg{.st = {}, .sent = false, .err = got.error()};
    return banStatusMsg{.st = *got, .sent = false, .err = std::nullopt};
  };
}

// The text is taken when the command is made. The editor keeps its draft until onStatus sees
// success, so a failed appeal loses nothing.
term::Cmd BannedModel::send() const {
  return [api = d_.API, ctx = d_.Ctx, text = ed_.text()]() -> term::Msg {
    auto got = api->BanAppeal(ctx, text);
    if (!got) return banStatusMsg{.st = {}, .sent = true, .err = got.error()};
    return banStatusMsg{.st = *got, .sent = true, .err = std::nullopt};
  };
}

term::Cmd BannedModel::Init() { return load(); }

term::Cmd BannedModel::Update(const term::Msg& msg) {
  if (const auto* ws = msg.as<term::WindowSizeMsg>()) {
    w_ = ws->width;
    h_ = ws->height;
  } else if (const auto* p = msg.as<term::PasteMsg>()) {
    paste(p->text);
  } else if (const auto* k = msg.as<term::KeyPressMsg>()) {
    return key(*k);
  } else if (const auto* s = msg.as<banStatusMsg>()) {
    onStatus(*s);
  }
  return nullptr;
}

// A paste counts only while the text has the focus. With the question open it is dropped, so what
// y sends is what was on screen when the question was asked.
void BannedModel::paste(const std::string& text) {
  if (stage_ != banWriting || onButton_ || ask_) return;
  if (!text.empty()) ed_.insert(text);
  errTxt_.clear();
}

term::Cmd BannedModel::key(const term::KeyPressMsg& k) {
  const std::string name = k.String();
  if (name == "ctrl+c") return term::Quit();
  switch (stage_) {
    case banShowing:
      if (name == "q") return term::Quit();
      // Needs a loaded status that still offers an appeal. The editor is not cleared here, so a
      // draft left with esc is there again on return.
      if (name == "a" && have_ && !lifted_ && st_.AppealAvailable) {
        stage_ = banWriting;
        onButton_ = ask_ = false;
        errTxt_.clear();
        note_.clear();
      } else if (name == "r" && !lifted_) {
        // Leaving banShowing makes key() ignore a second r until the answer is in. have_ stays
        // set, so the old status remains on screen meanwhile.
        stage_ = banAsking;
        note_.clear();
        return load();
      }
      return nullptr;
    case banWriting:
      return writingKey(k, name);
    default:  // a call is out
      return nullptr;
  }
}

term::Cmd BannedModel::writingKey(const term::KeyPressMsg& k, const std::string& name) {
  // An open question takes all keys but ctrl+c, which key() has handled already. Only y sends; n
  // and esc go back to the button with the draft kept, and other keys do nothing.
  if (ask_) {
    if (name == "y") {
      ask_ = false;
      stage_ = banSending;
      return send();
    }
    if (name == "n" || name == "esc") ask_ = false;
    return nullptr;
  }
  errTxt_.clear();
  if (name == "esc") {
    stage_ = banShowing;
  } else if (name == "tab" || name == "shift+tab") {
    onButton_ = !onButton_;
  } else if (!onButton_) {
    ed_.key(k, std::max(w_ - 3, 2));
  } else if (name == "up") {
    onButton_ = false;
  } else if (name == "enter") {
    ask_ = true;
  }
  return nullptr;
}

// Takes the answer of both calls. The old stage is saved first because the stage falls back to
// banShowing at once, and a failed appeal has to know whether it came from banSending.
void BannedModel::onStatus(const banStatusMsg& m) {
  const banStage was = stage_;
  stage_ = banShowing;
  if (!m.err) {
    st_ = m.st;
    have_ = true;
    errTxt_.clear();
    // The limit is cut to 1 << 30 before the cast, so a huge 64-bit value cannot overflow the int:
    // 5000000000 becomes 1073741824. Zero or less keeps the present limit.
    if (st_.StatementMax > 0) ed_.max = static_cast<int>(std::min<int64_t>(st_.StatementMax, 1 << 30));
    if (m.sent) {
      note_ = "Appeal sent.";
      ed_.setText("");
    }
    return;
  }
  // An error saying the account is not banned is the good outcome here. From then on key() accepts
  // only q and ctrl+c, as lifted_ is never reset.
  if (client::IsNotBanned(*m.err)) {
    lifted_ = true;
    errTxt_.clear();
    note_.clear();
    return;
  }
  errTxt_ = explain(*m.err, m.sent);
  // A failed look-up changes only the error text; a status loaded earlier stays and is still
  // drawn.
  if (!m.sent) return;
  const client::APIError* api = client::AsAPIError(*m.err);
  const std::string code = api ? api->Code : "";
  // These two refusals are final, so the offer is withdrawn and the screen stays on the ban. Any
  // other failure reopens the editor with the draft and the focus on the button, where enter asks
  // again.
  if (code == "already_appealed" || code == "no_appeal") {
    st_.AppealAvailable = false;
    if (code == "no_appeal") st_.NoAppeal = true;
  } else if (was == banSending) {
    stage_ = banWriting;
  }
}

std::chrono::system_clock::time_point BannedModel::now() const {
  return d_.Now ? d_.Now() : std::chrono::system_clock::now();
}

// age() gives "now" for a fresh time, which would read badly as "now ago".
std::string BannedModel::ago(const client::Time& t) const {
  std::string a = age(unixMs(t), now());
  return a == "now" ? "just now" : a + " ago";
}

// Empty without a positive rule ID, and the callers then leave the citation out. Rule 3 with a
// blank title gives "rule 3", with the title Spam "rule 3: Spam".
std::string BannedModel::rule() const {
  if (st_.RuleID <= 0) return "";
  std::string title = std::string(strutil::TrimSpace(clean(st_.RuleTitle, sanitize::Field::title)));
  return title.empty() ? fmt::format("rule {}", st_.RuleID) : fmt::format("rule {}: {}", st_.RuleID, title);
}

// The cases go from strongest to weakest: a lifted ban hides everything else, the editor replaces
// the ban's details, and only then do the details, note and error follow. Before the first answer
// there is just the heading, with the hint line telling that the server is being asked.
lines BannedModel::bodyLines() {
  const Theme& th = d_.Theme;
  const int m = std::max(w_ - 2, 2);
  auto indented = [&](std::string_view text, const term::Style& st) {
    return indentLines(wrapStyled(text, m, st), w_);
  };
  lines out;
  if (std::string handle = clean(d_.Handle, sanitize::Field::handle); !handle.empty()) {
    out.push_back(textLine(w_, handle, th.Dim));
  }
  if (lifted_) {
    add(out, wrapStyled("The ban on this account has been lifted.", w_, th.Primary));
    out.emplace_back();
    add(out, indented("Press q, then start the program again to sign in.", th.Text));
    return out;
  }
  add(out, wrapStyled("This account has been banned.", w_, th.Error));
  out.emplace_back();
  if (stage_ == banWriting || stage_ == banSending) {
    add(out, editorLines(m));
    return out;
  }
  const std::string inForce = "While the ban is in force you cannot sign in, read the board or post.";
  if (have_) {
    if (std::string r = rule(); !r.empty()) add(out, indented("Cited: " + r + ".", th.Text));
    if (unixMs(st_.BannedAt) > 0) add(out, indented("Banned " + ago(st_.BannedAt) + ".", th.Dim));
    add(out, indented(inForce, th.Dim));
    out.emplace_back();
    // An appeal on record comes before the offer of a new one. An empty Decision means it is still
    // pending; a decision other than "upheld" is reported without saying which way it went.
    if (const auto& ap = st_.Appeal) {
      if (ap->Decision == "upheld") {
        std::string decided = unixMs(ap->DecidedAt) > 0 ? " (decided " + ago(ap->DecidedAt) + ")" : "";
        add(out, indented("The appeal was read and the ban stands." + decided, th.Text));
        add(out, indented("An appeal can be sent only once.", th.Dim));
      } else if (!ap->Decision.empty()) {
        add(out, indented("Your appeal has been decided.", th.Text));
      } else {
        add(out, indented("Your appeal was sent " + ago(ap->CreatedAt) +
                                 ". It has not been decided yet. Press r to check again.",
                             th.Text));
      }
    } else if (!st_.NoAppeal && st_.AppealAvailable) {
      add(out, indented("You may appeal this ban, once. Staff read the appeal and decide: the ban stands, or "
                           "it is lifted.",
                           th.Text));
    } else {
      add(out, indented("No appeal is available for this ban.", th.Text));
    }
  } else if (stage_ == banShowing) {
    add(out, indented(inForce, th.Dim));
  }
  if (!note_.empty()) {
    out.emplace_back();
    add(out, indented(note_, th.Accent));
  }
  if (!errTxt_.empty()) {
    out.emplace_back();
    add(out, indented(errTxt_, th.Error));
  }
  return out;
}

lines BannedModel::editorLines(int m) {
  const Theme& th = d_.Theme;
  std::string r = rule();
  lines out = indentLines(wrapStyled("Your appeal" + (r.empty() ? "" : " of the ban under " + r) +
                                                            ". It can be sent only once; a statement is optional.",
                                                        m, th.Dim),
                                             w_);
  // The editor leaves room for the question, however many lines it wraps to, so that its y/n shows.
  const lines question =
      indentLines(wrapStyled("Send this appeal? It cannot be changed or sent again. y/n", m, th.Warning), w_);
  // The editor gets what the wrapped texts and 8 further rows leave, between 3 and 12. With 16
  // rows, a two-line introduction and a one-line question that is 16 - 3 - 8 = 5; with 24 rows it
  // is 13, cut to 12.
  const int height = std::clamp(h_ - static_cast<int>(out.size() + question.size()) - 8, 3, 12);
  out.push_back(indentLines({textLine(m, withMore(ed_, m, height, leftNote(ed_)), th.Dim)}, w_)[0]);
  // The flag is off while the button has the focus and while sending, when typing does not reach
  // the text.
  add(out, indentLines(ed_.view(m, height, !onButton_ && stage_ == banWriting, lookOf(th)), w_));
  out.emplace_back();
  out.push_back(row(w_, false, {plain("  "), styled("[ Send appeal ]", onButton_ ? th.Selected : th.Accent)}, {},
                    th.Selected));
  if (ask_) {
    out.emplace_back();
    add(out, question);
  } else if (!errTxt_.empty()) {
    out.emplace_back();
    add(out, indentLines(wrapStyled(errTxt_, m, th.Error), w_));
  }
  return out;
}

// The keys named here must follow the conditions in key() and writingKey(), or the line would
// offer a key that does nothing.
std::string BannedModel::hint() const {
  // Each key whole; short of room the way out (q, esc) stays first.
  auto keys = [&](const std::vector<std::string>& hints) {
    return hintLine(hints, w_, [](std::string_view h) {
      return h == "q quit" || h.starts_with("esc ") ? hintRank::nav : hintRank::own;
    });
  };
  switch (stage_) {
    case banAsking:
      return "Asking the server…";
    case banSending:
      return "Sending…";
    case banWriting:
      if (ask_) return keys({"y send", "n do not send"});
      if (onButton_) return keys({"enter send", "tab back to the text", "esc cancel"});
      return keys({"tab to the send button", "esc cancel"});
    default:
      if (lifted_) return "q quit";
      if (have_ && st_.AppealAvailable) return keys({"a write an appeal", "r check again", "q quit"});
      return keys({"r check again", "q quit"});
  }
}

std::string BannedModel::Frame() {
  if (w_ <= 0 || h_ <= 0) return "";
  lines body = bodyLines();
  // Pads a short body with blank lines and cuts a long one, so the hint sits on the bottom row: 24
  // rows give 23 of body and the hint.
  body.resize(std::max(h_ - 1, 1));
  body.push_back(textLine(w_, hint(), d_.Theme.Dim));
  std::string out;
  for (size_t i = 0; i < body.size(); ++i) out += (i > 0 ? "\n" : "") + clampLine(body[i], w_).bytes();
  return out;
}

term::View BannedModel::View() {
  term::View v;
  v.content = Frame();
  return v;
}

std::string BannedModel::String() const { return "banned(" + clean(d_.Handle, sanitize::Field::handle) + ")"; }

}  // namespace nuvrel::tui
