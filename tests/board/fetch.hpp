// A small libcurl client for the board's own tests: one request, no redirects, the path as given.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include <curl/curl.h>

#include "board/wire.hpp"

namespace nuvrel::testboard {

struct FetchOptions {
  std::string method = "GET";
  std::string body{};
  std::vector<std::string> headers{};  // "Name: value"
  std::string bearer{};                // a token for "Authorization: Bearer"
  std::string caPem{};                 // the authority to trust over https
  std::chrono::milliseconds timeout{10000};
  std::chrono::milliseconds expect100{0};  // how long curl waits for "100 Continue"; 0: its default
};

struct Fetched {
  CURLcode code = CURLE_OK;
  long status = 0;
  std::string body{};
  std::vector<Header> headers{};
  std::string error{};

  std::string HeaderValue(std::string_view name) const;
};

Fetched Fetch(const std::string& url, const FetchOptions& opts = {});

}  // namespace nuvrel::testboard
