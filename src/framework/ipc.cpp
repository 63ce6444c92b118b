#include "framework/ipc.h"

namespace qv::fw {

namespace {

// The top level of a document that is refused for its depth: members whose
// values are arrays or objects are left out unbuilt.
Json top_level_of(std::string_view text) {
  return Json::parse(
      text.begin(), text.end(),
      [](int depth, Json::parse_event_t event, Json&) {
        return depth == 0 || (event != Json::parse_event_t::object_start && event != Json::parse_event_t::array_start);
      },
      false);
}

}  // namespace

IpcMessage parse_ipc_message(std::string_view text) {
  static constexpr std::string_view kExpected = "malformed IPC message: expected {\"cmd\": string, \"args\": value}";
  IpcMessage out;
  auto parsed = parse_json(text);
  if (!parsed && parsed.error() == kNotJson) {
    out.error = kExpected;
    return out;
  }
  Json message = parsed ? std::move(*parsed) : top_level_of(text);
  if (message.is_object())
    if (auto id = message.find("id"); id != message.end()) out.id = *id;
  if (!parsed) {
    out.error = "malformed IPC message: " + parsed.error();
    return out;
  }
  auto command = message.is_object() ? message.find("cmd") : message.end();
  if (!message.is_object() || command == message.end() || !command->is_string()) {
    out.error = kExpected;
    return out;
  }
  out.command = command->get<std::string>();
  auto args = message.find("args");
  out.args = args == message.end() ? Json::object() : std::move(*args);
  return out;
}

bool answer_exception(Responder& responder, const std::function<void()>& body) {
  try {
    body();
    return true;
  } catch (const std::exception& e) {
    responder.reject(std::string("the command failed: ") + e.what());
  } catch (...) {
    responder.reject("the command failed");
  }
  return false;
}

Responder::~Responder() {
  if (claim()) sink_(false, Json("the call was dropped without an answer").dump());
}

void Responder::resolve(const Json& value) {
  if (!claim()) return;
  // Writing refuses text that is not UTF-8; the call still gets its answer.
  std::string text;
  try {
    text = value.dump();
  } catch (const Json::exception& e) {
    sink_(false, Json(std::string("the answer could not be written as JSON: ") + e.what()).dump());
    return;
  }
  sink_(true, std::move(text));
}

void Responder::reject(const std::string& message) {
  // An error text may quote bytes that are not UTF-8; they are replaced
  // rather than lose the answer.
  if (claim()) sink_(false, Json(message).dump(-1, ' ', false, Json::error_handler_t::replace));
}

}  // namespace qv::fw
