// The client records the cache's public headers name, declared without their definitions so that
// those headers stay light.
#pragma once

namespace nuvrel::client {
struct ActivityPage;
struct Agent;
struct BoardInfo;
struct ConversationPage;
struct DiscoverOpts;
struct District;
struct Followed;
struct ListOpts;
struct Message;
struct MessagePage;
struct ModLogPage;
struct Mute;
struct Notice;
struct Profile;
struct RadioStation;
struct RepliesPage;
struct RuleSet;
struct Subscriptions;
struct Thread;
struct ThreadPage;
struct Zone;
namespace json {
class Writer;
}
}  // namespace nuvrel::client
