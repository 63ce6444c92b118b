// Stands in for a launch of the program in the single-instance tests:
//   instance_probe DIR NAME [ARGS...]
// Prints "primary" and then one line per later launch ("args|cwd"), or
// prints "secondary" and exits 0 once the running instance has the message.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "framework/single_instance.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  qv::fw::SingleInstanceGuard guard(argv[1], argv[2]);
  qv::fw::InstanceMessage message;
  for (int i = 3; i < argc; ++i) message.args.push_back(argv[i]);
  message.cwd = std::filesystem::current_path().string();
  auto role = guard.acquire(message, [](qv::fw::InstanceMessage m) {
    std::string line;
    for (const auto& a : m.args) line += a + " ";
    std::printf("%s|%s\n", line.c_str(), m.cwd.c_str());
    std::fflush(stdout);
  });
  if (!role) {
    std::printf("error %s\n", role.error().c_str());
    return 1;
  }
  if (*role == qv::fw::SingleInstanceGuard::Role::Secondary) {
    std::printf("secondary\n");
    return 0;
  }
  std::printf("primary\n");
  std::fflush(stdout);
  pause();  // until killed
  return 0;
}
