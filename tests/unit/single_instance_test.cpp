/*
 * Starts probe processes that share one temporary folder and checks which becomes the first
 * instance and what it receives from later launches. A probe prints its role first, "primary" or
 * "secondary"; a primary then prints a line for a launch handed over to it. The tests read the
 * role before starting the next probe, which fixes the order of the launches. The last test holds
 * the guard in the test process itself.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "shell_fixture.h"

namespace qv {
namespace {

const std::string kProbe = std::string(QV_TEST_BINARY_DIR) + "/tests/qv_instance_probe";

// A probe process with its standard output on a pipe.
struct Probe {
  pid_t pid = -1;
  int out = -1;

  Probe(const std::string& dir, const std::vector<std::string>& args, const std::string& cwd = "/") {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    pid = fork();
    if (pid == 0) {
      dup2(fds[1], 1);
      close(fds[0]);
      // A failed chdir ends the child with 3 and a failed execv with 127, through _exit, which
      // skips the exit handlers and stdio buffers copied from the test process.
      if (chdir(cwd.c_str()) != 0) _exit(3);
      std::vector<char*> argv{const_cast<char*>(kProbe.c_str()), const_cast<char*>(dir.c_str()),
                              const_cast<char*>("app.test")};
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(kProbe.c_str(), argv.data());
      _exit(127);
    }
    // With the parent's write end closed, read() reports the end of output once the probe is gone.
    close(fds[1]);
    out = fds[0];
  }
  ~Probe() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    close(out);
  }

  // One line of output, or "" after 10 s.
  std::string line() {
    std::string s;
    char c;
    while (true) {
      pollfd p{out, POLLIN, 0};
      // The 10 s start anew for each byte; a timeout, end of output or read error returns what has
      // arrived so far, possibly half a line.
      if (poll(&p, 1, 10000) <= 0 || read(out, &c, 1) != 1) return s;
      if (c == '\n') return s;
      s += c;
    }
  }
  int wait_exit() {
    int status = 0;
    waitpid(pid, &status, 0);
    // The process is reaped and its number may be reused, so -1 keeps the destructor from
    // signalling it.
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

class SingleInstance : public testing::Test {
 protected:
  void SetUp() override { dir = test::make_temp_dir("qv-instance"); }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

TEST_F(SingleInstance, ALaterLaunchHandsOverItsArgumentsAndEndsWithZero) {
  Probe first(dir, {});
  ASSERT_EQ(first.line(), "primary");
  Probe second(dir, {"--autostart", "two words"}, "/tmp");
  EXPECT_EQ(second.line(), "secondary");
  EXPECT_EQ(second.wait_exit(), 0);
  // A space follows each argument, then come "|" and the launch's working folder; without
  // arguments, from "/", that leaves "|/".
  EXPECT_EQ(first.line(), "--autostart two words |/tmp");
  Probe third(dir, {});
  EXPECT_EQ(third.line(), "secondary");
  EXPECT_EQ(first.line(), "|/");
}

TEST_F(SingleInstance, ACrashedInstanceNeverBlocksStartUp) {
  {
    Probe crashed(dir, {});
    ASSERT_EQ(crashed.line(), "primary");
    kill(crashed.pid, SIGKILL);  // its socket file stays behind
    crashed.wait_exit();
  }
  ASSERT_TRUE(std::filesystem::exists(dir / "app.test.sock"));
  Probe next(dir, {});
  EXPECT_EQ(next.line(), "primary");
  Probe later(dir, {"x"});
  EXPECT_EQ(later.line(), "secondary");
  EXPECT_EQ(next.line(), "x |/");
}

TEST_F(SingleInstance, AStaleSocketFileWithoutOwnerIsReplaced) {
  // A plain socket file bound and closed by nobody running.
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::string path = (dir / "app.test.sock").string();
  std::strcpy(addr.sun_path, path.c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // close() does not unlink a bound path, so the file remains with no socket behind it.
  close(fd);
  Probe first(dir, {});
  EXPECT_EQ(first.line(), "primary");
}

TEST_F(SingleInstance, ReleaseLetsTheNextLaunchBecomeFirst) {
  fw::SingleInstanceGuard guard(dir, "app.test");
  auto role = guard.acquire({}, [](fw::InstanceMessage) {});
  ASSERT_TRUE(role.ok());
  EXPECT_EQ(*role, fw::SingleInstanceGuard::Role::Primary);
  // The test process lives on, so the next probe becomes first because the role was given up, not
  // because its holder ended.
  guard.release();
  EXPECT_FALSE(std::filesystem::exists(dir / "app.test.sock"));
  Probe next(dir, {});
  EXPECT_EQ(next.line(), "primary");
}

}  // namespace
}  // namespace qv
