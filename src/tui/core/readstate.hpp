// Read marks: what the member has read, sent to the service after a short debounce, never the same
// or a lower mark twice, and held so that rows arriving later do not show a cleared badge again.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <unordered_map>

#include "base/errors.hpp"
#include "term/cmd.hpp"
#include "tui/core/deps.hpp"

namespace nuvrel::tui {

class Model;
struct threadRow;

struct readKey {
  std::string kind{};  // "thread" or "dm"
  int64_t id = 0;
  friend bool operator==(const readKey&, const readKey&) = default;
};
struct readKeyHash {
  size_t operator()(const readKey& k) const { return std::hash<std::string>{}(k.kind) ^ (std::hash<int64_t>{}(k.id) << 1); }
};

struct readState {
  std::unordered_map<readKey, int64_t, readKeyHash> pending, sent;
  std::unordered_map<readKey, Time, readKeyHash> retry;
  bool armed = false;
  readKey cur{};
  bool curOK = false;
};

struct readFlushMsg {};
struct readDoneMsg {
  readKey key{};
  int64_t id = 0;
  Error err{};
};

// A row of the reader as a read mark sees it: kind 0 is a post or message, others the agents' block.
struct readRow {
  int64_t id = 0;
  int aq = 0;
};
// The reader's window raised to hold the selection (a multiple of maxPosts), and the highest
// post id inside it; 0 when there is none.
int64_t lastReadIn(std::span<const readRow> rows, int sel, int& shown, int maxPosts);

// Notes what the member has read since the last update.
term::Cmd readWatch(Model& m);
term::Cmd markRead(Model& m, const std::string& kind, int64_t id, int64_t last);
term::Cmd onReadFlush(Model& m, const readFlushMsg& msg);
term::Cmd flushRead(Model& m);
term::Cmd onReadDone(Model& m, const readDoneMsg& msg);
// Sends what is pending one after another, all within `limit`, on a context of its own.
void flushReadWait(Model& m, std::chrono::steady_clock::duration limit);
// Clears the unread count of a row the interface holds a mark for.
void maskRead(const Model& m, threadRow& row);
// The mark held for the key: the larger of pending and sent.
int64_t heldMark(const Model& m, const readKey& k);

// Clears the unread counts a feature keeps for marks of one kind beyond the thread rows on view (the
// held Mail list's for "dm"); called as each mark is recorded.
using readClearer = void (*)(Model& m, int64_t id, int64_t last);
// At start-up, once per kind.
void registerReadClearer(std::string kind, readClearer fn);

}  // namespace nuvrel::tui
