// A call from the page and the one answer it gets.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "framework/json.h"
#include "framework/result.h"

namespace qv::fw {

struct IpcRequest {
  std::string window;  // label of the calling window
  std::string origin;  // scheme://host of the calling frame
  bool main_frame = false;
  std::string command;
  Json args;  // normally an object
  bool bytes_payload = false;
};

// What the page's message text names: {"id": value, "cmd": string, "args":
// value}, args an empty object when absent. Text that is not such an object,
// or nests deeper than the shell reads, is refused with `error` set; the id
// is read from the top level even then, so the refusal reaches its call.
struct IpcMessage {
  Json id;            // null when the text names none
  std::string error;  // empty unless refused
  std::string command;
  Json args;
};
IpcMessage parse_ipc_message(std::string_view text);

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

// Runs `body`; an exception escaping it becomes the call's error answer
// ("the command failed: <what>") instead of ending the process. Returns
// whether the body finished.
bool answer_exception(Responder& responder, const std::function<void()>& body);

}  // namespace qv::fw
