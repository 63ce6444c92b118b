/*
 * Drives the store plugin through the commands a page would send and compares the answers with the
 * files that end up on disk. load() opens a file and gives the resource id that later commands
 * carry; call_ok() sends commands and reports a refusal as a test failure. The StorePlugin tests
 * run with the Secret Service switched off, so the sealing key comes from a file in the store
 * folder. The StoreKeyring tests start this same test binary again inside a private D-Bus session,
 * where the child runs the checks and the parent judges its exit status and output.
 */
#include <gtest/gtest.h>
#include <sodium.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

#include "framework/fake/fake.backend.h"
#include "framework/linux/linux.secret_key.h"
#include "framework/linux/store_file.h"
#include "framework/plugins.h"
#include "plugin_call.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using fw::Json;
using test::call_and_wait;
using test::ShellApp;
using test::slurp;

// Prepares a file as if an earlier run had left it, so it must come before the load that is to see
// it. The direct parent gets mode 0700 whatever the umask is. The stream is a temporary, so the
// bytes are flushed and the file closed when the statement ends.
void put(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  ::chmod(path.parent_path().c_str(), 0700);
  std::ofstream(path, std::ios::binary) << bytes;
}

// Sorted, because directory iteration has no fixed order and the callers compare whole lists.
// Hidden names such as ".store-key" are included.
std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Gives the nine permission bits alone, so a file its owner may read and write yields 0600. If
// stat fails, the test is marked as failed and the zeroed struct gives 0.
unsigned mode_of(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 0777;
}

fs::path store_dir(ShellApp& shell) { return shell.home / "config" / shell.app->context().config.identifier; }

// A refused load is recorded as a failure without ending the test, and 0 is returned in place of
// an id.
std::uint32_t load(ShellApp& shell, const std::string& name,
                   Json options = {{"autoSave", true}, {"defaults", Json::object()}}) {
  auto a = call_and_wait(shell, "plugin:store|load", {{"path", name}, {"options", std::move(options)}});
  EXPECT_TRUE(a.ok) << a.error;
  return a.ok ? a.value.get<std::uint32_t>() : 0;
}

// A refusal is recorded as a failure, yet the answer's value is still returned and the caller
// carries on.
Json call_ok(ShellApp& shell, const std::string& command, Json args) {
  auto a = call_and_wait(shell, "plugin:store|" + command, std::move(args));
  EXPECT_TRUE(a.ok) << command << ": " << a.error;
  return a.value;
}

class StorePlugin : public ::testing::Test {
 protected:
  // Tests never touch the keyring of whoever runs them.
  StorePlugin() { setenv("QUORVEL_SECRET_SERVICE", "off", 1); }
};

TEST_F(StorePlugin, WritesTwoSpaceJsonKeepingKeyOrderAndAnswersEveryCommand) {
  ShellApp shell;
  auto rid = load(shell, "quorvel-desktop.dat");
  call_ok(shell, "set", {{"rid", rid}, {"key", "autostart.enabled"}, {"value", true}});
  // "z" stands before "a" so that a writer which sorts its keys would fail the comparison below.
  call_ok(shell, "set", {{"rid", rid}, {"key", "quorvel.workspace.layout.v2"}, {"value", {{"z", 1}, {"a", {1, 2}}}}});
  call_ok(shell, "set", {{"rid", rid}, {"key", "later"}, {"value", "x"}});
  call_ok(shell, "set", {{"rid", rid}, {"key", "autostart.enabled"}, {"value", false}});  // keeps its place
  // delete answers whether the key existed: true the first time, false when repeated.
  EXPECT_EQ(call_ok(shell, "delete", {{"rid", rid}, {"key", "later"}}), true);
  EXPECT_EQ(call_ok(shell, "delete", {{"rid", rid}, {"key", "later"}}), false);
  call_ok(shell, "save", {{"rid", rid}});

  // The answer of save means the file is complete on disk.
  EXPECT_EQ(slurp(store_dir(shell) / "quorvel-desktop.dat"),
            "{\n"
            "  \"autostart.enabled\": false,\n"
            "  \"quorvel.workspace.layout.v2\": {\n"
            "    \"z\": 1,\n"
            "    \"a\": [\n"
            "      1,\n"
            "      2\n"
            "    ]\n"
            "  }\n"
            "}");
  EXPECT_EQ(names_in(store_dir(shell)), std::vector<std::string>{"quorvel-desktop.dat"}) << "no temporary file is left";
  EXPECT_EQ(mode_of(store_dir(shell)), 0700u);

  // get answers a pair of value and found flag, which tells a stored false, [false, true], from a
  // missing key, [null, false].
  EXPECT_EQ(call_ok(shell, "get", {{"rid", rid}, {"key", "autostart.enabled"}}), Json::array({false, true}));
  EXPECT_EQ(call_ok(shell, "get", {{"rid", rid}, {"key", "never.set"}}), Json::array({nullptr, false}));
  EXPECT_EQ(call_ok(shell, "has", {{"rid", rid}, {"key", "never.set"}}), false);
  EXPECT_EQ(call_ok(shell, "keys", {{"rid", rid}}), Json::array({"autostart.enabled", "quorvel.workspace.layout.v2"}));
  EXPECT_EQ(call_ok(shell, "length", {{"rid", rid}}), 2);
  EXPECT_EQ(call_ok(shell, "entries", {{"rid", rid}})[0], Json::array({"autostart.enabled", false}));

  // reload reads the file back; clear empties the store and the file.
  call_ok(shell, "set", {{"rid", rid}, {"key", "unsaved"}, {"value", 1}});
  // The saved file has no "unsaved" key, so its absence afterwards shows that reload replaces the
  // values in memory instead of merging the file into them.
  call_ok(shell, "reload", {{"rid", rid}});
  EXPECT_EQ(call_ok(shell, "has", {{"rid", rid}, {"key", "unsaved"}}), false);
  call_ok(shell, "clear", {{"rid", rid}});
  call_ok(shell, "save", {{"rid", rid}});
  EXPECT_EQ(slurp(store_dir(shell) / "quorvel-desktop.dat"), "{}");
}

TEST_F(StorePlugin, ReadsAnExistingFileAndSavesByItselfAfterAChange) {
  ShellApp shell;
  put(store_dir(shell) / "quorvel-desktop.dat", R"({"b": 2, "a": 1})");
  // The file's values win over the defaults; a default the file lacks is added.
  auto rid = load(shell, "quorvel-desktop.dat", {{"autoSave", true}, {"defaults", {{"d", 0}, {"a", 9}}}});
  // Order counts as well: b and a stay as in the file, unsorted, a is 1 rather than 9, and the
  // added d comes last.
  EXPECT_EQ(call_ok(shell, "entries", {{"rid", rid}}), Json::parse(R"([["b",2],["a",1],["d",0]])"));
  call_ok(shell, "delete", {{"rid", rid}, {"key", "d"}});

  call_ok(shell, "set", {{"rid", rid}, {"key", "c"}, {"value", 3}});
  // No save call: the auto-save writes shortly afterwards.
  const fs::path file = store_dir(shell) / "quorvel-desktop.dat";
  // Polls for about 10 s at most. It waits for "c" in particular, since the delete before it may
  // already have caused a write that lacks c.
  for (int i = 0; i < 1000 && slurp(file).find("\"c\"") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(slurp(file), "{\n  \"b\": 2,\n  \"a\": 1,\n  \"c\": 3\n}");
}

TEST_F(StorePlugin, AChangeWaitingForItsSaveIsWrittenWhenTheProgramExits) {
  ShellApp shell;
  // A number for autoSave sets a delay. This one is far longer than the test runs, so the file can
  // appear only through the exit.
  auto rid = load(shell, "quorvel-desktop.dat", {{"autoSave", 3600000}});
  call_ok(shell, "set", {{"rid", rid}, {"key", "autostart.enabled"}, {"value", false}});
  EXPECT_FALSE(fs::exists(store_dir(shell) / "quorvel-desktop.dat"));
  EXPECT_TRUE(shell.call("plugin:process|exit", {{"code", 0}}).first);
  // The file is compared after run() has returned with the code given to the exit command.
  EXPECT_EQ(shell.backend->run(), 0);
  EXPECT_EQ(slurp(store_dir(shell) / "quorvel-desktop.dat"), "{\n  \"autostart.enabled\": false\n}");
}

TEST_F(StorePlugin, OpeningAnOpenFileAgainGivesTheSameStore) {
  ShellApp shell;
  EXPECT_EQ(call_ok(shell, "get_store", {{"path", "quorvel-desktop.dat"}}), nullptr);
  auto first = load(shell, "quorvel-desktop.dat");
  auto second = load(shell, "quorvel-desktop.dat");
  // The id stands for the open store of a file, not for one load call, so loads of the same name
  // share it. get_store looks it up without opening anything and answers null when the file is not
  // open.
  EXPECT_EQ(first, second);
  EXPECT_EQ(call_ok(shell, "get_store", {{"path", "quorvel-desktop.dat"}}), first);
  EXPECT_NE(load(shell, "other.dat"), first);

  // Closed by the page: the same data comes back under a new id.
  call_ok(shell, "set", {{"rid", first}, {"key", "k"}, {"value", "v"}});
  // The value was set but not explicitly saved, so finding it after the reopening shows that
  // closing the id does not lose a pending change.
  ASSERT_TRUE(call_and_wait(shell, "plugin:resources|close", {{"rid", first}}).ok);
  EXPECT_EQ(call_ok(shell, "get_store", {{"path", "quorvel-desktop.dat"}}), nullptr);
  auto stale = call_and_wait(shell, "plugin:store|get", {{"rid", first}, {"key", "k"}});
  EXPECT_FALSE(stale.ok);
  EXPECT_EQ(stale.error, "store: no open store has the resource id " + std::to_string(first));
  auto reopened = load(shell, "quorvel-desktop.dat");
  EXPECT_NE(reopened, first);
  EXPECT_EQ(call_ok(shell, "get", {{"rid", reopened}, {"key", "k"}}), Json::array({"v", true}));
}

TEST_F(StorePlugin, RefusesFileNamesThatLeaveThePrivateFolder) {
  ShellApp shell;
  // Some names break more than one rule, and the expected reason fixes which check speaks first:
  // "/etc/passwd" is reported as absolute rather than for its separators, and ".." as a folder
  // reference rather than for its leading dot.
  const std::pair<std::string, std::string> cases[] = {
      {"../x.dat", "path separators are not allowed"},
      {"a/b.dat", "path separators are not allowed"},
      {"a\\b", "path separators are not allowed"},
      {"/etc/passwd", "absolute paths are not allowed"},
      {"..", "parent or current folder references are not allowed"},
      {".", "parent or current folder references are not allowed"},
      {"", "the name is empty"},
      {".store-key", "names beginning with a dot are not allowed"},
      {"a\nb", "control characters are not allowed"},
  };
  for (const auto& [name, reason] : cases) {
    auto a = call_and_wait(shell, "plugin:store|load", {{"path", name}, {"options", {{"autoSave", true}}}});
    EXPECT_FALSE(a.ok) << name;
    EXPECT_EQ(a.error, "store: refused file name \"" + name + "\": " + reason);
  }
  EXPECT_FALSE(call_and_wait(shell, "plugin:store|load", {{"path", 7}}).ok);
  // This is where "../x.dat" would have landed, one level above the store folder.
  EXPECT_FALSE(fs::exists(shell.home / "config" / "x.dat"));
}

TEST_F(StorePlugin, TheAuthFileIsSealedForTheUserAndReadsBack) {
  const std::string session = R"({"token":"secret-token-123","user":{"id":"u1"}})";
  ShellApp shell;
  auto rid = load(shell, "quorvel-auth.dat");
  EXPECT_EQ(call_ok(shell, "get", {{"rid", rid}, {"key", "quorvel_auth"}}), Json::array({nullptr, false}));
  call_ok(shell, "set", {{"rid", rid}, {"key", "quorvel_auth"}, {"value", session}});
  call_ok(shell, "save", {{"rid", rid}});

  const fs::path dir = store_dir(shell);
  const std::string on_disk = slurp(dir / "quorvel-auth.dat");
  // The sealed form starts with a plain four-byte header; neither the value nor the key's name may
  // show up in the file.
  EXPECT_TRUE(on_disk.starts_with("QVP1"));
  EXPECT_EQ(on_disk.find("secret-token"), std::string::npos);
  EXPECT_EQ(on_disk.find("quorvel_auth"), std::string::npos);
  EXPECT_EQ(mode_of(dir / "quorvel-auth.dat"), 0600u);
  EXPECT_EQ(mode_of(dir / ".store-key"), 0600u);
  EXPECT_EQ(mode_of(dir), 0700u);
  EXPECT_EQ(fs::file_size(dir / ".store-key"), 32u);

  // A later start of the program (a new key provider) opens it.
  ShellApp later;
  // Set after the second app is built and before its first load, this points it at the first app's
  // folder, so it finds the same sealed file and key.
  setenv("XDG_CONFIG_HOME", (shell.home / "config").c_str(), 1);
  auto again = load(later, "quorvel-auth.dat");
  EXPECT_EQ(call_ok(later, "get", {{"rid", again}, {"key", "quorvel_auth"}}), Json::array({session, true}));
}

TEST_F(StorePlugin, SealsExactlyTheFilesTheApplicationNames) {
  ShellApp shell;
  auto fake = std::make_unique<fw::fake::FakeBackend>(shell.journal);
  // The plain pointer has to be taken before the builder receives ownership of the backend.
  shell.backend = fake.get();
  fw::AppBuilder builder(std::move(fake));
  // The list replaces the usual choice rather than adding to it, so "quorvel-auth.dat" is expected
  // to stay plain in this app.
  builder.plugin(fw::make_store_plugin({"vault.dat"}));
  auto built = builder.build(context::build_app_context(test::empty_assets()));
  ASSERT_TRUE(built.ok()) << built.error();
  shell.app = std::move(built.value());

  for (const auto& [name, sealed] : {std::pair{"vault.dat", true}, std::pair{"quorvel-auth.dat", false}}) {
    auto rid = load(shell, name);
    call_ok(shell, "set", {{"rid", rid}, {"key", "k"}, {"value", "kept"}});
    call_ok(shell, "save", {{"rid", rid}});
    const std::string on_disk = slurp(store_dir(shell) / name);
    // Both checks follow the flag: for vault.dat the header is present and "kept" is hidden, for
    // quorvel-auth.dat there is no header and "kept" is readable.
    EXPECT_EQ(on_disk.starts_with("QVP1"), sealed) << name;
    EXPECT_EQ(on_disk.find("kept") == std::string::npos, sealed) << name;
  }
}

TEST_F(StorePlugin, APlainAuthFileOfAnEarlierVersionIsReadAndSealedAtOnce) {
  ShellApp shell;
  const fs::path file = store_dir(shell) / "quorvel-auth.dat";
  // The stored value is a string that itself holds JSON text, and it has to come back as that same
  // string, not parsed into an object.
  put(file, R"({"quorvel_auth": "{\"token\":\"legacy-token\"}"})");
  auto rid = load(shell, "quorvel-auth.dat");
  EXPECT_EQ(call_ok(shell, "get", {{"rid", rid}, {"key", "quorvel_auth"}}),
            Json::array({R"({"token":"legacy-token"})", true}));
  // Sealed before the load answered, without any save from the page.
  const std::string on_disk = slurp(file);
  EXPECT_TRUE(on_disk.starts_with("QVP1"));
  EXPECT_EQ(on_disk.find("legacy-token"), std::string::npos);
}

TEST_F(StorePlugin, AnAuthFileThatDoesNotOpenReadsAsEmpty) {
  fw::StoreKeyBytes other_key{};
  // Differs from the key of 1s placed in the folder below, so the first case is a properly sealed
  // file that the key at hand cannot open.
  other_key.fill(7);
  const std::pair<const char*, std::string> cases[] = {
      {"sealed under another key", fw::seal(R"({"quorvel_auth":"x"})", other_key)},
      {"damaged ciphertext", std::string("QVP1") + std::string(60, '\x5a')},
      {"only the header", "QVP1"},
      {"neither sealed nor JSON", "not json at all"},
  };
  for (const auto& [what, bytes] : cases) {
    ShellApp shell;
    const fs::path file = store_dir(shell) / "quorvel-auth.dat";
    put(file, bytes);
    // A key exists already, so the failure is the file's, not a missing key.
    fw::StoreKeyBytes key{};
    key.fill(1);
    put(store_dir(shell) / ".store-key", std::string(reinterpret_cast<const char*>(key.data()), key.size()));

    testing::internal::CaptureStderr();
    // load() expects success here too: unusable content is logged and treated as an empty store,
    // not answered with an error.
    auto rid = load(shell, "quorvel-auth.dat");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("[store] "), std::string::npos) << what;
    EXPECT_EQ(call_ok(shell, "length", {{"rid", rid}}), 0) << what;

    // The next save replaces it with a file that opens.
    call_ok(shell, "set", {{"rid", rid}, {"key", "quorvel_auth"}, {"value", "fresh"}});
    call_ok(shell, "save", {{"rid", rid}});
    // Reloading takes the value from disk instead of memory, which shows that the newly sealed
    // file opens.
    call_ok(shell, "reload", {{"rid", rid}});
    EXPECT_EQ(call_ok(shell, "get", {{"rid", rid}, {"key", "quorvel_auth"}}), Json::array({"fresh", true})) << what;
  }
}

// The key against a real Secret Service: each test runs once more, in a
// child process inside a private D-Bus session (`prepare` sets up its
// keyring) with every method call on the bus logged, and checks there.
bool in_private_session() { return std::getenv("QV_KEYRING_SESSION") != nullptr; }

// Runs one test again in a child copy of this binary and fails the calling test if the child
// fails. `prepare` is shell text placed after the start of the bus monitor, so its calls can be
// logged too; if it exits with an error, the test is not reached and the script's status reports
// it. GTEST_SKIP leaves just this function, so a caller that loops goes on to its next entry.
void run_in_private_session(const std::string& prepare, const std::string& test_name) {
  if (std::system("command -v dbus-run-session >/dev/null && command -v gnome-keyring-daemon >/dev/null && "
                  "command -v gdbus >/dev/null && command -v dbus-monitor >/dev/null") != 0)
    GTEST_SKIP() << "dbus-run-session, gnome-keyring-daemon, gdbus or dbus-monitor is missing";
  const fs::path home = test::make_temp_dir("qv-keyring");
  // Resolved here, because inside the shell /proc/self would mean another process.
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const std::string h = home.string();
  // QV_KEYRING_SESSION makes the child run the checks instead of starting yet another session.
  // Clearing the display variables keeps it off the user's desktop. The loop waits up to 100 times
  // 0.05 s, about 5 s, for the monitor's first output before `prepare` runs.
  std::ofstream(home / "session.sh") << "unset DISPLAY WAYLAND_DISPLAY\n"
                                     << "export HOME='" << h << "' XDG_DATA_HOME='" << h << "/data' XDG_RUNTIME_DIR='"
                                     << h << "/run'\n"
                                     << "export QV_KEYRING_SESSION=1 QV_BUS_LOG='" << h << "/bus.log'\n"
                                     << "mkdir -m 0700 -p \"$XDG_RUNTIME_DIR\"\n"
                                     << "dbus-monitor --session \"type='method_call'\" >\"$QV_BUS_LOG\" 2>/dev/null &\n"
                                     << "for i in $(seq 100); do [ -s \"$QV_BUS_LOG\" ] && break; sleep 0.05; done\n"
                                     << prepare << "\n"
                                     << "exec '" << self << "' --gtest_filter=" << test_name << "\n";
  const std::string command = "dbus-run-session -- sh '" + h + "/session.sh' 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) output.append(buf, n);
  // The output has been read to its end before pclose waits, so the child cannot hang on a full
  // pipe. The folder is removed ahead of the checks because a failing ASSERT leaves the function.
  int status = ::pclose(pipe);
  std::error_code ec;
  fs::remove_all(home, ec);
  ASSERT_TRUE(WIFEXITED(status)) << output;
  EXPECT_EQ(WEXITSTATUS(status), 0) << output;
  // The exit status alone is not enough: a filter that matches nothing, or a skipped test, can
  // also end with 0, but neither reports one passed test.
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

// The calls by which a keyring comes to ask the user something: creating a
// collection, unlocking one, or showing a prompt.
std::vector<std::string> prompting_calls_on_the_bus() {
  // The session script sets QV_BUS_LOG, so this function belongs in the child run; elsewhere
  // getenv may give null.
  std::ifstream log(std::getenv("QV_BUS_LOG"));
  std::vector<std::string> found;
  // Without this flag an empty log would pass as proof that nothing prompted.
  bool keyring_called = false;
  for (std::string line; std::getline(log, line);) {
    keyring_called = keyring_called || line.find("interface=org.freedesktop.Secret.") != std::string::npos;
    // This is a plain text search, so a longer member name with the same beginning counts too. The
    // Lock call that one keyring setup makes does not match "member=Unlock".
    for (const char* member : {"member=CreateCollection", "member=Unlock", "member=Prompt", "member=BeginPrompting"})
      if (line.find(member) != std::string::npos) found.push_back(line);
  }
  EXPECT_TRUE(keyring_called) << "the bus log shows no call to the keyring";
  return found;
}

// Seals a session in a first App and reads it back in a second one with a
// fresh key provider; returns the first App's store folder's listing.
std::vector<std::string> seal_and_read_back(std::optional<std::string>& keyring_secret) {
  // The child inherits the parent's environment, where an earlier StorePlugin test may have set
  // this to "off".
  unsetenv("QUORVEL_SECRET_SERVICE");
  const std::string session = R"({"token":"kept-for-this-user"})";
  ShellApp shell;
  auto rid = load(shell, "quorvel-auth.dat");
  call_ok(shell, "set", {{"rid", rid}, {"key", "quorvel_auth"}, {"value", session}});
  call_ok(shell, "save", {{"rid", rid}});
  EXPECT_TRUE(slurp(store_dir(shell) / "quorvel-auth.dat").starts_with("QVP1"));
  auto secret = fw::secret_service_lookup(shell.app->context().config.identifier, std::chrono::seconds(10));
  // A failed lookup and one that finds nothing both become an empty optional, so the callers
  // cannot tell them apart.
  keyring_secret = secret.ok() ? *secret : std::nullopt;

  ShellApp later;  // a later start of the program
  setenv("XDG_CONFIG_HOME", (shell.home / "config").c_str(), 1);
  auto again = load(later, "quorvel-auth.dat");
  EXPECT_EQ(call_ok(later, "get", {{"rid", again}, {"key", "quorvel_auth"}}), Json::array({session, true}));
  auto names = names_in(store_dir(shell));
  // The key file is expected in the fallback case alone, so its mode is checked if it exists and
  // its presence is left to the callers.
  if (fs::exists(store_dir(shell) / ".store-key")) {
    EXPECT_EQ(mode_of(store_dir(shell) / ".store-key"), 0600u);
  }
  // Checked last, so that it covers the calls of both apps.
  EXPECT_EQ(prompting_calls_on_the_bus(), std::vector<std::string>{}) << "the keyring asked the user";
  return names;
}

// Starts a daemon whose keyring is unlocked by the piped password, then waits up to 20 s for its
// name on the bus. If either step fails, `exit 1` ends the session script before the test starts.
const std::string kUnlockedLoginKeyring =
    "printf keyring-pass | gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null && "
    "timeout 20 gdbus wait --session org.freedesktop.secrets || exit 1";

TEST(StoreKeyring, IsKeptInTheKeyringWhenOneAnswers) {
  // Outside the session the test merely starts its own second run; the checks below are for the
  // child.
  if (!in_private_session())
    return run_in_private_session(kUnlockedLoginKeyring, "StoreKeyring.IsKeptInTheKeyringWhenOneAnswers");
  std::optional<std::string> secret;
  EXPECT_EQ(seal_and_read_back(secret), std::vector<std::string>{"quorvel-auth.dat"}) << "no key file";
  ASSERT_TRUE(secret.has_value());
  EXPECT_EQ(secret->size(), 64u);
}

TEST(StoreKeyring, FallsBackToAPrivateKeyFileWhenTheKeyringFails) {
  // Each entry is shell text for `prepare`. In the second, `&&` and `||` have equal rank and group
  // from the left: once the keyring is up, the first `exit 1` is skipped and Lock is called, and a
  // failed Lock ends the script through the last `exit 1`.
  const std::string keyrings[] = {
      // No keyring at all: the bus starts one on demand, without a default
      // collection; making one would ask for a password.
      "",
      // The login keyring is there but locked; opening it would ask for its
      // password.
      kUnlockedLoginKeyring +
          " && gdbus call --session --dest org.freedesktop.secrets --object-path /org/freedesktop/secrets "
          "--method org.freedesktop.Secret.Service.Lock \"['/org/freedesktop/secrets/collection/login']\" "
          ">/dev/null || exit 1",
  };
  if (!in_private_session()) {
    for (const auto& keyring : keyrings) {
      // Tells the setups apart in a failure message, since both runs use the same test name and
      // the same checks.
      SCOPED_TRACE(keyring);
      run_in_private_session(keyring, "StoreKeyring.FallsBackToAPrivateKeyFileWhenTheKeyringFails");
    }
    return;
  }
  std::optional<std::string> secret;
  // The capture spans both apps, so the fallback message may come from either one.
  testing::internal::CaptureStderr();
  auto names = seal_and_read_back(secret);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(names, (std::vector<std::string>{".store-key", "quorvel-auth.dat"}));
  EXPECT_FALSE(secret.has_value());
  EXPECT_NE(log.find("[store] keyring unavailable, keeping the key in a private file"), std::string::npos) << log;
}

}  // namespace
}  // namespace qv
