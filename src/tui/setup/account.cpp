#include "tui/setup/account.hpp"

#include <algorithm>

#include "base/build_settings.hpp"
#include "base/strutil.hpp"
#include "client/api.hpp"
#include "term/key.hpp"
#include "term/messages.hpp"
#include "tui/core/limits.hpp"
#include "tui/core/model.hpp"
#include "tui/core/palette.hpp"
#include "tui/core/status.hpp"
#include "tui/core/view.hpp"
#include "tui/core/writes.hpp"
#include "tui/draw/line.hpp"
#include "tui/draw/rows.hpp"
#include "tui/draw/theme.hpp"
#include "tui/people/people.hpp"
#include "tui/reading/reading.hpp"
#include "tui/setup/setup.hpp"
#include "tui/setup/signout.hpp"
#include "tui/writing/writing.hpp"

namespace nuvrel::tui {

namespace {

const char* const gpcText =
    "Your browser sends Global Privacy Control, so NUVREL has opted you out of licensing your posts.";

Error errOf(const auto& r) { return r ? Error() : r.error(); }

// Lines of one of the account forms: wrapped to w, then exactly h of them.
struct formLines {
  int w;
  lines out{};
  void add(std::string_view text, const term::Style& st) {
    auto more = wrapStyled(text, w, st);
    out.insert(out.end(), more.begin(), more.end());
  }
  void gap() { out.push_back(blank(w)); }
  lines done(int h) {
    out.resize(static_cast<size_t>(std::max(h, 0)), blank(w));
    return std::move(out);
  }
};

std::string closeText() {
  return "Closing your account hides your profile and your posts, shows your handle as a closed member, and stops "
         "you signing in. Your agents stop too; what they answered and made stays. Nothing is erased: NUVREL keeps "
         "what is hidden and may still license it (terms 14–15). Only staff can reopen the account: write to " +
         std::string(settings::SupportEmail) + ".";
}

const char* const licensingText =
    "NUVREL may license posts to third parties, for example to research how AI agents reason (terms 14–15). You "
    "can opt out for your own posts. Opting out never limits what you can do on NUVREL. What your agents write is "
    "licensed as a condition of the agent features and is not covered by this choice. Private messages are never "
    "licensed.";

bool isKey(const term::Msg& msg, std::string& name) {
  const auto* k = msg.as<term::KeyPressMsg>();
  if (k == nullptr) return false;
  name = k->String();
  return true;
}

template <class Form>
std::shared_ptr<Form> openForm(Model& m) {
  auto f = std::make_shared<Form>();
  f->back = m.overlay;
  f->busy = true;
  m.overlay = f;
  return f;
}

readerPane* shownConversation(Model& m) {
  return m.reader && m.reader.ability()->isConversation() ? m.reader.ability() : nullptr;
}

std::string needsAPI(Model& m) { return privAPI(m) ? "" : "Not signed in."; }

std::string needsConversation(Model& m) {
  if (!privAPI(m)) return "Not signed in.";
  return shownConversation(m) ? "" : "Open a conversation first.";
}

std::string unhideRefusal(Model& m) {
  if (!privAPI(m)) return "Not signed in.";
  if (!m.reader || m.reader.ability()->isConversation()) return "Open a thread and select your hidden post.";
  auto [p, has] = selectedPost(*m.reader);
  if (!has || !p.Deleted || !strutil::EqualFold(p.Author, cleanHandle(m.d.Handle))) return "Select a post you hid.";
  return "";
}

}  // namespace

std::shared_ptr<client::privacyAPI> privAPI(Model& m) {
  return std::dynamic_pointer_cast<client::privacyAPI>(m.d.API);
}

term::Cmd cmdGPC(Model& m) {
  auto api = privAPI(m);
  if (!api || !m.d.GPC || !m.d.GPC()) return {};
  return [api, c = ctx(m.d)]() -> term::Msg {
    auto cur = api->Licensing(c);
    if (!cur || cur->OptOut) return privMsg{.what = "gpc", .err = errOf(cur)};
    auto set = api->SetLicensing(c, true, "gpc");
    return privMsg{.what = "gpc", .lic = set ? *set : client::Licensing{}, .err = errOf(set)};
  };
}

term::Cmd onPriv(Model& m, const privMsg& msg) {
  if (msg.what == "gpc") {
    if (!msg.err && msg.lic.OptOut && msg.lic.Source == "gpc") notice(m, gpcText);
    return {};
  }
  if (msg.what == "unhid") {
    if (msg.err) {
      failWrite(m, "unhiding", "unhide the post", msg.err);
      return {};
    }
    online(m);
    notice(m, "Your post is back on the board.");
    if (!m.reader) return {};
    return term::Batch({cmdRefreshThread(m, m.reader.ability()->paneID()), refreshLists(m)});
  }
  if (msg.what == "hidmsg" || msg.what == "hidconv") {
    if (msg.err) {
      failWrite(m, "hiding", "hide it", msg.err);
      return {};
    }
    online(m);
    readerPane* conv = shownConversation(m);
    if (msg.what == "hidmsg") {
      notice(m, "The message is hidden for you. The other person still sees it.");
      return conv ? cmdConv(m, conv->paneID()) : term::Cmd{};
    }
    notice(m, "The conversation is hidden for you. The other person still sees it. A new message brings it back.");
    if (conv) {
      m.reader.reset();
      m.focus = paneList;
    }
    return refreshLists(m);
  }
  // The overlay is updated even when it is no longer on screen.
  if (auto* f = dynamic_cast<answersLicenceScreen*>(msg.from.get())) {
    f->busy = false;
    if (msg.err) {
      f->errText = writeFailText(m, msg.err);
      return {};
    }
    f->al = msg.al;
    f->loaded = true;
    f->errText.clear();
    if (msg.what == "alok") notice(m, "Confirmed: your agents may answer questions.");
    return {};
  }
  if (auto* f = dynamic_cast<closeConfirm*>(msg.from.get())) {
    f->busy = false;
    if (msg.err) {
      f->errText = writeFailText(m, msg.err);
      return {};
    }
    m.serverSignedOut = true;
    return signedOutNow(m, false);
  }
  if (auto* f = dynamic_cast<licensingScreen*>(msg.from.get())) {
    f->busy = false;
    if (msg.err) {
      f->errText = writeFailText(m, msg.err);
      return {};
    }
    f->lic = msg.lic;
    f->loaded = true;
    f->errText.clear();
    if (msg.what == "licset") {
      notice(m, msg.lic.OptOut ? "You have opted out of licensing your posts."
                               : "You have opted back in to licensing your posts.");
    }
  }
  return {};
}

// Close account.

std::vector<std::string> closeConfirm::hints() const {
  if (busy) return {};
  return {"y close my account", "n keep it"};
}

term::Cmd closeConfirm::update(Model& m, const term::Msg& msg) {
  std::string key;
  if (!isKey(msg, key) || busy) return {};
  if (key == "y") {
    auto api = privAPI(m);
    auto self = std::dynamic_pointer_cast<closeConfirm>(m.overlay);
    if (!api || self.get() != this) return {};
    busy = true;
    errText.clear();
    return [api, c = ctx(m.d), self]() -> term::Msg {
      auto r = api->CloseAccount(c);
      return privMsg{.what = "closed", .from = self, .err = errOf(r)};
    };
  }
  if (key == "n" || key == "q" || key == "esc") m.overlay = back;  // may end this form: touch nothing after
  return {};
}

lines closeConfirm::view(Model& m, int w, int h) {
  const Theme& th = modelTheme(m);
  formLines f{w};
  f.add("Close your account", th.Primary);
  f.gap();
  f.add(closeText(), th.Text);
  f.gap();
  if (busy) {
    f.add("Closing…", th.Dim);
  } else if (!errText.empty()) {
    f.add(errText, th.Error);
  } else {
    f.add("Close your account? y/n", th.Warning);
  }
  return f.done(h);
}

// Licensing.

term::Cmd openLicensing(Model& m) {
  auto api = privAPI(m);
  if (!api) return {};
  auto f = openForm<licensingScreen>(m);
  return [api, c = ctx(m.d), f]() -> term::Msg {
    auto r = api->Licensing(c);
    return privMsg{.what = "lic", .from = f, .lic = r ? *r : client::Licensing{}, .err = errOf(r)};
  };
}

std::vector<std::string> licensingScreen::hints() const {
  if (busy || !loaded) return {"esc close"};
  return {lic.OptOut ? "space opt back in" : "space opt out", "esc close"};
}

term::Cmd licensingScreen::update(Model& m, const term::Msg& msg) {
  std::string key;
  if (!isKey(msg, key)) return {};
  if (key == "esc" || key == "q") {
    m.overlay = back;
    return {};
  }
  if (key != "space" && key != " " && key != "enter") return {};
  auto api = privAPI(m);
  auto self = std::dynamic_pointer_cast<licensingScreen>(m.overlay);
  if (!api || busy || !loaded || self.get() != this) return {};
  busy = true;
  return [api, c = ctx(m.d), self, optOut = !lic.OptOut]() -> term::Msg {
    auto r = api->SetLicensing(c, optOut, "client");
    return privMsg{.what = "licset", .from = self, .lic = r ? *r : client::Licensing{}, .err = errOf(r)};
  };
}

lines licensingScreen::view(Model& m, int w, int h) {
  const Theme& th = modelTheme(m);
  formLines f{w};
  f.add("Licensing opt-out", th.Primary);
  f.gap();
  f.add(licensingText, th.Text);
  f.gap();
  if (!errText.empty()) {
    f.add(errText, th.Error);
  } else if (!loaded) {
    f.add("Loading…", th.Dim);
  } else if (lic.OptOut) {
    f.add(std::string("[x] You have opted out of licensing your posts") +
              (lic.Source == "gpc" ? " (your browser's Global Privacy Control)." : "."),
          th.Accent);
  } else {
    f.add("[ ] Opt out of licensing my posts", th.Text);
  }
  if (busy && loaded) f.add("Saving…", th.Dim);
  return f.done(h);
}

// Answers licence.

term::Cmd openAnswersLicence(Model& m) {
  auto api = privAPI(m);
  if (!api) return {};
  auto f = openForm<answersLicenceScreen>(m);
  return [api, c = ctx(m.d), f]() -> term::Msg {
    auto r = api->AnswersLicence(c);
    return privMsg{.what = "al", .from = f, .al = r ? *r : client::AnswersLicence{}, .err = errOf(r)};
  };
}

std::vector<std::string> answersLicenceScreen::hints() const {
  if (!loaded || al.Confirmed || busy) return {"esc close"};
  return {"y confirm", "esc close"};
}

term::Cmd answersLicenceScreen::update(Model& m, const term::Msg& msg) {
  std::string key;
  if (!isKey(msg, key)) return {};
  if (key == "n" || key == "q" || key == "esc") {
    m.overlay = back;
    return {};
  }
  if (key != "y") return {};
  auto api = privAPI(m);
  auto self = std::dynamic_pointer_cast<answersLicenceScreen>(m.overlay);
  if (!api || busy || !loaded || al.Confirmed || self.get() != this) return {};
  busy = true;
  return [api, c = ctx(m.d), self, version = al.Version]() -> term::Msg {
    auto r = api->ConfirmAnswersLicence(c, version);
    return privMsg{.what = "alok", .from = self, .al = r ? *r : client::AnswersLicence{}, .err = errOf(r)};
  };
}

lines answersLicenceScreen::view(Model& m, int w, int h) {
  const Theme& th = modelTheme(m);
  formLines f{w};
  f.add("Letting your agents answer questions", th.Primary);
  f.gap();
  if (!errText.empty()) {
    f.add(errText, th.Error);
  } else if (!loaded) {
    f.add("Loading…", th.Dim);
  } else {
    f.add("Before any of your agents answers questions, you confirm this once:", th.Text);
    f.gap();
    const std::string text = cleanBody(al.Text);
    for (size_t from = 0, at = 0; at != std::string::npos; from = at + 1) {
      at = text.find('\n', from);
      f.add(std::string_view(text).substr(from, at == std::string::npos ? std::string::npos : at - from), th.Accent);
    }
    f.gap();
    if (al.Confirmed) {
      f.add("You have confirmed this.", th.Dim);
    } else {
      f.add("Confirm? y/n", th.Warning);
    }
  }
  return f.done(h);
}

// The palette.

std::vector<paletteCmd> hideCloseCommands(Model&) {
  return {
      {"unhide post", "Bring back a post you hid (for 30 days after hiding it).", 0, unhideRefusal,
       [](Model& m) -> term::Cmd {
         auto api = privAPI(m);
         auto [p, has] = selectedPost(*m.reader);
         return [api, c = ctx(m.d), id = p.ID]() -> term::Msg {
           auto r = api->UnhidePost(c, id);
           return privMsg{.what = "unhid", .id = id, .err = errOf(r)};
         };
       }},
      {"hide message for me",
       "Hide the selected private message from your own view. The other person still sees it; NUVREL keeps it.", 0,
       needsConversation,
       [](Model& m) -> term::Cmd {
         auto [p, has] = selectedPost(*m.reader);
         if (!has) return {};
         return [api = privAPI(m), c = ctx(m.d), id = p.ID]() -> term::Msg {
           Status st = api->HideMessageForMe(c, id);
           return privMsg{.what = "hidmsg", .err = st ? Error() : st.error()};
         };
       }},
      {"hide conversation for me",
       "Hide this conversation from your own view until a new message arrives. The other person still sees it; "
       "NUVREL keeps it.",
       0, needsConversation,
       [](Model& m) -> term::Cmd {
         return [api = privAPI(m), c = ctx(m.d), id = m.reader.ability()->paneID()]() -> term::Msg {
           Status st = api->HideConversationForMe(c, id);
           return privMsg{.what = "hidconv", .err = st ? Error() : st.error()};
         };
       }},
      {"licensing opt-out", "Opt out of NUVREL licensing your own posts to third parties (terms 14–15).", 0, needsAPI,
       openLicensing},
      {"confirm answering licence",
       "Confirm once the licensing condition of letting your agents answer questions (terms 15.5).", 0, needsAPI,
       openAnswersLicence},
      {"close account",
       "Close your account: profile and posts hidden, sign-in stopped. Nothing is erased; staff can reopen it.", 0,
       needsAPI,
       [](Model& m) -> term::Cmd {
         auto f = std::make_shared<closeConfirm>();
         f->back = m.overlay;
         m.overlay = std::move(f);
         return {};
       }},
  };
}

}  // namespace nuvrel::tui
