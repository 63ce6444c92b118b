/*
 * Checks leaving and relaunching the application from a page call, and the detached start of a new
 * process. Exit is followed from the call through to the value that the fake backend's loop
 * returns. Restart runs in RelaunchApp, where a recording callback takes the place of the real
 * start and tests from inside whether the single-instance role is free at that moment. The last
 * test starts a real shell with fw::spawn_detached and reads what it wrote to a temporary folder.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "context/app_context.h"
#include "framework/fake/fake.backend.h"
#include "framework/linux/relaunch.h"
#include "framework/process.h"
#include "shell_fixture.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using fw::Json;
using test::ShellApp;

TEST(ProcessPlugin, ExitEndsTheLoopWithThePagesCode) {
  struct Case {
    Json args;
    int code;
  };
  // A missing code counts as 0, and a negative one reaches run() unchanged.
  const Case cases[] = {{{{"code", 7}}, 7}, {Json::object(), 0}, {{{"code", -1}}, -1}};
  for (const auto& c : cases) {
    ShellApp shell;
    EXPECT_EQ(shell.call("plugin:process|exit", c.args), std::make_pair(true, std::string("null"))) << c.args;
    EXPECT_EQ(shell.backend->run(), c.code) << c.args;
  }
  ShellApp shell;
  EXPECT_FALSE(shell.call("plugin:process|exit", {{"code", "3"}}).first);
  EXPECT_FALSE(shell.call("plugin:process|exit", {{"code", 2.5}}).first);
}

// An application with the single-instance guard and a process plugin whose
// new process is only recorded.
struct RelaunchApp {
  fs::path home = test::make_temp_dir("qv-relaunch");
  std::shared_ptr<fw::fake::Journal> journal = std::make_shared<fw::fake::Journal>();
  fw::fake::FakeBackend* backend = nullptr;
  std::unique_ptr<fw::App> app;
  fs::path program;
  std::vector<std::string> argv;
  bool guard_was_free = false;
  bool fail = false;

  // This launch's arguments, the program path first.
  const std::vector<std::string> launch_args{"/opt/quorvel/quorvel-desktop", "--autostart", "--log=x"};

  RelaunchApp() {
    setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
    auto fake = std::make_unique<fw::fake::FakeBackend>(journal);
    // Taken before the move below, as the builder owns the fake from then on.
    backend = fake.get();
    fw::AppBuilder builder(std::move(fake));
    // The callback reads app, which is null until the constructor's last step, so it may run only
    // once a restart is called for.
    builder.plugin(fw::make_process_plugin(
        [this](const fs::path& p, const std::vector<std::string>& a) -> fw::Status {
          program = p;
          argv = a;
          // The new process would start now: it must become the running instance.
          fw::SingleInstanceGuard probe(fw::user_runtime_dir(), app->context().config.identifier);
          auto role = probe.acquire({{"probe"}, "/"}, [](fw::InstanceMessage) {});
          guard_was_free = role.ok() && *role == fw::SingleInstanceGuard::Role::Primary;
          // The probe must not keep the role, because after a failed start the application has to
          // take it back.
          probe.release();
          if (fail) return fw::fail("no such program");
          return {};
        },
        {"--autostart"}));
    builder.single_instance([](fw::App&, std::vector<std::string>, std::string) {});
    builder.args(launch_args);
    auto built = builder.build(context::build_app_context(test::empty_assets()));
    if (!built) ADD_FAILURE() << built.error();
    app = std::move(*built);
  }
  ~RelaunchApp() {
    app.reset();
    std::error_code ec;
    fs::remove_all(home, ec);
  }
  // Suits only commands that answer before handle_ipc returns: the responder writes into a local
  // of this method.
  std::pair<bool, std::string> call(const std::string& command) {
    std::pair<bool, std::string> answer{false, "<no answer>"};
    auto responder = std::make_shared<fw::Responder>([&](bool ok, std::string json) { answer = {ok, json}; });
    app->handle_ipc({"main", "quorvel://localhost", true, command, Json::object(), false}, responder);
    return answer;
  }
};

TEST(ProcessPlugin, RestartFreesTheGuardStartsThisProgramAgainAndExits) {
  RelaunchApp r;
  EXPECT_EQ(r.call("plugin:process|restart"), std::make_pair(true, std::string("null")));
  EXPECT_TRUE(r.guard_was_free);
  // The path comes from the running executable, here the test binary, while argv keeps the
  // launch's own first entry.
  EXPECT_EQ(r.program, fw::current_executable().value());
  EXPECT_EQ(r.argv, (std::vector<std::string>{"/opt/quorvel/quorvel-desktop", "--log=x"}))
      << "the same arguments, the program path first, but not the start at login";
  EXPECT_EQ(r.backend->run(), 0);
}

TEST(ProcessPlugin, AFailedRestartAnswersTheErrorAndKeepsRunningAsTheOneInstance) {
  RelaunchApp r;
  r.fail = true;
  auto answer = r.call("plugin:process|restart");
  EXPECT_EQ(answer, std::make_pair(false, Json("process: restart failed: no such program").dump()));
  // A later launch still finds this process running and hands over.
  fw::SingleInstanceGuard later(fw::user_runtime_dir(), r.app->context().config.identifier);
  auto role = later.acquire({{"later"}, "/"}, [](fw::InstanceMessage) {});
  EXPECT_TRUE(role.ok() && *role == fw::SingleInstanceGuard::Role::Secondary) << (role.ok() ? "" : role.error());
  // A successful restart makes run() return 0, so 42 shows that only this quit ended the loop.
  r.backend->post([&] { r.backend->quit(42); });
  EXPECT_EQ(r.backend->run(), 42) << "no exit was asked for";
}

TEST(ProcessPlugin, TheNewProcessRunsInASessionOfItsOwnWithoutOurDescriptors) {
  const fs::path dir = test::make_temp_dir("qv-spawn");
  int leaked = ::open("/dev/null", O_RDONLY);  // not close-on-exec
  ASSERT_GE(leaked, 3);
  // Field 6 of /proc/$$/stat is the session id, and $$ is the shell's own pid. The fd file is
  // written only if the descriptor is still open there, so its absence is the good result.
  const std::string script = "cut -d' ' -f6 /proc/$$/stat > '" + (dir / "sid").string() + "'; if [ -e /proc/$$/fd/" +
                             std::to_string(leaked) + " ]; then echo leaked > '" + (dir / "fd").string() + "'; fi";
  auto pid = fw::spawn_detached("/bin/sh", {"sh", "-c", script});
  ::close(leaked);
  ASSERT_TRUE(pid.ok()) << pid.error();
  int status = 0;
  // Waiting first makes sure the script has finished before its files are read.
  ASSERT_EQ(::waitpid(*pid, &status, 0), *pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::ifstream sid(dir / "sid");
  std::string text((std::istreambuf_iterator<char>(sid)), std::istreambuf_iterator<char>());
  // A session leader's session id equals its pid: for pid 4711 the file holds 4711 and the line
  // break from cut.
  EXPECT_EQ(text, std::to_string(*pid) + "\n") << "the child leads its own session";
  EXPECT_FALSE(fs::exists(dir / "fd")) << "descriptors of this process stay here";
  EXPECT_FALSE(fw::spawn_detached(dir / "missing", {"missing"}).ok());
  fs::remove_all(dir);
}

}  // namespace
}  // namespace qv
