// The writing subsystem as other features use it: starting a thread, a reply, a message or an
// appeal; the composer docked under the reader; what the parts of the new-thread form other
// features draw read of it; and the editor every form types into.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "term/cmd.hpp"
#include "term/style.hpp"
#include "tui/core/screen.hpp"
#include "tui/draw/rows_places.hpp"
// Other features' forms hold editors by value, so the editor widget is part of this face.
#include "tui/writing/editor.hpp"

namespace nuvrel::client {
struct Price;
struct Thread;
}  // namespace nuvrel::client

namespace nuvrel::tui {

class Model;
class drawCtx;
class composer;
struct postRow;

enum composeMode : int {
  modeThread = 0,  // a new thread (a listing when the destination is a marketplace); overlay
  modeReply = 1,   // docked
  modeEdit = 2,    // docked
  modeDMReply = 3, // docked
  modeDM = 4,      // overlay
  modeAppeal = 5,  // docked or overlay
};

// The form's fields; other forms number their mouse rows with these too.
enum fieldID : int {
  fieldTitle = 0,  // in modeDM the recipient
  fieldTags = 1,
  fieldBody = 2,
  fieldPost = 3,
  fieldNuvrel = 4,
  fieldPlace = 5,
  fieldPrice = 6,
  fieldCond = 7,
  fieldPhotos = 8,
  fieldSubnuvrel = 9,
  fieldAgents = 10,
};

// Starting to write.
// A new thread in the subnuvrel or district in context, else after picking a district.
term::Cmd startThread(Model& m);
// A new direct message over the screen, to the recipient given (the body then has the focus) or
// to one the member types.
void openDMComposer(Model& m, const std::string& recipient = {});
// An appeal over the screen, not docked.
void openAppealComposer(Model& m, int64_t actionID, const std::string& what, const std::string& rule);
// The docked forms; parent none replies to the thread.
std::shared_ptr<composer> newReplyComposer(Model& m, int64_t threadID, const postRow* parent);
std::shared_ptr<composer> newEditComposer(Model& m, int64_t threadID, const postRow& post);
std::shared_ptr<composer> newDMReplyComposer(Model& m, int64_t convID, const std::string& handle);
std::shared_ptr<composer> newAppealComposer(Model& m, int64_t actionID, const std::string& what,
                                            const std::string& rule);

// After a write: the reload of the top screen when it is a thread list, else none.
term::Cmd refreshLists(Model& m);
// A thread the member just posted, from whichever form: the reader shows it as the answer gave it,
// read to its last post, and the list that has the keys selects it. The notice is the caller's.
term::Cmd threadPosted(Model& m, const client::Thread& t);

// The composer docked under the reader's thread: the reader marks it docked, lays it out and draws
// it; keys, hints and clicks reach it as the overlay it is.
std::shared_ptr<overlay> composerOverlay(std::shared_ptr<composer> c);
overlay& composerOverlay(composer& c);
// The overlay as the composer it may be; nullptr for another.
composer* asComposer(overlay* o);
void markDocked(composer& c);
// The strip's rows for a pane of w by h, or (h, false) when the form must take the whole pane.
std::pair<int, bool> dockHeight(const composer& c, int width, int height);
// Docked but drawn over the whole pane.
bool dockFull(const composer& c);
void setDockFull(composer& c, bool full);
lines dockView(const composer& c, const drawCtx& dc, int width, int height);
// The open composer's fields and limits, the overlay or the one docked under the reader, follow
// what the model now offers: after every message, before the frame draws them.
void syncComposer(Model& m);

// What the parts of the form other features add (the place field, the agents box, the marketplace
// acknowledgement) read and set of it.
composeMode modeOf(const composer& c);
// A new thread's destination list still lives.
bool fromList(const composer& c);
const std::string& composerDistrict(const composer& c);
fieldID focusedField(const composer& c);
bool formHas(const composer& c, fieldID f);
void moveField(composer& c, int step);
// The new thread's place: its path and its crumbs (filled when first shown).
const std::string& composerPlace(const composer& c);
const std::vector<placeCrumb>& composerPlaceTrail(const composer& c);
void setComposerPlace(composer& c, std::string path, std::vector<placeCrumb> trail);
bool agentsMayAnswer(const composer& c);
// The thread being written is a listing: the chosen nuvrel is a marketplace, else the chosen
// subnuvrel is, as far as the model knows without loading anything.
bool listingNuvrel(const composer& c, const Model& m);
// A reply in a marketplace thread, or a new message about one.
bool writesInMarket(const composer& c);
// The form's error line.
void setComposerError(composer& c, std::string text);
// The marketplace acknowledgement version the last send carried; empty for none.
const std::string& composerAckVersion(const composer& c);
// The member agreed to the acknowledgement of that version: the form is sent with it.
term::Cmd sendAgreed(Model& m, composer& c, std::string version);
// A new message over the screen to a post's author about the thread; in a marketplace thread the
// context line names the listing.
void openMessageAbout(Model& m, const std::string& recipient, int64_t thread, bool market, std::string context);
// The field row of a picker: marker, label, `blanks` blanks, value; the change hint while focused and closed.
// The nuvrel and subnuvrel pickers put two blanks after the label, the Place field one.
styledLine fieldRow(const Model& m, int width, bool focused, bool open, const std::string& label,
                    const std::string& value, const term::Style& valueStyle, int blanks);

// What a field's text reads as, or the first problem worded for the member (err not empty).
template <class T>
struct fieldRead {
  T value{};
  std::string err{};
};
// A listing price as typed: "125.50 USD", "$125", "free"; none for an empty text.
fieldRead<std::optional<client::Price>> parsePriceText(std::string_view text);

// For every form with editors.
// "%d left": the bytes still free under the editor's limit.
std::string leftNote(const editor& e);
// The same under the byte limit max, which a drawing takes from the model's limits rather than from
// the editor, whose limit the next edit sets.
std::string leftNote(const editor& e, int64_t max);
// A field's note after the more mark of its editor drawn w cells wide in h rows, when the editor
// holds more lines than those rows show.
std::string withMore(const editor& e, int w, int h, const std::string& note);

}  // namespace nuvrel::tui
