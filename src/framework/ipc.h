// A call from the page and the one answer it gets.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "framework/json.h"

namespace qv::fw {

struct IpcRequest {
  std::string window;  // label of the calling window
  std::string origin;  // scheme://host of the calling frame
  bool main_frame = false;
  std::string command;
  Json args;  // normally an object
  bool bytes_payload = false;
};

// Answers exactly once. resolve/reject may be called from any thread; the
// first answer wins and later ones are ignored. A responder dropped without
// an answer rejects, so no page promise is left hanging.
class Responder {
 public:
  // Called once with (ok, JSON text of the value or of the error string).
  using Sink = std::function<void(bool ok, std::string json)>;

  explicit Responder(Sink sink) : sink_(std::move(sink)) {}
  Responder(const Responder&) = delete;
  Responder& operator=(const Responder&) = delete;
  ~Responder();

  void resolve(const Json& value);
  void reject(const std::string& message);
  bool answered() const { return answered_.load(); }

 private:
  bool claim() { return !answered_.exchange(true); }

  std::atomic<bool> answered_{false};
  Sink sink_;
};

using ResponderPtr = std::shared_ptr<Responder>;

}  // namespace qv::fw
