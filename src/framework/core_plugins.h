// The framework's own page calls: windows, events, resources and the
// application's facts. Part of every App; the page reaches them as
// "plugin:window|show", "plugin:event|listen" and so on.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/app.h"

namespace qv::fw {

// Listeners the pages registered; emit() calls each one's channel with
// {event, id, payload}.
class EventPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "event"; }
  bool handle(App& app, const std::string& command, Invocation& call) override;
  void emit(App& app, const std::string& event, const Json& payload, const std::string* target_window = nullptr);

 private:
  struct Listener {
    std::uint32_t id;
    std::string window;
    std::uint64_t channel;
  };
  std::mutex mutex_;
  std::map<std::string, std::vector<Listener>> listeners_;
  std::uint32_t next_id_ = 1;
};

// Every core plugin, `events` among them.
std::vector<std::unique_ptr<Plugin>> make_core_plugins(std::unique_ptr<EventPlugin> events);

}  // namespace qv::fw
