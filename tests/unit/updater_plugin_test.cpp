// The updater against a release server on 127.0.0.1 in this process, with
// packages signed by the real minisign program. Installs replace a stand-in
// for the program in a folder of the test's own.
#include <elf.h>
#include <gtest/gtest.h>
#include <libsoup/soup.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <future>
#include <map>
#include <mutex>
#include <optional>

#include "framework/linux/http_fetch.h"
#include "framework/linux/replace_program.h"
#include "framework/plugins.h"
#include "helpers/missing_interpreter.h"
#include "loop_thread.h"
#include "minisign_tool.h"
#include "shell_fixture.h"

namespace qv::fw {
namespace {

using namespace std::chrono_literals;

// What the server answers for one path.
struct Route {
  // Tests fill this struct by position, so the order of the fields matters: {200, package_, false,
  // false, "", 100000} sets stall_after only because it comes sixth.
  unsigned status = 200;
  std::string body;
  bool chunked = false;  // no Content-Length
  bool never = false;    // never answers
  std::string location;  // for redirects
  // With a length: sends this many bytes of the body, then nothing more
  // until the client goes away.
  std::size_t stall_after = 0;
};

// Runs a libsoup server on a loop thread of its own. Tests change the routes from their threads
// while handle() reads them on the server's, so routes_ is touched only under mutex_. Pointers to
// this object are held by the loop's callbacks and the handler, so it must stay at one address.
class ReleaseServer {
 public:
  // With a certificate and key (PEM files) it speaks HTTPS.
  explicit ReleaseServer(std::filesystem::path cert = {}, std::filesystem::path key = {})
      : cert_(std::move(cert)), key_(std::move(key)) {
    // Started in the body, when the routes, the mutex and the paths exist, because start() on the
    // new thread uses them.
    loop_.emplace([this] { return start(); }, [this] { stop(); });
  }

  std::string url(const std::string& path) const {
    return std::string(cert_.empty() ? "http" : "https") + "://127.0.0.1:" + std::to_string(port_) + path;
  }
  // Adds the path or replaces its earlier answer. This works while the server runs, and the next
  // request sees the new route; tests use it to change a release between two calls.
  void route(const std::string& path, Route r) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(r);
  }

 private:
  // On the server's thread: listens on a free port of 127.0.0.1.
  bool start() {
    GError* error = nullptr;
    GTlsCertificate* cert = nullptr;
    // Without a certificate `cert` stays null, which the server's property accepts, and the server
    // speaks plain HTTP.
    if (!cert_.empty()) {
      cert = g_tls_certificate_new_from_files(cert_.c_str(), key_.c_str(), &error);
      if (!cert) ADD_FAILURE() << error->message;
      g_clear_error(&error);
    }
    server_ = soup_server_new("tls-certificate", cert, nullptr);
    // The server took its own reference when the property was set, so the one from the file loader
    // is given back here.
    if (cert) g_object_unref(cert);
    // A null path registers the handler for every path. handle() looks the path up itself, so
    // routes can be added later without touching the server.
    soup_server_add_handler(server_, nullptr, handle, this, nullptr);
    const auto flags =
        SoupServerListenOptions(SOUP_SERVER_LISTEN_IPV4_ONLY | (cert_.empty() ? 0 : SOUP_SERVER_LISTEN_HTTPS));
    // Port 0 lets the system pick a free port, so test runs side by side do not collide. The
    // chosen one is read back from the server's own URIs below.
    if (!soup_server_listen_local(server_, 0, flags, &error)) {
      ADD_FAILURE() << error->message;
      g_error_free(error);
      return false;
    }
    GSList* uris = soup_server_get_uris(server_);
    port_ = g_uri_get_port(static_cast<GUri*>(uris->data));
    // The caller owns both the list and its URIs, so each element is released along with the list.
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    return true;
  }

  void stop() {
    soup_server_disconnect(server_);
    g_object_unref(server_);
  }

  // Runs on the server's thread for each request. It answers 404 for a path without a route,
  // otherwise it builds the response from a copy of the route.
  static void handle(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer self_ptr) {
    auto* self = static_cast<ReleaseServer*>(self_ptr);
    Route r;
    {
      std::lock_guard lock(self->mutex_);
      auto it = self->routes_.find(path);
      if (it == self->routes_.end()) {
        soup_server_message_set_status(msg, 404, nullptr);
        return;
      }
      // Copied so that the lock is not held while the response is built, and a route() call
      // meanwhile cannot change the strings in use.
      r = it->second;
    }
    // A paused message is not sent until it is resumed, and nothing here resumes it. The client
    // therefore waits until its own time limit, as the "/stalls" case with 300 ms does.
    if (r.never) {
      G_GNUC_BEGIN_IGNORE_DEPRECATIONS
      soup_server_message_pause(msg);
      G_GNUC_END_IGNORE_DEPRECATIONS
      return;
    }
    // A null reason selects the standard phrase for the status, such as "Not Found" for 404.
    soup_server_message_set_status(msg, r.status, nullptr);
    SoupMessageHeaders* headers = soup_server_message_get_response_headers(msg);
    if (!r.location.empty()) soup_message_headers_replace(headers, "Location", r.location.c_str());
    if (r.chunked) soup_message_headers_set_encoding(headers, SOUP_ENCODING_CHUNKED);
    // The header promises the whole body but only its first part is appended, and the body is
    // never marked complete. With a 300000-byte package and stall_after 100000, the client goes on
    // waiting for 200000 bytes. stall_after must not exceed the size of the body, or the append
    // would read past its end.
    if (r.stall_after > 0) {
      soup_message_headers_set_content_length(headers, goffset(r.body.size()));
      soup_message_body_append(soup_server_message_get_response_body(msg), SOUP_MEMORY_COPY, r.body.data(),
                               r.stall_after);
      return;
    }
    // An empty body is left out, so answers such as 204 or a redirect carry no content type.
    if (!r.body.empty())
      soup_server_message_set_response(msg, "application/octet-stream", SOUP_MEMORY_COPY, r.body.data(), r.body.size());
    // A chunked response has no length to tell its end, so the body must be marked complete or the
    // client would wait for more.
    if (r.chunked) soup_message_body_complete(soup_server_message_get_response_body(msg));
  }

  std::filesystem::path cert_, key_;
  SoupServer* server_ = nullptr;
  std::mutex mutex_;
  unsigned port_ = 0;  // written before the constructor returns
  std::map<std::string, Route> routes_;
  std::optional<test::LoopThread> loop_;  // last: ends first
};

struct Answer {
  bool ok = false;
  Json value;  // the resolved value, or the error text
};

// One channel message as the fake window recorded it.
std::vector<Json> channel_messages(test::ShellApp& shell, std::uint64_t channel) {
  shell.backend->drain();
  // The comma after the number is part of the prefix: without it, channel 1 would also match the
  // messages of channels 11 and 12.
  const std::string prefix =
      "window.__QUORVEL_IPC__&&window.__QUORVEL_IPC__.__channel(" + std::to_string(channel) + ",";
  std::vector<Json> out;
  std::lock_guard lock(shell.journal->mutex);
  // Two parses are needed. From ...__channel(11,"{\"event\":\"Finished\"}") the prefix and the
  // closing bracket are cut; the first parse turns the remaining literal into the text
  // {"event":"Finished"}, the second turns that text into an object.
  for (const auto& script : shell.journal->scripts)
    if (script.starts_with(prefix) && script.ends_with(")"))
      // The payload travels as the string literal of its JSON text.
      out.push_back(
          Json::parse(Json::parse(script.substr(prefix.size(), script.size() - prefix.size() - 1)).get<std::string>()));
  return out;
}

#if defined(__aarch64__)
// The two always differ, so a header made with kOtherMachine is wrong in its machine field and
// nowhere else.
constexpr std::uint16_t kThisMachine = EM_AARCH64, kOtherMachine = EM_X86_64;
#else
constexpr std::uint16_t kThisMachine = EM_X86_64, kOtherMachine = EM_AARCH64;
#endif

// `size` bytes that begin with an ELF header of the given kind.
std::string elf_file(std::size_t size, unsigned char word_size = ELFCLASS64, std::uint16_t type = ET_DYN,
                     std::uint16_t machine = kThisMachine, unsigned seed = 7919) {
  // `size` must be at least that of the ELF header, 64 bytes, because the header is copied over
  // the start of the filler. Behind it there are no program headers, so the system cannot run the
  // result; tests that install such a file use a plugin configured without check arguments.
  std::string bytes;
  // Filler that varies with the position, so lost or reordered pieces of a download show up in a
  // comparison. With seed 7919 bytes 1 and 2 are 247 and 238; with seed 31 they are 0 and 1.
  for (std::size_t i = 0; i < size; ++i) bytes += char((i * seed) >> 5);
  Elf64_Ehdr header{};
  std::memcpy(header.e_ident, ELFMAG, SELFMAG);
  header.e_ident[EI_CLASS] = word_size;
  header.e_ident[EI_DATA] = ELFDATA2LSB;
  header.e_ident[EI_VERSION] = EV_CURRENT;
  header.e_type = type;
  header.e_machine = machine;
  header.e_version = EV_CURRENT;
  std::memcpy(bytes.data(), &header, sizeof header);
  return bytes;
}

// Regular files in `dir` other than `keep`.
std::vector<std::string> files_besides(const std::filesystem::path& dir, const std::filesystem::path& keep) {
  std::vector<std::string> out;
  // Paths are compared as they are spelled, so `keep` must have been built from the same `dir`.
  // Names that begin with a dot are listed too, which matters because the updater's temporary
  // files have such names.
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path() != keep) out.push_back(entry.path().filename().string());
  return out;
}

// Keys, the package and its signatures are made once for the suite, as they do not change. Each
// test gets its own program folder, shell, server and plugin, so an install or a changed route in
// one test cannot reach another.
class Updater : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Without minisign the static strings stay empty, and SetUp skips each test before it uses
    // them.
    if (!test::minisign_available()) return;
    dir_ = test::make_temp_dir("qv-updater");
    key_ = test::make_minisign_key(dir_, "release");
    other_key_ = test::make_minisign_key(dir_, "other");
    package_ = elf_file(300000);
    test::write_file_text(dir_ / "package.exe", package_);
    // The manifest carries the signature in Base64. The last argument of minisign_sign selects the
    // legacy signature format; both formats are made from the same key and the same file, so they
    // differ in nothing else.
    signature_ = test::base64(test::minisign_sign(key_, dir_ / "package.exe", false));
    legacy_signature_ = test::base64(test::minisign_sign(key_, dir_ / "package.exe", true));
    other_signature_ = test::base64(test::minisign_sign(other_key_, dir_ / "package.exe", false));
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    // dir_ is empty when the suite was skipped. The error code keeps a failed removal from
    // throwing out of the teardown.
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }

  void SetUp() override {
    if (!test::minisign_available()) GTEST_SKIP() << "minisign is not installed";
    // Stops here if minisign is installed but key making or signing failed. Otherwise later tests
    // would report misleading signature errors.
    ASSERT_FALSE(key_.pub_file.empty() || signature_.empty() || other_signature_.empty());
    // A folder that holds nothing but the program, so that files_besides() can show whether an
    // install left anything behind.
    program_dir_ = test::make_temp_dir("qv-program");
    program_ = program_dir_ / "quorvel-desktop";
    test::write_file_text(program_, old_program_);
    std::filesystem::permissions(program_, std::filesystem::perms(0755));
    server_.route("/pkg/quorvel-0.1.50-setup.exe", {200, package_});
    // Must come after program_ is set, because configure() copies that path into the plugin's
    // callback.
    plugin_ = configure(server_.url("/app/desktop-latest.json"));
  }
  void TearDown() override {
    std::error_code ec;
    if (!program_dir_.empty()) std::filesystem::remove_all(program_dir_, ec);
  }

  // Makes a plugin that looks for updates at `endpoint` and treats program_ as the program to
  // replace. Tests call it again when they need another endpoint or check arguments, since both
  // are fixed when the plugin is made and initialised.
  std::unique_ptr<Plugin> configure(const std::string& endpoint, std::vector<std::string> check_args = {}) {
    auto plugin = make_updater_plugin(
        {[program = program_]() -> Result<std::filesystem::path> { return program; }, {}, std::move(check_args)});
    Json settings = {
        {"endpoints", {endpoint}}, {"pubkey", test::base64(key_.pub_file)}, {"windows", {{"installMode", "passive"}}}};
    auto st = plugin->init(*shell_.app, settings);
    EXPECT_TRUE(st.ok()) << st.error();
    return plugin;
  }

  // A manifest that names a single platform. The updater offers a release only if `target` is its
  // own platform, and the package URL is absolute because the port differs from run to run.
  Json manifest(const std::string& version, const std::string& signature, const std::string& target = "linux-x86_64",
                const std::string& package_path = "/pkg/quorvel-0.1.50-setup.exe") {
    return {{"version", version},
            {"notes", "Faster briefs.\nFixes."},
            {"pub_date", "2025-03-01T08:00:00Z"},
            {"platforms", {{target, {{"url", server_.url(package_path)}, {"signature", signature}}}}}};
  }

  void publish(const Json& m) { server_.route("/app/desktop-latest.json", {200, m.dump()}); }

  // Sends one command as the page would and turns the asynchronous answer into a return value. A
  // null `plugin` means the fixture's own. It blocks its thread until the answer comes, so a test
  // that must act during a command calls it from another thread.
  Answer call(const std::string& command, Json args, Plugin* plugin = nullptr) {
    struct Pending {
      std::mutex m;
      std::condition_variable cv;
      std::optional<Answer> answer;
    };
    // Shared with the responder rather than kept on the stack: an answer that arrives after the 60
    // s wait was given up still finds a live mutex to lock.
    auto pending = std::make_shared<Pending>();
    auto responder = std::make_shared<Responder>([pending](bool ok, std::string json) {
      std::lock_guard lock(pending->m);
      pending->answer = Answer{ok, Json::parse(json)};
      pending->cv.notify_all();
    });
    Invocation inv{{"main", "quorvel://localhost", true, "plugin:updater|" + command, std::move(args), false},
                   responder};
    EXPECT_TRUE((plugin ? plugin : plugin_.get())->handle(*shell_.app, command, inv));
    // Drops this side's references, so that from here only what the plugin kept can still answer.
    inv.responder.reset();
    responder.reset();
    // Locked after handle() has returned, because a command may answer inside handle() on this
    // same thread and the responder takes this mutex too.
    std::unique_lock lock(pending->m);
    // The predicate is tested before the wait, so an answer given earlier is not missed. The 60 s
    // exceed the 30000 ms that the tests give a check, so a slow check reports its own error
    // first.
    if (!pending->cv.wait_for(lock, 60s, [&] { return pending->answer.has_value(); })) return {false, "<no answer>"};
    return *pending->answer;
  }

  // check, which must offer an update; its resource id.
  std::uint32_t offered_update() {
    Answer a = call("check", {{"timeout", 30000}});
    EXPECT_TRUE(a.ok && a.value.is_object()) << a.value;
    // A failed expectation does not end the test, so 0 is returned instead of reading "rid" from a
    // value that is no object.
    return a.value.is_object() ? a.value["rid"].get<std::uint32_t>() : 0;
  }

  static inline std::filesystem::path dir_;
  static inline test::MinisignKey key_, other_key_;
  static inline std::string package_, signature_, legacy_signature_, other_signature_;
  // Differs from package_ in both size and filler, so comparing the file's content tells which of
  // the two is in place.
  const std::string old_program_ = elf_file(5000, ELFCLASS64, ET_DYN, kThisMachine, 31);
  std::filesystem::path program_dir_, program_;

  // Members are destroyed in reverse order: the plugin goes first, while the server and the app it
  // was initialised with still exist.
  test::ShellApp shell_;
  ReleaseServer server_;
  std::unique_ptr<Plugin> plugin_;
};

TEST_F(Updater, CheckOffersOnlyANewerReleaseForThisPlatform) {
  struct Case {
    const char* name;
    Route manifest_route;
    bool offered;
  };
  // The running version is 0.1.49. In the numeric case 0.1.100 is newer since 100 > 49, although
  // as text "100" sorts before "49". A pre-release such as 0.1.49-rc.1 ranks below the release of
  // the same number, so it is not offered.
  const std::vector<Case> cases = {
      {"no update (204)", {204, ""}, false},
      {"same version", {200, manifest("0.1.49", signature_).dump()}, false},
      {"older version", {200, manifest("0.1.48", signature_).dump()}, false},
      {"pre-release of the running version", {200, manifest("0.1.49-rc.1", signature_).dump()}, false},
      {"newer, compared as numbers", {200, manifest("0.1.100", signature_).dump()}, true},
      {"newer, but only for another platform", {200, manifest("0.2.0", signature_, "windows-x86_64").dump()}, false},
      {"newer, without a length", {200, manifest("0.1.50", signature_).dump(), true}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_.route("/app/desktop-latest.json", c.manifest_route);
    Answer a = call("check", {{"timeout", 30000}});
    ASSERT_TRUE(a.ok) << a.value;
    // Having no update is not an error: the command succeeds in every case here, and null instead
    // of an object says that nothing is offered.
    EXPECT_EQ(a.value.is_object(), c.offered) << a.value;
    if (!c.offered) {
      EXPECT_TRUE(a.value.is_null()) << a.value;
    }
  }

  const Json m = manifest("0.1.50", signature_);
  publish(m);
  Answer a = call("check", {{"timeout", 30000}});
  ASSERT_TRUE(a.ok) << a.value;
  // The order of the keys is compared as well. It is not alphabetical, so this needs a Json that
  // keeps its members in the order of insertion.
  std::vector<std::string> keys;
  for (auto it = a.value.begin(); it != a.value.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"rid", "currentVersion", "version", "date", "body", "rawJson"}));
  EXPECT_TRUE(a.value["rid"].is_number_unsigned());
  EXPECT_EQ(a.value["currentVersion"], "0.1.49");
  EXPECT_EQ(a.value["version"], "0.1.50");
  EXPECT_EQ(a.value["date"], "2025-03-01T08:00:00Z");
  EXPECT_EQ(a.value["body"], "Faster briefs.\nFixes.");
  // The page gets the complete manifest, including the parts that have no field of their own in
  // the reply, such as "platforms".
  EXPECT_EQ(a.value["rawJson"], m);
}

TEST_F(Updater, CheckFailuresRejectWithTheirCause) {
  server_.route("/broken", {500, "oops"});
  server_.route("/not-json", {200, "<html>"});
  server_.route("/no-version", {200, R"({"notes":"x"})"});
  // The object is one level and the 65 arrays inside it make 66, just past the limit of 64 that
  // the error names. The text is valid JSON otherwise, so the depth is the sole reason to refuse
  // it.
  server_.route("/too-deep",
                {200, R"({"version":"9.0.0","notes":)" + std::string(65, '[') + std::string(65, ']') + "}"});
  server_.route("/stalls", {200, "", false, true});
  // The first request goes to an allowed address, so this shows that the rule on plain HTTP also
  // covers the target of a redirect.
  server_.route("/to-plain-http", {302, "", false, false, "http://updates.example.com/app/desktop-latest.json"});
  struct Case {
    const char* name;
    std::string endpoint;
    Json args;
    std::string error;  // the start of the rejection
  };
  // The errors are compared by their start, because some go on with text from the network or JSON
  // library. The last case uses "/broken" on purpose: if the arguments were not checked before the
  // request, the error would be HTTP 500 instead.
  const std::vector<Case> cases = {
      {"server error",
       server_.url("/broken"),
       {{"timeout", 30000}},
       "update check failed: the update server answered HTTP 500 Internal Server Error"},
      {"not JSON", server_.url("/not-json"), {{"timeout", 30000}}, "invalid update manifest: not a JSON object"},
      {"nested too deep",
       server_.url("/too-deep"),
       {{"timeout", 30000}},
       "invalid update manifest: JSON is nested deeper than 64 levels"},
      {"no version",
       server_.url("/no-version"),
       {{"timeout", 30000}},
       "invalid update manifest: \"version\" is missing"},
      {"time-out",
       server_.url("/stalls"),
       {{"timeout", 300}},
       "update check failed: the request timed out after 300 ms"},
      {"plain http to another host",
       "http://updates.example.com/app/desktop-latest.json",
       {{"timeout", 30000}},
       "update check failed: refusing plain http to http://updates.example.com/app/desktop-latest.json"},
      {"redirect to plain http",
       server_.url("/to-plain-http"),
       {{"timeout", 30000}},
       "update check failed: refusing plain http to http://updates.example.com/"},
      {"nothing listening",
       "http://127.0.0.1:1/app/desktop-latest.json",
       {{"timeout", 30000}},
       "update check failed: http://127.0.0.1:1/app/desktop-latest.json: "},
      {"timeout of the wrong type",
       server_.url("/broken"),
       {{"timeout", "soon"}},
       "invalid args `timeout` for command `check`: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // configure() expects initialisation to succeed even for the plain-HTTP endpoint, so the
    // refusal must come from the check and not from init().
    auto plugin = configure(c.endpoint);
    Answer a = call("check", c.args, plugin.get());
    EXPECT_FALSE(a.ok);
    ASSERT_TRUE(a.value.is_string()) << a.value;
    EXPECT_TRUE(a.value.get<std::string>().starts_with(c.error)) << a.value;
  }
}

TEST_F(Updater, DownloadReportsProgressInOrderAndInstallPutsTheVerifiedBytesInPlace) {
  for (bool chunked : {false, true}) {
    SCOPED_TRACE(chunked ? "without a length" : "with a length");
    server_.route("/pkg/quorvel-0.1.50-setup.exe", {200, package_, chunked});
    publish(manifest("0.1.50", signature_));
    const std::uint32_t rid = offered_update();
    // The shell's journal keeps the scripts of both rounds, so each round needs a channel of its
    // own to count its events apart from the other's.
    const std::uint64_t channel = chunked ? 12 : 11;
    Answer a = call("download", {{"onEvent", channel}, {"rid", rid}});
    ASSERT_TRUE(a.ok) << a.value;
    const auto bytes_rid = a.value.get<std::uint32_t>();
    // The download's reply is just an id. The bytes stay with the app as a resource, and install
    // later finds them through that id.
    auto bytes = shell_.app->resource<std::vector<std::uint8_t>>(bytes_rid);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), package_);

    auto events = channel_messages(shell_, channel);
    // Started, at least one Progress, and Finished. How many pieces the body arrives in is not
    // fixed, so more are allowed.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front()["event"], "Started");
    // Without a Content-Length the total is unknown, and "data" is then an empty object rather
    // than one with a zero length.
    const Json started_data = chunked ? Json::object() : Json({{"contentLength", package_.size()}});
    EXPECT_EQ(events.front()["data"], started_data);
    EXPECT_EQ(events.back(), Json({{"event", "Finished"}}));
    std::size_t received = 0;
    // Skips the first and the last event. The pieces may have any size, but together they must
    // come to the package's 300000 bytes.
    for (std::size_t i = 1; i + 1 < events.size(); ++i) {
      EXPECT_EQ(events[i]["event"], "Progress");
      received += events[i]["data"]["chunkLength"].get<std::size_t>();
    }
    EXPECT_EQ(received, package_.size());

    // The verified bytes take the program's place with its permission bits
    // (owner-executable at least), with nothing left beside them.
    test::write_file_text(program_, old_program_);
    // 0640 has no execute bit, so the installed file must end up as 0740; 0750 has the owner's bit
    // already and must stay as it is.
    const auto mode = chunked ? std::filesystem::perms(0750) : std::filesystem::perms(0640);
    std::filesystem::permissions(program_, mode);
    Answer install = call("install", {{"updateRid", rid}, {"bytesRid", bytes_rid}});
    ASSERT_TRUE(install.ok) << install.value;
    EXPECT_EQ(install.value, nullptr);
    EXPECT_EQ(test::slurp(program_), package_);
    EXPECT_EQ(std::filesystem::status(program_).permissions(), mode | std::filesystem::perms::owner_exec);
    EXPECT_EQ(files_besides(program_dir_, program_), std::vector<std::string>{});
  }
}

TEST_F(Updater, InstallNeedsADownloadAndDownloadAndInstallDoesBoth) {
  publish(manifest("0.1.50", legacy_signature_));
  const std::uint32_t rid = offered_update();
  // No bytes, unknown bytes, and the update's own id (not a download).
  for (const Json& args : {Json{{"updateRid", rid}}, Json{{"updateRid", rid}, {"bytesRid", 9999}},
                           Json{{"updateRid", rid}, {"bytesRid", rid}}}) {
    SCOPED_TRACE(args.dump());
    Answer a = call("install", args);
    EXPECT_FALSE(a.ok);
    EXPECT_EQ(a.value, "Update.install called before Update.download");
  }
  Answer unknown = call("download", {{"onEvent", 3}, {"rid", 9999}});
  EXPECT_FALSE(unknown.ok);
  EXPECT_EQ(unknown.value, "no update with resource id 9999");

  // None of the refused calls may have touched the program. This is checked before the call that
  // does replace it.
  EXPECT_EQ(test::slurp(program_), old_program_);

  // The same id is used again: a refused install or download does not use up the offer.
  Answer a = call("download_and_install", {{"onEvent", 5}, {"rid", rid}});
  EXPECT_TRUE(a.ok) << a.value;
  auto events = channel_messages(shell_, 5);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), Json({{"event", "Finished"}})) << "the legacy signature verified and the download ended";
  EXPECT_EQ(test::slurp(program_), package_);
}

TEST_F(Updater, APackageThatIsNotAProgramForThisComputerLeavesTheProgramAsItWas) {
  struct Case {
    const char* name;
    std::string package;
    std::string error;
  };
  std::string text(4000, 'x');
  // Each ELF case changes one field of the header from what elf_file() makes by default, so each
  // error can be traced to that field.
  const std::vector<Case> cases = {
      {"not a program", text, "it is not a program"},
      {"32-bit", elf_file(4000, ELFCLASS32), "it is a 32-bit program"},
      {"an object file", elf_file(4000, ELFCLASS64, ET_REL), "it is an ELF file but not a program"},
      {"another machine", elf_file(4000, ELFCLASS64, ET_DYN, kOtherMachine), "it is a program for "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // minisign signs a file on disk, and the server sends the same bytes. The signature is
    // therefore valid, and the refusal must come from the look at the program itself.
    test::write_file_text(dir_ / "unfit.bin", c.package);
    server_.route("/pkg/unfit.bin", {200, c.package});
    publish(manifest("0.1.50", test::base64(test::minisign_sign(key_, dir_ / "unfit.bin", false)), "linux-x86_64",
                     "/pkg/unfit.bin"));
    const std::uint32_t rid = offered_update();
    Answer a = call("download_and_install", {{"onEvent", 31}, {"rid", rid}});
    EXPECT_FALSE(a.ok);
    // rfind with position 0 tests whether the text starts with this, since the last case goes on
    // with the name of the machine.
    EXPECT_EQ(a.value.get<std::string>().rfind(
                  "install failed: the package is not a program for this computer: " + c.error, 0),
              0u)
        << a.value;
    EXPECT_EQ(test::slurp(program_), old_program_);
    EXPECT_EQ(files_besides(program_dir_, program_), std::vector<std::string>{});
  }

  // A folder that cannot be written to (root writes anywhere; the shell
  // tests cover a read-only mount).
  if (::geteuid() == 0) return;
  // Read and search rights without write: the program can still be found, but no new file can be
  // put beside it.
  std::filesystem::permissions(program_dir_, std::filesystem::perms(0555));
  publish(manifest("0.1.50", signature_));
  Answer a = call("download_and_install", {{"onEvent", 32}, {"rid", offered_update()}});
  // Given back before the expectations, so that TearDown can remove the folder whatever they find.
  std::filesystem::permissions(program_dir_, std::filesystem::perms(0755));
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.value, "install failed: the folder " + program_dir_.string() + " is not writable (Permission denied)");
  // No event at all, not even Started: an unwritable folder is noticed before anything is fetched.
  EXPECT_EQ(channel_messages(shell_, 32), std::vector<Json>{}) << "the download started";
  EXPECT_EQ(test::slurp(program_), old_program_);
}

TEST_F(Updater, APackageThatDoesNotStartHereIsRefusedAndOneThatDoesIsInstalled) {
  // A real program of this machine, and the same with its loader missing.
  const std::string runs = test::slurp("/bin/true");
  const std::string no_loader = test::with_missing_interpreter(runs);
  // If the helper returned the program unchanged, the first case would install it and say nothing
  // about missing loaders.
  ASSERT_NE(no_loader, runs);
  // With check arguments the updater starts the new program with them before it replaces the old
  // one. That is why the packages here are real programs and not the filler of elf_file().
  auto plugin = configure(server_.url("/app/desktop-latest.json"), {"--version"});
  std::filesystem::permissions(program_, std::filesystem::perms(0750));
  struct Case {
    const char* name;
    std::string package;
    std::string error;  // empty: installed
  };
  // The refused package has to come first: its case expects old_program_ to be in place, and the
  // second case replaces it.
  const std::vector<Case> cases = {
      {"its interpreter does not exist", no_loader,
       "install failed: the new program does not start on this computer: No such file or directory"},
      {"a program that starts", runs, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::write_file_text(dir_ / "candidate.bin", c.package);
    server_.route("/pkg/candidate.bin", {200, c.package});
    publish(manifest("0.1.50", test::base64(test::minisign_sign(key_, dir_ / "candidate.bin", false)), "linux-x86_64",
                     "/pkg/candidate.bin"));
    // offered_update() would ask the fixture's plugin, which has no check arguments. Check and
    // install must both go through the one made above.
    Answer offered = call("check", {{"timeout", 30000}}, plugin.get());
    ASSERT_TRUE(offered.ok && offered.value.is_object()) << offered.value;
    Answer a = call("download_and_install", {{"onEvent", 33}, {"rid", offered.value["rid"]}}, plugin.get());
    EXPECT_EQ(a.ok, c.error.empty()) << a.value;
    if (!c.error.empty()) {
      EXPECT_EQ(a.value, c.error);
    }
    EXPECT_EQ(test::slurp(program_), c.error.empty() ? c.package : old_program_);
    EXPECT_EQ(std::filesystem::status(program_).permissions(), std::filesystem::perms(0750));
    EXPECT_EQ(files_besides(program_dir_, program_), std::vector<std::string>{});
  }
}

TEST(ReplaceProgram, ANewProgramMustEndWithStatusZeroInTime) {
  const std::filesystem::path dir = test::make_temp_dir("qv-prove");
  const std::filesystem::path no_loader = dir / "no-loader";
  test::write_file_text(no_loader, test::with_missing_interpreter(test::slurp("/bin/true")));
  // Executable, so that starting it fails on the missing loader and not on its permissions. The
  // text file below keeps the mode it was created with, for the opposite case.
  std::filesystem::permissions(no_loader, std::filesystem::perms(0755));
  const std::filesystem::path text = dir / "notes.txt";
  test::write_file_text(text, "not a program\n");
  struct Case {
    const char* name;
    std::filesystem::path program;
    std::vector<std::string> args;
    std::chrono::milliseconds timeout;
    std::string error;  // after "install failed: the new program does not start on this computer: "; empty: proven
  };
  // What a program prints on standard error becomes part of the message. In the last case "exec"
  // makes sleep take over the shell's process, so ending that one process leaves no sleep running.
  const std::vector<Case> cases = {
      {"exits with 0", "/bin/sh", {"-c", "echo 'Quorvel 0.1.50'"}, 10s, ""},
      {"its interpreter does not exist", no_loader, {"--version"}, 10s, "No such file or directory"},
      {"not executable", text, {"--version"}, 10s, "Permission denied"},
      {"fails, saying why",
       "/bin/sh",
       {"-c", "echo 'error while loading shared libraries' >&2; exit 127"},
       10s,
       "it ended with status 127: error while loading shared libraries"},
      {"crashes", "/bin/sh", {"-c", "kill -SEGV $$"}, 10s, "it was ended by signal 11 (Segmentation fault)"},
      {"does not end", "/bin/sh", {"-c", "exec sleep 30"}, 300ms, "it did not end within 300 ms"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto started = std::chrono::steady_clock::now();
    Status st = prove_program_starts(c.program, c.args, c.timeout);
    // Far less than the 30 s that sleep would take, so a call that waits for the program to end by
    // itself fails here. It leaves ample room over the 300 ms limit for a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    if (c.error.empty()) {
      EXPECT_TRUE(st.ok()) << st.error();
    } else {
      ASSERT_FALSE(st.ok());
      EXPECT_EQ(st.error(), "install failed: the new program does not start on this computer: " + c.error);
    }
  }
  std::filesystem::remove_all(dir);
}

// What check_program_replaceable answers for a user other than root (who
// may write anywhere): run in a child process as "nobody".
TEST(ReplaceProgram, BeforeADownloadTheFolderMustTakeANewFileAndLetTheProgramBeReplaced) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  constexpr uid_t kNobody = 65534;
  const std::filesystem::path dir = test::make_temp_dir("qv-replaceable");
  // The child looks up the program as another user, so it must be able to pass through this parent
  // folder as well.
  std::filesystem::permissions(dir, std::filesystem::perms(0755));
  struct Case {
    const char* name;
    std::filesystem::perms folder_mode;
    uid_t program_owner;
    std::string error;  // empty: replaceable
  };
  // Putting a new file in the place of an old one changes the folder, so the folder's mode decides
  // and not the program's: the second case fails though the user owns the program. In a sticky
  // folder (01777) anyone may add files, but only the owner of a file or of the folder may replace
  // it.
  const std::vector<Case> cases = {
      {"a folder this user may write", std::filesystem::perms(0777), 0, ""},
      {"a folder this user may not write", std::filesystem::perms(0755), kNobody,
       "is not writable (Permission denied)"},
      {"a sticky folder, someone else's program", std::filesystem::perms(01777), 0,
       "has the sticky bit: only the owner of quorvel-desktop or of the folder may replace it"},
      {"a sticky folder, this user's program", std::filesystem::perms(01777), kNobody, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path folder = dir / "program";
    std::filesystem::create_directory(folder);
    // Set apart from the creation, where the process's umask would take bits such as the write bit
    // for others away.
    std::filesystem::permissions(folder, c.folder_mode);
    const std::filesystem::path program = folder / "quorvel-desktop";
    test::write_file_text(program, "old");
    ASSERT_EQ(::chown(program.c_str(), c.program_owner, c.program_owner), 0);
    // Carries the child's error text back. The exit status is kept for failures of the child
    // itself.
    int answer[2];
    ASSERT_EQ(::pipe(answer), 0);
    const pid_t child = ::fork();
    // The child leaves through _exit on each path, so it runs neither the rest of the tests nor
    // the parent's cleanup.
    if (child == 0) {
      ::close(answer[0]);
      // The group must change first: after setuid the process is no longer root and may not change
      // its group. Status 2 marks a failure here and 3 an incomplete write, so neither passes for
      // an empty, successful answer.
      if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
      Status st = check_program_replaceable(program);
      const std::string text = st.ok() ? "" : st.error();
      ::_exit(::write(answer[1], text.data(), text.size()) == ssize_t(text.size()) ? 0 : 3);
    }
    ::close(answer[1]);
    std::string text;
    char buffer[512];
    // Reads until every write end of the pipe is closed, which is why the parent closed its own
    // first; otherwise this would wait forever. Reading before waitpid also means that the child
    // cannot be stuck on a full pipe.
    for (ssize_t n; (n = ::read(answer[0], buffer, sizeof buffer)) > 0;) text.append(buffer, std::size_t(n));
    ::close(answer[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    if (c.error.empty())
      EXPECT_EQ(text, "");
    else
      EXPECT_EQ(text, "install failed: the folder " + folder.string() + " " + c.error);
    EXPECT_EQ(test::slurp(program), "old");
    // The check may try the folder out, but it must leave no file there.
    EXPECT_EQ(files_besides(folder, program), std::vector<std::string>{});
    std::filesystem::remove_all(folder);
  }
  std::filesystem::remove_all(dir);
}

TEST_F(Updater, ClosingTheUpdateEndsItsDownloadAndALaterOneStartsAfresh) {
  // Sends 100000 of the 300000 bytes and then stops, so the download is sure to be still running
  // when the update is closed.
  server_.route("/pkg/quorvel-0.1.50-setup.exe", {200, package_, false, false, "", 100000});
  publish(manifest("0.1.50", signature_));
  const std::uint32_t rid = offered_update();
  // call() blocks until the answer, so it runs on another thread while this one keeps the shell
  // going and closes the update.
  auto download = std::async(std::launch::async, [&] { return call("download", {{"onEvent", 41}, {"rid", rid}}); });
  // Two events mean Started and a first Progress: the body is on its way, not just the request.
  ASSERT_TRUE(shell_.pump_until([&] {
    auto events = channel_messages(shell_, 41);
    return events.size() >= 2;
  })) << "the download never started";
  // What the page's close does: the update's resource goes away.
  EXPECT_TRUE(shell_.app->close_resource(rid));
  // The 20 s are shorter than the 60 s after which call() gives up, so a result in this time is a
  // real answer and not "<no answer>".
  ASSERT_EQ(download.wait_for(20s), std::future_status::ready) << "the download went on after the close";
  Answer a = download.get();
  EXPECT_FALSE(a.ok);
  EXPECT_EQ(a.value, "download cancelled");

  // Now the server sends the package whole. The closed id is gone, so a new check supplies
  // another, and the bytes must be complete with nothing carried over from the first attempt.
  server_.route("/pkg/quorvel-0.1.50-setup.exe", {200, package_});
  Answer again = call("download", {{"onEvent", 42}, {"rid", offered_update()}});
  ASSERT_TRUE(again.ok) << again.value;
  auto bytes = shell_.app->resource<std::vector<std::uint8_t>>(again.value.get<std::uint32_t>());
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), package_);
}

TEST(ReplaceProgram, AStartRemovesOnlyTheTemporaryFilesNoInstallHolds) {
  const std::filesystem::path dir = test::make_temp_dir("qv-stray");
  const std::filesystem::path program = dir / "quorvel-desktop";
  // Besides the program, these are spared for different reasons: "held01" is locked below, "7" is
  // shorter than the six-character endings of the files to be removed, ".other" belongs to another
  // program, and the notes have no such name.
  const std::vector<std::string> kept = {"quorvel-desktop", ".quorvel-desktop.update-held01",
                                         ".quorvel-desktop.update-7", ".other.update-abc123", "notes.txt"};
  for (const auto& name : kept) test::write_file_text(dir / name, "x");
  test::write_file_text(dir / ".quorvel-desktop.update-abc123", "half a program");
  test::write_file_text(dir / ".quorvel-desktop.update-Zz09_x", "");
  // An install in progress holds its file locked.
  int held = ::open((dir / ".quorvel-desktop.update-held01").c_str(), O_RDONLY | O_CLOEXEC);
  // An flock lock belongs to the open file, not to the process. When the cleanup opens the file
  // again, it finds the lock taken even though the test holds it in the same process.
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  // `held` must stay open during this call, as closing it gives up the lock and the file would
  // count as a leftover.
  remove_stray_update_files(program);
  ::close(held);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) left.push_back(entry.path().filename().string());
  // A directory lists its entries in no particular order, so both lists are sorted before they are
  // compared.
  std::sort(left.begin(), left.end());
  std::vector<std::string> expected = kept;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(left, expected);
  std::filesystem::remove_all(dir);
}

TEST_F(Updater, APackageThatFailsItsSignatureIsRejected) {
  std::string tampered = package_;
  // Flips one bit of the middle byte. The size stays the same, so a comparison of lengths cannot
  // notice the change and the signature has to.
  tampered[tampered.size() / 2] ^= 0x20;
  server_.route("/pkg/tampered.exe", {200, tampered});
  std::string sig_text = test::minisign_sign(key_, dir_ / "package.exe", false);
  // The global signature is the last line of the file. Its 64 bytes make 88 Base64 characters
  // ending in "=="; cutting at the last "=" leaves one, and the line end is put back. The outer
  // Base64 is valid, so the error must come from the inner line.
  std::string unpadded = test::base64(sig_text.substr(0, sig_text.rfind('=')) + "\n");
  struct Case {
    const char* name;
    Json manifest;
    std::string error;
  };
  // Dropping the first character of signature_ leaves a length that is not a multiple of four, so
  // the outer Base64 cannot be decoded. The missing package has no route, and the server answers
  // 404 by itself.
  const std::vector<Case> cases = {
      {"signed by another key", manifest("0.1.50", other_signature_),
       "update rejected: signature verification failed: the signature was made with key "},
      {"package changed after signing", manifest("0.1.50", signature_, "linux-x86_64", "/pkg/tampered.exe"),
       "update rejected: signature verification failed: the data does not match its signature"},
      {"signature file not Base64", manifest("0.1.50", signature_.substr(1)),
       "update rejected: invalid signature: not valid Base64"},
      {"global signature lacking one =", manifest("0.1.50", unpadded),
       "update rejected: invalid signature: the global signature is not valid Base64"},
      {"package missing", manifest("0.1.50", signature_, "linux-x86_64", "/pkg/missing.exe"),
       "download failed: the server answered HTTP 404 Not Found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    publish(c.manifest);
    // The check still offers the update in each case; the signature is judged in the download,
    // once the package is there.
    const std::uint32_t rid = offered_update();
    Answer a = call("download", {{"onEvent", 21}, {"rid", rid}});
    EXPECT_FALSE(a.ok);
    ASSERT_TRUE(a.value.is_string()) << a.value;
    EXPECT_TRUE(a.value.get<std::string>().starts_with(c.error)) << a.value;
  }
}

TEST_F(Updater, HttpsChecksTheCertificate) {
  // A self-signed certificate is not in the system's store.
  const std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 -keyout '" +
                          (dir_ / "tls.key").string() + "' -out '" + (dir_ / "tls.crt").string() + "' >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "openssl could not make a certificate";
  ReleaseServer https(dir_ / "tls.crt", dir_ / "tls.key");
  https.route("/app/desktop-latest.json", {200, manifest("0.1.50", signature_).dump()});
  // Declared after `https`, so the plugin is destroyed before the server it talks to.
  auto plugin = configure(https.url("/app/desktop-latest.json"));
  Answer a = call("check", {{"timeout", 30000}}, plugin.get());
  EXPECT_FALSE(a.ok);
  ASSERT_TRUE(a.value.is_string()) << a.value;
  EXPECT_TRUE(a.value.get<std::string>().starts_with("update check failed: " + https.url("/app/desktop-latest.json")))
      << a.value;
  // The words of the TLS error come from the library, so only the address at the start and the
  // mention of TLS are fixed.
  EXPECT_NE(a.value.get<std::string>().find("TLS"), std::string::npos) << a.value;
}

TEST(HttpFetch, OnlyHttpsOrLoopbackPlainHttp) {
  struct Case {
    const char* url;
    bool allowed;
  };
  // Plain HTTP passes for literal loopback addresses, which takes in the whole 127.x.x.x range and
  // [::1]. "localhost" is refused because it is a name, and 127.0.0.1.example.com is a host name
  // too, which a comparison of the first characters would let through. The scheme is compared
  // without regard to case.
  for (const auto& c : std::vector<Case>{{"https://updates.quorvel.app/app/desktop-latest.json", true},
                                         {"HTTPS://updates.quorvel.app/x", true},
                                         {"http://127.0.0.1:8080/app/desktop-latest.json", true},
                                         {"http://127.1.2.3/x", true},
                                         {"http://[::1]:8080/x", true},
                                         {"http://localhost/x", false},
                                         {"http://updates.quorvel.app/x", false},
                                         {"http://10.0.0.1/x", false},
                                         {"http://127.0.0.1.example.com/x", false},
                                         {"ftp://127.0.0.1/x", false},
                                         {"file:///etc/passwd", false},
                                         {"not a url", false}}) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(check_fetch_url(c.url).ok(), c.allowed);
  }
}

}  // namespace
}  // namespace qv::fw
