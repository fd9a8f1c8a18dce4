// The service client as the layer sees it: the base group and every optional one, each a call of
// the client's operation of that name.
#pragma once

#include <memory>

#include "cache/layer.hpp"

namespace nuvrel::client {
class Client;
}

namespace nuvrel::cache {

// The layer's API over the client, offering MessagesAPI, AgentsAPI, ModerationAPI, SocialAPI, DistrictAPI, RepliesAPI
// and StationsAPI too. Nothing for no client.
std::shared_ptr<API> ClientAPI(std::shared_ptr<client::Client> c);

}  // namespace nuvrel::cache
