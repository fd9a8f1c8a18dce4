// The board's answers the store keeps, each under its item name.
#include <string>

#include "cache/folder.hpp"
#include "cache/store.hpp"
#include "cache/typed.hpp"
#include "client/records_board.hpp"
#include "client/records_threads.hpp"

namespace nuvrel::cache {

namespace {

// "<prefix>-<hashKey(key)>.json"
std::string keyed(std::string_view prefix, std::string_view key) {
  return std::string(prefix) + "-" + hashKey(key) + ".json";
}

// Two key parts joined by a NUL byte, so that no split of the same characters names the same item.
std::string keyed(std::string_view prefix, std::string_view a, std::string_view b) {
  std::string key(a);
  key += '\0';
  key += b;
  return keyed(prefix, key);
}

}  // namespace

std::optional<Entry<client::BoardInfo>> Cache::Board() { return get<client::BoardInfo>(*this, "board.json"); }
Status Cache::PutBoard(const client::BoardInfo& board) { return put(*this, "board.json", board); }

std::optional<Entry<client::ThreadPage>> Cache::Feed(std::string_view sort) {
  return get<client::ThreadPage>(*this, keyed("feed", sort));
}
Status Cache::PutFeed(std::string_view sort, const client::ThreadPage& page) {
  return put(*this, keyed("feed", sort), page);
}

std::optional<Entry<client::ThreadPage>> Cache::DistrictThreads(std::string_view district, std::string_view sort) {
  return get<client::ThreadPage>(*this, keyed("district", district, sort));
}
Status Cache::PutDistrictThreads(std::string_view district, std::string_view sort, const client::ThreadPage& page) {
  return put(*this, keyed("district", district, sort), page);
}

std::optional<Entry<client::ThreadPage>> Cache::Discover(std::string_view sort) {
  return get<client::ThreadPage>(*this, keyed("discover", sort));
}
Status Cache::PutDiscover(std::string_view sort, const client::ThreadPage& page) {
  return put(*this, keyed("discover", sort), page);
}

std::optional<Entry<client::ThreadPage>> Cache::ZoneThreads(std::string_view zone, std::string_view sort) {
  return get<client::ThreadPage>(*this, keyed("zonethreads", zone, sort));
}
Status Cache::PutZoneThreads(std::string_view zone, std::string_view sort, const client::ThreadPage& page) {
  return put(*this, keyed("zonethreads", zone, sort), page);
}

std::optional<Entry<client::Thread>> Cache::Thread(int64_t id) {
  Entry<client::Thread> e;
  auto at = readIndexed(Indexed::Threads, std::to_string(id), decodeInto(&e.Value), [&] { return e.Value.ID == id; });
  if (!at) return std::nullopt;
  e.SavedAt = *at;
  e.FromCache = true;
  return e;
}

Status Cache::PutThread(const client::Thread& thread) {
  return putIndexed(Indexed::Threads, std::to_string(thread.ID), client::json::Encode(thread));
}

}  // namespace nuvrel::cache
