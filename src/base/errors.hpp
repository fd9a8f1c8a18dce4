// Failures as values. An Error is a cheap, copyable handle to an immutable error node with a text and
// an optional cause. Each failure kind is its own type derived from errors::Node; callers find a kind
// anywhere in the cause chain with errors::as<Kind>(err), and fixed errors by identity with errors::is.
#pragma once

#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <fmt/format.h>

namespace nuvrel::errors {

class Error;

// One error in a chain. Kinds derive from it and override text(); a kind that wraps another error
// passes it to the constructor so the chain stays walkable.
class Node {
 public:
  virtual ~Node() = default;
  virtual std::string text() const = 0;
  const std::shared_ptr<const Node>& cause() const { return cause_; }

 protected:
  Node() = default;
  explicit Node(std::shared_ptr<const Node> cause) : cause_(std::move(cause)) {}

 private:
  std::shared_ptr<const Node> cause_;
  friend class Error;
};

class Error {
 public:
  Error() = default;  // the "no error" value
  explicit Error(std::shared_ptr<const Node> node) : node_(std::move(node)) {}

  explicit operator bool() const { return node_ != nullptr; }
  std::string text() const { return node_ ? node_->text() : std::string(); }
  // The error this one wraps, or an empty Error.
  Error cause() const { return node_ ? Error(node_->cause()) : Error(); }
  const Node* node() const { return node_.get(); }
  const std::shared_ptr<const Node>& shared() const { return node_; }

 private:
  std::shared_ptr<const Node> node_;
};

// A plain error with a fixed text and an optional cause (the "%w" of a formatted message).
class Message final : public Node {
 public:
  explicit Message(std::string text, std::shared_ptr<const Node> cause = nullptr)
      : Node(std::move(cause)), text_(std::move(text)) {}
  std::string text() const override { return text_; }

 private:
  std::string text_;
};

// A new error with the text.
Error New(std::string text);

// A new error whose text is the given text (normally built with the cause's text in it, as
// fmt::format("config: {}", cause)) and whose cause is `cause`.
Error Wrap(const Error& cause, std::string text);

// Builds an error of kind T (derived from Node) with the constructor arguments.
template <class T, class... Args>
Error Make(Args&&... args) {
  static_assert(std::is_base_of_v<Node, T>);
  return Error(std::make_shared<const T>(std::forward<Args>(args)...));
}

// The first error of kind T in the chain of err (err itself included), or nullptr.
template <class T>
const T* as(const Error& err) {
  for (const Node* n = err.node(); n != nullptr; n = n->cause().get()) {
    if (auto* hit = dynamic_cast<const T*>(n)) return hit;
  }
  return nullptr;
}

// Whether target (a fixed error value) is err itself or anywhere in its cause chain.
bool is(const Error& err, const Error& target);

template <class T>
using Result = std::expected<T, Error>;
using Status = std::expected<void, Error>;

inline std::unexpected<Error> Fail(Error err) { return std::unexpected<Error>(std::move(err)); }
inline std::unexpected<Error> Fail(std::string text) { return std::unexpected<Error>(New(std::move(text))); }

}  // namespace nuvrel::errors

namespace nuvrel {
using errors::Error;
using errors::Result;
using errors::Status;
}  // namespace nuvrel

template <>
struct fmt::formatter<nuvrel::errors::Error> : fmt::formatter<std::string_view> {
  auto format(const nuvrel::errors::Error& err, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(err.text(), ctx);
  }
};
