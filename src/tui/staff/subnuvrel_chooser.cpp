// The staff chooser on a queued subnuvrel: confirm it, remove it under a rule, rename it, give it
// another steward, or move it to another nuvrel of its district.
#include <memory>

#include "base/strutil.hpp"
#include "client/api.hpp"
#include "tui/core/model.hpp"
#include "tui/core/stack.hpp"
#include "tui/draw/crumbs.hpp"
#include "tui/draw/rows.hpp"
#include "tui/staff/console.hpp"
#include "tui/staff/sysop_form.hpp"

namespace nuvrel::tui {

namespace {

using enum sysopStep;

// The new name as sent: trimmed, lower case, without a leading "s/".
std::string newName(const sysopInput& in) {
  // Lowering comes before the prefix test, so "S/Cats" also loses its prefix and becomes "cats".
  // One prefix is removed at most.
  std::string n = strutil::AsciiLower(in.text);
  if (n.starts_with("s/")) n.erase(0, 2);
  return n;
}

// The decision reload: the queue when the console is on top, the tree the subnuvrel was in (even
// while it loads: that answer predates the change), the log.
std::function<term::Cmd(Model&)> reload(const subnuvrelRow& row) {
  // Keeps the district and nuvrel from before the decision. After a move the row's old nuvrel is
  // still the one whose tree shows the subnuvrel, so that is the tree to reload.
  return [district = row.District, nuvrel = row.Nuvrel](Model& m) {
    sysopScreen* console = heldConsole(m);
    // The console can be held while another screen covers it, so being on top is tested apart from
    // existing. The queue is fetched only in that case.
    const bool onTop = console != nullptr && &top(m) == console;
    return term::Batch(
        {onTop ? cmdSysopSubs(m) : term::Cmd{}, reloadSubTree(m, district, nuvrel), refreshModLogIfOpen(m)});
  };
}

// Leaves out the nuvrel the subnuvrel is in already. An unknown list gives no choices, the same as
// a district with one nuvrel; the move form's loading text tells the two apart.
std::vector<nuvrelChoice> moveChoices(const Model& m, const std::string& district, const std::string& own) {
  std::vector<nuvrelChoice> out;
  if (const auto* rows = nuvrelsKnown(m, district)) {
    for (const nuvrelRow& n : *rows) {
      if (n.Slug != own) out.push_back({.key = n.Slug, .label = placeText(m, district, n.Slug)});
    }
  }
  return out;
}

// Sets what the five decisions share, the closing text and the reload. The caller still has to set
// ask and run, and the label or offer that its text or nuvrel step needs.
std::shared_ptr<sysopForm> form(const subnuvrelRow& row, std::string head, std::vector<sysopStep> steps,
                                std::string done) {
  auto f = newSysopForm(std::move(head), std::move(steps));
  f->done = std::move(done);
  f->after = reload(row);
  return f;
}

}  // namespace

std::shared_ptr<sysopChooser> newSubnuvrelChooser(const subnuvrelRow& row) {
  const std::string crumb = row.shown();
  const std::string slug = row.Slug;
  // Wraps the three decisions that edit the subnuvrel: rename, steward and move. Each supplies a
  // function that fills in the field it changes plus the note. The slug is the one held when the
  // chooser opened, so a rename addresses the subnuvrel by its old name.
  auto update = [slug](std::function<client::SysopSubnuvrelChange(const sysopInput&)> change) {
    return [slug, change](client::API& api, const Context& c, const sysopInput& in) {
      return writeErr(api.SysopUpdateSubnuvrel(c, slug, change(in)));
    };
  };
  // The row is captured by value in each maker, so the chooser can outlive the reference it was
  // built from.
  auto confirm = [=](Model&) {
    auto f = form(row, "Confirm " + crumb, {stepNote, stepConfirm}, "Subnuvrel confirmed.");
    f->ask = [crumb](const sysopInput&) { return "Confirm " + crumb + ": it goes live for everyone? y/n"; };
    f->run = [slug](client::API& api, const Context& c, const sysopInput& in) {
      // Confirming has no rule step, so 0 goes where a removal sends the chosen rule's ID.
      return writeErr(api.SysopReviewSubnuvrel(c, slug, "confirm", 0, in.note));
    };
    return f;
  };
  auto remove = [=](Model&) {
    auto f = form(row, "Remove " + crumb, {stepRule, stepNote, stepConfirm}, "Subnuvrel removed.");
    f->ask = [crumb](const sysopInput& in) {
      return "Remove " + crumb + " under rule " + std::to_string(in.rule.ID) + ": " + in.rule.Title +
             "? Its threads leave view and its name stays taken. y/n";
    };
    f->run = [slug](client::API& api, const Context& c, const sysopInput& in) {
      return writeErr(api.SysopReviewSubnuvrel(c, slug, "remove", in.rule.ID, in.note));
    };
    return f;
  };
  auto rename = [=](Model&) {
    auto f = form(row, "Rename " + crumb, {stepText, stepNote, stepConfirm}, "Subnuvrel renamed.");
    f->textLabel = "New name (s/<name>)";
    f->ask = [crumb](const sysopInput& in) {
      // The question passes the typed text through newName just as the request does, so staff
      // confirm the name that is really sent: typing "s/Dogs" asks about and sends "dogs".
      return "Rename " + crumb + " to " + subnuvrelCrumb(newName(in)) + "? Mutes of it follow. y/n";
    };
    f->run =
        update([](const sysopInput& in) { return client::SysopSubnuvrelChange{.Slug = newName(in), .Note = in.note}; });
    return f;
  };
  auto steward = [=](Model&) {
    auto f = form(row, "New steward for " + crumb, {stepText, stepNote, stepConfirm}, "Steward changed.");
    f->textLabel = "Steward's handle (empty: no steward)";
    f->ask = [crumb](const sysopInput& in) {
      // Empty text is a valid answer here and means no steward, so it gets its own question
      // instead of one with a blank handle.
      if (in.text.empty()) return "Clear the steward of " + crumb + "? y/n";
      return "Make " + cleanHandle(in.text) + " the steward of " + crumb + "? y/n";
    };
    f->run =
        update([](const sysopInput& in) { return client::SysopSubnuvrelChange{.Steward = in.text, .Note = in.note}; });
    return f;
  };
  auto move = [=](Model&) {
    auto f = form(row, "Move " + crumb, {stepNuvrel, stepNote, stepConfirm}, "Subnuvrel moved.");
    const std::string district = row.District, own = row.Nuvrel;
    f->nuvrelOffer = [district, own](const Model& m) { return moveChoices(m, district, own); };
    f->nuvrelLoad = [district, own](const Model& m) -> std::string {
      const nuvrelState& z = zst(m, district);
      // Loaded is tested before failed, so a list already held stays usable even if the state is
      // also marked failed. An empty result means the choices are ready; a list holding just the
      // present nuvrel gets a message, since the step would have nothing to pick.
      if (z.loaded) return moveChoices(m, district, own).empty() ? "Its district has no other nuvrel." : "";
      if (z.failed) return "Could not load the nuvrels.";
      return "Loading\u2026";
    };
    f->ask = [crumb](const sysopInput& in) {
      return "Move " + crumb + " and its threads to " + in.nuvrel.label + "? y/n";
    };
    // The question shows the choice's label, while the request carries its key, the nuvrel's slug.
    f->run = update(
        [](const sysopInput& in) { return client::SysopSubnuvrelChange{.Nuvrel = in.nuvrel.key, .Note = in.note}; });
    return f;
  };
  auto c = std::make_shared<sysopChooser>();
  c->head = "Subnuvrel " + crumb + ": " + row.Title;
  c->opts = {
      {.key = "c", .hint = "confirm", .label = "confirm: it goes live for everyone", .form = confirm},
      {.key = "r", .hint = "remove", .label = "remove under a rule (its name stays taken)", .form = remove},
      {.key = "n", .hint = "rename", .label = "rename it (mutes of it follow)", .form = rename},
      {.key = "s", .hint = "steward", .label = "steward: give it another steward, or none", .form = steward},
      {.key = "m", .hint = "move", .label = "move it to another nuvrel of its district", .form = move},
  };
  return c;
}

term::Cmd openSubnuvrelSysop(Model& m, const subnuvrelRow& row) {
  // The chooser goes up at once, without waiting for the nuvrels. Only its move option needs them,
  // and that form shows a loading text until they arrive.
  m.overlay = newSubnuvrelChooser(row);
  const nuvrelState& z = zst(m, row.District);
  // Asks for the list only when it is neither held nor on its way, so opening several choosers in
  // a district does not fetch a loaded list again.
  return !z.loaded && !z.loading ? cmdNuvrels(m, row.District, true) : term::Cmd{};
}

}  // namespace nuvrel::tui
