// Launch at login: an XDG autostart entry that starts this executable with
// the launch arguments the shell registered.
#include <system_error>

#include "framework/linux/desktop_entry.h"
#include "framework/linux/relaunch.h"
#include "framework/linux/store_file.h"
#include "framework/plugins.h"

namespace qv::fw {
namespace {

class AutostartPlugin final : public Plugin {
 public:
  explicit AutostartPlugin(std::vector<std::string> launch_args) : launch_args_(std::move(launch_args)) {}
  std::string_view name() const override { return "autostart"; }

  bool handle(App& app, const std::string& command, Invocation& call) override {
    const std::filesystem::path entry = autostart_entry_path(app.context().config.identifier);
    if (command == "is_enabled")
      call.responder->resolve(autostart_entry_enabled(entry));
    else if (command == "enable")
      enable(app, entry, call.responder);
    else if (command == "disable")
      disable(entry, call.responder);
    else
      return false;
    return true;
  }

 private:
  void enable(App& app, const std::filesystem::path& entry, const ResponderPtr& responder) {
    auto program = current_executable();
    if (!program) return responder->reject("autostart: " + program.error());
    auto text = autostart_entry(app.context().config.product_name, program->string(), launch_args_);
    if (!text) return responder->reject("autostart: " + text.error());
    // On the calling thread, so that enable and disable land in the order
    // the page sent them; the entry is a few hundred bytes.
    std::error_code ec;
    std::filesystem::create_directories(entry.parent_path(), ec);
    if (ec)
      return responder->reject("autostart: creating " + entry.parent_path().string() + " failed: " + ec.message());
    if (auto st = write_file_atomic(entry, *text, 0644); !st) return responder->reject("autostart: " + st.error());
    responder->resolve(nullptr);
  }

  static void disable(const std::filesystem::path& entry, const ResponderPtr& responder) {
    std::error_code ec;
    std::filesystem::remove(entry, ec);  // already absent is fine
    if (ec) return responder->reject("autostart: removing " + entry.string() + " failed: " + ec.message());
    responder->resolve(nullptr);
  }

  std::vector<std::string> launch_args_;
};

}  // namespace

std::unique_ptr<Plugin> make_autostart_plugin(std::vector<std::string> launch_args) {
  return std::make_unique<AutostartPlugin>(std::move(launch_args));
}

}  // namespace qv::fw
