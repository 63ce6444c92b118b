#include "framework/ipc.h"

namespace qv::fw {

Responder::~Responder() {
  if (claim()) sink_(false, Json("the call was dropped without an answer").dump());
}

void Responder::resolve(const Json& value) {
  if (claim()) sink_(true, value.dump());
}

void Responder::reject(const std::string& message) {
  if (claim()) sink_(false, Json(message).dump());
}

}  // namespace qv::fw
