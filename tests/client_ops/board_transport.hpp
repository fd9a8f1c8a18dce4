// The client's transport for these tests: each request goes to the test board through the board's
// own small curl client, headers and body exactly as the pipeline built them.
#pragma once

#include "board/fetch.hpp"
#include "netdial/transport.hpp"

namespace nuvrel::client {

class BoardTransport final : public netdial::Transport {
 public:
  Result<netdial::HTTPResponse> Do(const Context&, const netdial::HTTPRequest& req) override {
    testboard::FetchOptions o;
    o.method = req.method;
    o.body = req.body;
    bool typed = false;
    for (const auto& h : req.headers) {
      o.headers.push_back(h.name + ": " + h.value);
      typed = typed || testboard::EqualFold(h.name, "Content-Type");
    }
    // curl would type a bodiless POST as a form; the pipeline sends no type there.
    if (!typed) o.headers.push_back("Content-Type:");
    const testboard::Fetched f = testboard::Fetch(req.url, o);
    if (f.code != CURLE_OK) return errors::Fail(f.error);
    netdial::HTTPResponse r;
    r.status = static_cast<int>(f.status);
    r.body = f.body;
    for (const auto& [name, value] : f.headers) r.headers.push_back({name, value});
    return r;
  }
};

}  // namespace nuvrel::client
