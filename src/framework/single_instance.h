// One running instance per user: a later launch hands its arguments and
// working directory to the running one over a Unix socket in the user's
// runtime folder and ends. An flock on a lock file decides who is first, so
// a socket left behind by a crashed instance never blocks start-up.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "framework/result.h"

namespace qv::fw {

struct InstanceMessage {
  std::vector<std::string> args;
  std::string cwd;
};

// What a later launch sends: {"args": [string...], "cwd": string}. Anything
// else (or JSON nested deeper than the shell reads) is no message.
std::optional<InstanceMessage> decode_instance_message(std::string_view data);

class SingleInstanceGuard {
 public:
  enum class Role { Primary, Secondary };
  using Callback = std::function<void(InstanceMessage)>;

  SingleInstanceGuard(std::filesystem::path dir, std::string name);
  ~SingleInstanceGuard();
  SingleInstanceGuard(const SingleInstanceGuard&) = delete;
  SingleInstanceGuard& operator=(const SingleInstanceGuard&) = delete;

  // Primary: listens and calls `on_message` (from its listener thread) for
  // every later launch. Secondary: `message` has been delivered to the
  // primary; the caller should end the process.
  Result<Role> acquire(const InstanceMessage& message, Callback on_message);
  // Stops listening and gives up the lock (exit, relaunch).
  void release();

  std::filesystem::path socket_path() const { return dir_ / (name_ + ".sock"); }
  std::filesystem::path lock_path() const { return dir_ / (name_ + ".lock"); }

 private:
  Status listen_as_primary();
  Status send_to_primary(const InstanceMessage& message);
  void serve();

  std::filesystem::path dir_;
  std::string name_;
  int lock_fd_ = -1;
  int listen_fd_ = -1;
  std::atomic<bool> stopping_{false};
  Callback on_message_;
  std::thread listener_;
};

}  // namespace qv::fw
