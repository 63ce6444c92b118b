// The page's exit and relaunch.
#include <algorithm>

#include "framework/linux/relaunch.h"
#include "framework/plugins.h"

namespace qv::fw {
namespace {

class ProcessPlugin final : public Plugin {
 public:
  ProcessPlugin(Relauncher relaunch, std::vector<std::string> launch_only_args)
      : relaunch_(std::move(relaunch)), launch_only_args_(std::move(launch_only_args)) {}
  std::string_view name() const override { return "process"; }

  bool handle(App& app, const std::string& command, Invocation& call) override {
    if (command == "exit")
      exit(app, call);
    else if (command == "restart")
      restart(app, call);
    else
      return false;
    return true;
  }

 private:
  // Ends the application with the page's code, or with 0 when `code` is missing or null. A bad
  // code rejects the call and the application keeps running.
  static void exit(App& app, Invocation& call) {
    const Json& args = call.request.args;
    int code = 0;
    if (args.is_object() && args.contains("code") && !args["code"].is_null()) {
      const Json& v = args["code"];
      const bool integral = v.is_number_integer() || v.is_number_unsigned();
      // The unsigned test covers values past the signed range: 18446744073709551615 reads as -1
      // through int64 and would pass the first two comparisons.
      if (!integral || v.get<std::int64_t>() < INT32_MIN || v.get<std::int64_t>() > INT32_MAX ||
          (v.is_number_unsigned() && v.get<std::uint64_t>() > INT32_MAX))
        return call.responder->reject("process: `code` must be a 32-bit integer");
      code = static_cast<int>(v.get<std::int64_t>());
    }
    // Answered before the exit begins, while there is still a page to answer.
    call.responder->resolve(nullptr);
    app.exit(code);
  }

  // Starts a new copy of this executable with the same arguments, then ends this one. The exit
  // comes last, so a failed start leaves the running application in place.
  void restart(App& app, Invocation& call) {
    auto program = current_executable();
    if (!program) return call.responder->reject("process: restart failed: " + program.error());
    std::vector<std::string> argv = app.args();
    // Makes sure there is an argv[0]; the erase below starts at begin() + 1, which needs at least
    // one element.
    if (argv.empty()) argv.push_back(program->string());
    // The user asked for the restart in the window: a start at login, say,
    // does not carry over, so the new process shows its window.
    const auto launch_only = [&](const std::string& arg) { return std::ranges::count(launch_only_args_, arg) > 0; };
    // Drops each exact match but keeps argv[0] whatever it says. With "--hidden" as a launch-only
    // argument, {"app", "--hidden", "x"} becomes {"app", "x"}.
    argv.erase(std::remove_if(argv.begin() + 1, argv.end(), launch_only), argv.end());
    // The new process must find the single-instance guard free, or it would
    // hand its arguments to this one and end.
    app.prepare_restart();
    // If the start fails, cancel_restart takes back prepare_restart, since this process goes on
    // running.
    if (auto st = relaunch_(*program, argv); !st) {
      app.cancel_restart();
      return call.responder->reject("process: restart failed: " + st.error());
    }
    call.responder->resolve(nullptr);
    app.exit(0);
  }

  // The step that starts the new process, passed in by the factory so that it can be replaced.
  Relauncher relaunch_;
  std::vector<std::string> launch_only_args_;
};

}  // namespace

std::unique_ptr<Plugin> make_process_plugin(Relauncher relaunch, std::vector<std::string> launch_only_args) {
  return std::make_unique<ProcessPlugin>(std::move(relaunch), std::move(launch_only_args));
}

// The usual form: starts the program with spawn_detached. The process id is dropped, because
// restart needs to know just whether the start worked.
std::unique_ptr<Plugin> make_process_plugin(std::vector<std::string> launch_only_args) {
  return make_process_plugin(
      [](const std::filesystem::path& program, const std::vector<std::string>& argv) -> Status {
        auto pid = spawn_detached(program, argv);
        if (!pid) return fail(pid.error());
        return {};
      },
      std::move(launch_only_args));
}

}  // namespace qv::fw
