// Page calls whose answer may come from a worker thread: the call waits for
// it (bounded, so a lost answer fails the test instead of hanging it).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>

#include "shell_fixture.h"

namespace qv::test {

struct Answer {
  bool ok = false;
  fw::Json value;     // the resolved value, or the error text as a JSON string
  std::string error;  // the error text when !ok
};

inline Answer call_and_wait(ShellApp& shell, const std::string& command, fw::Json args = fw::Json::object()) {
  auto promise = std::make_shared<std::promise<std::pair<bool, std::string>>>();
  auto future = promise->get_future();
  auto responder = std::make_shared<fw::Responder>([promise](bool ok, std::string json) {
    promise->set_value({ok, std::move(json)});
  });
  shell.app->handle_ipc({"main", "quorvel://localhost", true, command, std::move(args), false}, responder);
  responder.reset();
  if (future.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
    ADD_FAILURE() << command << " never answered";
    return {};
  }
  auto [ok, json] = future.get();
  Answer answer{ok, fw::Json::parse(json, nullptr, false), {}};
  if (!ok && answer.value.is_string()) answer.error = answer.value.get<std::string>();
  return answer;
}

}  // namespace qv::test
