/*
 * Builds the errors the fake client hands back and keeps its call log. Refusals are APIErrors held
 * by shared pointer, while Unreachable wraps its cause in a NetError. One mutex covers both
 * reading and writing the log, so calls() gives a snapshot that later notes do not change.
 */
#include "tui_kit/fake_api.hpp"

#include <memory>

namespace nuvrel::client::testkit {

Error NotServed(std::string_view op) {
  auto e = std::make_shared<APIError>();
  e->Status = 501;
  e->Code = "not_served";
  e->Message = "not served: " + std::string(op);
  return Error(e);
}

Error Unreachable(std::string_view op) {
  return errors::Make<NetError>(std::string(op), errors::New("connection refused"), false);
}

Error AckRequired(std::string kind, std::string text, std::string version) {
  auto e = std::make_shared<APIError>();
  e->Status = 400;
  e->Code = "marketplace_ack_required";
  e->AckKind = std::move(kind);
  e->AckText = std::move(text);
  e->AckVersion = std::move(version);
  return Error(std::move(e));
}

Error Refusal(int status, std::string code, std::string message) {
  auto e = std::make_shared<APIError>();
  e->Status = status;
  e->Code = std::move(code);
  e->Message = std::move(message);
  return Error(std::move(e));
}

std::vector<std::string> FakeAPI::calls() const {
  std::lock_guard lock(mu_);
  return calls_;
}

void FakeAPI::note(std::string_view op) const {
  std::lock_guard lock(mu_);
  // The view is copied into a string of the log's own, so op need not outlive the call.
  calls_.emplace_back(op);
}

}  // namespace nuvrel::client::testkit
