// The GTK backend against a real X server, WebKit and a private session bus:
//   xvfb-run -a -s "-screen 0 1280x800x24" dbus-run-session -- qv_shell_tests
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "framework/gtk/gtk.backend.h"
#include "framework/json.h"
#include "shell/sni_watcher.h"

namespace qv::fw {
namespace {

using test::item_property;
using test::pump_until;
using test::TestWatcher;

// The script is a module, which is what lets kAppJs use await at its top level. The query in its
// address lets a test check that the serve hook receives the address uncut.
constexpr const char* kIndexHtml = R"(<!doctype html>
<html><head><meta charset="utf-8"><script type="module" crossorigin src="/app.js?v=1"></script></head>
<body></body></html>)";

// settle() reports how a promise ended through the "report" command, under
// a tag that the test waits for.
constexpr const char* kAppJs = R"(
const ipc = window.__QUORVEL_IPC__;
window.ipc = ipc;
window.marker = Math.random();
window.settle = (tag, promise) => promise.then(
  (value) => ipc.invoke('report', { tag, ok: true, value }),
  (error) => ipc.invoke('report', { tag, ok: false, error, type: typeof error }));
const status = async (path) => { try { return (await fetch(path)).status; } catch (_) { return 'failed'; } };
let storage;
try { localStorage.setItem('probe', 'kept'); storage = localStorage.getItem('probe'); } catch (e) { storage = String(e); }
await ipc.invoke('loaded', {
  href: location.href,
  storage,
  missing: await status('/missing.txt'),
  broken: await status('/broken'),
  handlerVisible: Boolean(window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.quorvel),
});
)";

// Quotes, a backslash and a non-ASCII character, so an answer that is badly escaped or encoded on
// its way to the page no longer equals this text.
constexpr const char* kFailText = "disk on fire: \"42\" \\ 雪";

// A plain HTTP server on the loopback interface that answers every request
// with a small page: a web address that really responds.
class LocalWebServer {
 public:
  // The system picks a free port, so parallel runs do not collide. GSocketService emits "incoming"
  // from the main loop, so a request is answered only while a test pumps that loop.
  LocalWebServer() {
    service_ = g_socket_service_new();
    port_ = g_socket_listener_add_any_inet_port(G_SOCKET_LISTENER(service_), nullptr, nullptr);
    g_signal_connect(service_, "incoming", G_CALLBACK(on_incoming), this);
    g_socket_service_start(service_);
  }
  ~LocalWebServer() {
    g_socket_service_stop(service_);
    g_object_unref(service_);
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  // Handles one connection from start to end with blocking calls on the main loop. The request is
  // read but not examined, so each path gets the same page. Returning TRUE ends the signal
  // emission.
  static gboolean on_incoming(GSocketService*, GSocketConnection* connection, GObject*, gpointer) {
    GInputStream* in = g_io_stream_get_input_stream(G_IO_STREAM(connection));
    std::string request;
    char buffer[1024];
    // The whole text gathered so far is searched, because the blank line that ends the headers can
    // be split over two reads, "\r\n" at the end of one and "\r\n" at the start of the next.
    while (request.find("\r\n\r\n") == std::string::npos) {
      gssize got = g_input_stream_read(in, buffer, sizeof buffer, nullptr, nullptr);
      // 0 means the peer closed its side and a negative value means an error. Either one ends the
      // reading, and the answer is still written.
      if (got <= 0) break;
      request.append(buffer, std::size_t(got));
    }
    const std::string body = "<!doctype html><p>web</p>";
    // Content-Length must equal the body's byte count, here 25. "Connection: close" announces the
    // close that follows the write, so the client does not try to reuse the connection.
    const std::string response =
        "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(body.size()) +
        "\r\nConnection: close\r\n\r\n" + body;
    g_output_stream_write_all(g_io_stream_get_output_stream(G_IO_STREAM(connection)), response.data(), response.size(),
                              nullptr, nullptr, nullptr);
    g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
    return TRUE;
  }

  GSocketService* service_ = nullptr;
  guint16 port_ = 0;
};

// What the hooks saw, kept for the tests to read. It is shared by the whole suite and not cleared
// between tests, so a test that needs "something new" compares with a count taken earlier or
// removes what it has read.
struct Recorder {
  std::vector<std::string> served;
  // kAppJs sends "loaded" once per run, so the size of this list counts page loads and a growing
  // size reveals a reload.
  std::vector<IpcRequest> loaded;
  // Arguments of the "report" calls in order of arrival; take_report() removes the ones it
  // returns.
  std::vector<Json> reports;
  std::vector<std::string> external;
  // The responder of the latest "hold" call. The call stays open while this is set; a test either
  // resolves it or resets it to drop the call unanswered.
  ResponderPtr held;
  // Not owned. SetUpTestSuite() sets the backend and window() sets the window; the "queued"
  // command uses both, so they must be set before a page sends it.
  Backend* backend = nullptr;
  WindowBackend* window = nullptr;
  std::vector<std::pair<std::string, TrayEvent>> tray_events;
  std::vector<std::pair<std::string, std::string>> menu_events;
};

Recorder rec;

ServedAsset text_asset(const std::string& text, const std::string& type) {
  return {std::vector<std::uint8_t>(text.begin(), text.end()), type};
}

BackendHooks test_hooks() {
  BackendHooks hooks;
  hooks.window_event = [](const std::string&, WindowEventKind kind) { return kind != WindowEventKind::CloseRequested; };
  hooks.window_destroyed = [](const std::string&) {};
  // Three kinds of answer, which the page sees differently: an asset loads, a failure makes
  // fetch() throw, and nullopt becomes a 404. The first test checks all three.
  hooks.serve = [](const std::string& path) -> std::optional<Result<ServedAsset>> {
    rec.served.push_back(path);
    // Files are matched without their query: "/app.js?v=1" becomes "/app.js". Without a '?',
    // find() returns npos and substr() keeps the whole path. The uncut path was recorded just
    // before.
    std::string file = path.substr(0, path.find('?'));
    if (file == "/index.html") return Result<ServedAsset>(text_asset(kIndexHtml, "text/html; charset=utf-8"));
    // Browsers refuse to run a module script that does not come with a JavaScript type, so this
    // type is needed for the page to start at all.
    if (file == "/app.js") return Result<ServedAsset>(text_asset(kAppJs, "text/javascript"));
    if (file == "/broken") return Result<ServedAsset>(fail("stream is corrupt"));
    return std::nullopt;
  };
  // The command set the test page talks to. Each branch must answer through the responder or
  // deliberately keep it, since the promise in the page waits for that answer.
  hooks.ipc = [](IpcRequest request, ResponderPtr responder) {
    if (request.command == "loaded") {
      rec.loaded.push_back(request);
      responder->resolve(nullptr);
    } else if (request.command == "report") {
      rec.reports.push_back(request.args);
      responder->resolve(nullptr);
    } else if (request.command == "echo") {
      responder->resolve(request.args);
    } else if (request.command == "fail") {
      responder->reject(kFailText);
    } else if (request.command == "hold") {
      // Keeping the responder keeps the call pending after this hook returns. A second "hold"
      // replaces the first responder, so tests reset it before they ask for another.
      rec.held = std::move(responder);
    } else if (request.command == "later") {
      // Answered from another thread, after the pause the page asks for.
      std::thread([responder, args = request.args] {
        // The arguments are captured by value because the request is gone once the hook returns. A
        // missing after_ms counts as 0, so { n: 2 } is answered at once while { n: 1, after_ms: 40
        // } takes at least 40 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(args.value("after_ms", 0)));
        responder->resolve(args);
      }).detach();
    } else if (request.command == "queued") {
      // Work handed to the main loop before the answer; the pause gives an
      // answer that overtook it time to reach the page first.
      rec.backend->post([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        // The page reads this flag in the then() of the same call, so the script must take effect
        // before the answer arrives. Otherwise the case reports false.
        rec.window->eval_script("window.queuedRan = true");
      });
      responder->resolve(nullptr);
    } else if (request.command == "twice") {
      // The first answer has to win and the second must have no effect. The invoke test expects
      // "first" and then checks that no further report turns up.
      responder->resolve("first");
      responder->reject("second");
    } else {
      responder->reject("unknown command " + request.command);
    }
  };
  hooks.open_external = [](const std::string& url) { rec.external.push_back(url); };
  hooks.tray_event = [](const std::string& tray, const TrayEvent& event) { rec.tray_events.emplace_back(tray, event); };
  hooks.menu_event = [](const std::string& tray, const std::string& item) { rec.menu_events.emplace_back(tray, item); };
  return hooks;
}

// Builds a square picture in RGBA byte order, four bytes per pixel: size 32 gives 32 * 32 * 4 =
// 4096 bytes, the length the tray test expects back from the bus.
Image solid_image(std::uint32_t size, std::array<std::uint8_t, 4> rgba) {
  Image image{{}, size, size};
  for (std::uint32_t i = 0; i < size * size; ++i) image.rgba.insert(image.rgba.end(), rgba.begin(), rgba.end());
  return image;
}

bool contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// One backend and one window serve all tests of the suite. Both are released from their smart
// pointers and live until the process ends, so a test must leave the window and page usable for
// the next one.
class GtkBackendTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Without a display backend_ stays null. SetUp() then skips each test, which keeps the test
    // bodies from using the null pointer.
    if (!std::getenv("DISPLAY")) return;
    // The web view's store goes to a throwaway home.
    char pattern[] = "/tmp/qv-gtk-test-XXXXXX";
    // mkdtemp() overwrites the X's in its argument, which is why the pattern is a writable array
    // and not a pointer to a literal.
    home_ = mkdtemp(pattern);
    // Both variables have to be set before the backend starts, because GLib looks up the user
    // directories once and then keeps the result.
    setenv("XDG_DATA_HOME", (home_ + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home_ + "/cache").c_str(), 1);
    backend_ = make_gtk_backend().release();
    rec.backend = backend_;
    Status started = backend_->init({"app.quorvel.test", "Quorvel"}, test_hooks());
    ASSERT_TRUE(started.ok()) << started.error();
  }

  static void TearDownTestSuite() {
    std::error_code ignored;
    // home_ is empty when there was no display, and then nothing is removed. The error_code
    // overload reports a failed removal there instead of throwing during teardown.
    if (!home_.empty()) std::filesystem::remove_all(home_, ignored);
  }

  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (run under xvfb-run)";
  }

  // The window "main" with the test page, created on first use: visible,
  // but hidden again before the main loop ran.
  static WindowBackend& window() {
    if (!window_) {
      WindowConfig config;
      config.label = "main";
      config.title = "Quorvel";
      config.width = 1280;
      config.height = 800;
      config.min_width = 960;
      config.min_height = 640;
      Image icon = solid_image(16, {200, 100, 50, 255});
      auto made = backend_->create_window(config, app_url("index.html"), &icon);
      // This function returns a reference, so it has nothing to hand back on failure, and the
      // ASSERT macros work only in functions that return void. Ending the process with a message
      // is what remains.
      if (!made.ok()) {
        std::fprintf(stderr, "cannot create the window: %s\n", made.error().c_str());
        std::abort();
      }
      window_ = std::move(made).value().release();
      rec.window = window_;
      // This must come before the first pump: the first test checks that a hide() at this point
      // keeps the window from appearing.
      EXPECT_TRUE(window_->hide().ok());
      // kAppJs defines ipc, settle and marker before it sends "loaded", so once that call is here
      // other tests may run scripts that use them.
      EXPECT_TRUE(pump_until([] { return !rec.loaded.empty(); })) << "the page never called in";
    }
    return *window_;
  }

  // Runs script in the page and waits for its report tagged `tag`, which it
  // returns without the tag.
  static Json page_report(const std::string& tag, const std::string& script) {
    window().eval_script(script);
    Json found;
    // If no report comes before pump_until() gives up, found is still null. Callers then fail on
    // their comparison instead of waiting forever.
    pump_until([&] { return !(found = take_report(tag)).is_null(); });
    return found;
  }

  // Removes and returns the oldest report with this tag, or null when there is none. It does not
  // pump the loop, so a null result proves absence only after a barrier call has come back.
  static Json take_report(const std::string& tag) {
    for (auto it = rec.reports.begin(); it != rec.reports.end(); ++it) {
      if (it->value("tag", "") != tag) continue;
      // The report is moved out before erase() destroys its element. The iterator is invalid after
      // that, so the function returns without continuing the loop.
      Json report = std::move(*it);
      rec.reports.erase(it);
      // Without the tag, a report can be compared directly with an expected value such as {"ok":
      // true, "value": "first"}.
      report.erase("tag");
      return report;
    }
    return nullptr;
  }

  static std::string home_;
  static Backend* backend_;
  static WindowBackend* window_;
};

std::string GtkBackendTest::home_;
Backend* GtkBackendTest::backend_ = nullptr;
WindowBackend* GtkBackendTest::window_ = nullptr;

TEST_F(GtkBackendTest, PageLoadsFromTheAppSchemeWhileTheWindowStaysHidden) {
  window();
  ASSERT_FALSE(rec.loaded.empty());
  const IpcRequest& call = rec.loaded.front();
  EXPECT_EQ(call.window, "main");
  EXPECT_EQ(call.origin, "quorvel://localhost");
  EXPECT_TRUE(call.main_frame);
  EXPECT_EQ(call.args["href"], "quorvel://localhost/index.html");
  EXPECT_TRUE(contains(rec.served, "/app.js?v=1")) << "the module script is served with its query";
  EXPECT_EQ(call.args["storage"], "kept") << "local storage works for the app origin";
  EXPECT_EQ(call.args["missing"], 404);
  EXPECT_EQ(call.args["broken"], "failed") << "a file that cannot be served fails the request";
  EXPECT_EQ(call.args["handlerVisible"], false) << "the message handler is out of the page's reach";

  // A hide() before the main loop ran cancels the start-up show.
  EXPECT_EQ(window().is_visible().value(), false);
  // Shows the window and hides it again, so that later tests find it in the state window() left it
  // in.
  ASSERT_TRUE(window().show().ok());
  EXPECT_EQ(window().is_visible().value(), true);
  EXPECT_EQ(window().is_minimized().value(), false);
  ASSERT_TRUE(window().hide().ok());
  EXPECT_EQ(window().is_visible().value(), false);
}

TEST_F(GtkBackendTest, InvokeResolvesWithTheValueAndRejectsWithTheShellsText) {
  struct Case {
    const char* call;
    Json expected;
  };
  const Case cases[] = {
      {"ipc.invoke('echo', { n: 1.5, s: '雪', list: [1, null, { deep: true }] })",
       {{"ok", true}, {"value", {{"n", 1.5}, {"s", "雪"}, {"list", {1, nullptr, {{"deep", true}}}}}}}},
      {"ipc.invoke('echo')", {{"ok", true}, {"value", Json::object()}}},
      {"ipc.invoke('fail', {})", {{"ok", false}, {"error", kFailText}, {"type", "string"}}},
      {"ipc.invoke('missing', {})", {{"ok", false}, {"error", "unknown command missing"}, {"type", "string"}}},
      {"ipc.invoke('later', { after_ms: 5 })", {{"ok", true}, {"value", {{"after_ms", 5}}}}},
      {"ipc.invoke('twice')", {{"ok", true}, {"value", "first"}}},
      // The answer does not overtake work the shell queued before it.
      {"ipc.invoke('queued').then(() => window.queuedRan === true)", {{"ok", true}, {"value", true}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(page_report("case", std::string("settle('case', ") + c.call + ")"), c.expected) << c.call;
  // Calls reach the shell in order, so a second answer to any case would be here by now.
  EXPECT_EQ(page_report("barrier", "settle('barrier', ipc.invoke('echo', {}))")["ok"], true);
  // The barrier's answer was taken under its own tag, so a "case" report still in the list can
  // only come from a second answer to one of the calls above.
  EXPECT_TRUE(take_report("case").is_null()) << "a call was answered twice";

  // Answers that come back out of order, from other threads, reach their own calls.
  Json all = page_report("all", R"(settle('all', Promise.all([
    ipc.invoke('later', { n: 1, after_ms: 40 }), ipc.invoke('later', { n: 2 }), ipc.invoke('echo', { n: 3 })])))");
  // Promise.all keeps the order of the calls, not of the answers: n 2 is answered well before n 1,
  // which waits 40 ms, yet n 1 comes first. A mix-up of answers would swap the values.
  EXPECT_EQ(all, Json({{"ok", true}, {"value", {{{"n", 1}, {"after_ms", 40}}, {{"n", 2}}, {{"n", 3}}}}}));

  // Arguments that are not JSON reject the call in the page.
  Json unserialisable = page_report("bigint", "settle('bigint', ipc.invoke('echo', { big: 10n }))");
  // JSON.stringify() throws a TypeError on a BigInt. The type check below shows that the page gets
  // text, as with other rejections, and not the error object.
  EXPECT_EQ(unserialisable["ok"], false);
  EXPECT_EQ(unserialisable["type"], "string");

  // A request without a command still gets an answer.
  Json malformed = page_report("raw", R"(
    document.addEventListener('quorvel-ipc-reply', (event) => {
      const reply = JSON.parse(event.detail);
      if (reply.id === 'raw') ipc.invoke('report', { tag: 'raw', ...reply });
    });
    document.dispatchEvent(new CustomEvent('quorvel-ipc-request', { detail: JSON.stringify({ id: 'raw', args: {} }) }));
  )");
  // The raw event bypasses invoke(). The listener copies the fields of the reply with id 'raw'
  // into a report, so ok and error here are those of the reply itself.
  EXPECT_EQ(malformed["ok"], false);
  // Checked with ASSERT because the get() on the next line needs a string; anything else has to
  // stop the test here.
  ASSERT_TRUE(malformed["error"].is_string()) << malformed;
  EXPECT_TRUE(malformed["error"].get<std::string>().starts_with("malformed IPC message")) << malformed;
}

TEST_F(GtkBackendTest, ChannelsDeliverPayloadsFromTheShell) {
  Json registered = page_report("channel-id", R"(
    window.channelId = ipc.transformCallback((payload) => ipc.invoke('report', { tag: 'payload', payload }), true);
    ipc.invoke('report', { tag: 'channel-id', id: window.channelId });
  )");
  // The id is pasted into script text below, so the test stops here if it is not an integer.
  ASSERT_TRUE(registered["id"].is_number_integer()) << registered;
  // The quote, the closing script tag and the non-ASCII character would break a delivery that
  // pasted the payload into script text without escaping.
  Json payload = {{"notificationId", "n-1"}, {"text", "\"</script>\" 雪"}};
  // The payload is dumped twice: the first dump gives JSON text, the second turns that text into a
  // script string literal. {"a":1} becomes "{\"a\":1}" with its outer quotes, and the page's
  // callback receives the parsed object.
  std::string call =
      "window.__QUORVEL_IPC__.__channel(" + registered["id"].dump() + ", " + Json(payload.dump()).dump() + ")";
  window().eval_script(call);
  window().eval_script(call);  // a once-channel is gone after its first payload
  // Calls reach the shell in order, so this report comes after any payload's.
  EXPECT_EQ(page_report("barrier", "settle('barrier', ipc.invoke('echo', {}))")["ok"], true);
  EXPECT_EQ(take_report("payload"), Json({{"payload", payload}}));
  EXPECT_TRUE(take_report("payload").is_null()) << "a second payload reached a once-channel";
}

TEST_F(GtkBackendTest, UnansweredCallsRejectAndLateAnswersAreHarmless) {
  window().eval_script("settle('held', ipc.invoke('hold', {}))");
  ASSERT_TRUE(pump_until([] { return rec.held != nullptr; }));
  rec.held.reset();  // the engine drops the call without answering
  Json held;
  ASSERT_TRUE(pump_until([&] { return !(held = take_report("held")).is_null(); }));
  EXPECT_EQ(held["ok"], false);
  EXPECT_EQ(held["type"], "string");
  EXPECT_NE(held["error"], "");

  // An answer that arrives after the page reloaded reaches nobody.
  window().eval_script("ipc.invoke('hold', {})");
  // The earlier reset() left held null, so a non-null value here can only be the responder of this
  // second call.
  ASSERT_TRUE(pump_until([] { return rec.held != nullptr; }));
  // Counted before the reload is requested, so the wait below ends when the new page has run its
  // script and not because of an earlier load.
  std::size_t loads = rec.loaded.size();
  window().eval_script("location.reload()");
  ASSERT_TRUE(pump_until([&] { return rec.loaded.size() > loads; }));
  rec.held->resolve("late");
  rec.held.reset();
  // The late answer was given first, so a correct result here shows that it neither broke the
  // bridge nor settled a call of the new page.
  EXPECT_EQ(page_report("after", "settle('after', ipc.invoke('echo', { after: 'reload' }))"),
            Json({{"ok", true}, {"value", {{"after", "reload"}}}}));
}

TEST_F(GtkBackendTest, TheTopFrameStaysInTheAppAndWebAddressesGoToTheSystem) {
  window();
  std::size_t loads = rec.loaded.size();
  // marker is a random number drawn on each page load, so an equal report means the same document
  // is still there. The address alone would not reveal a reload.
  const std::string alive = "settle('alive', ipc.invoke('echo', { marker: window.marker, href: location.href }))";
  Json before = page_report("alive", alive);
  ASSERT_EQ(before["ok"], true);

  struct Case {
    const char* script;
    const char* external;  // what the system gets
  };
  const Case cases[] = {
      {"location.href = 'https://example.invalid/'", "https://example.invalid/"},
      // The file: attempt comes first; the https one after it is the barrier.
      {"location.href = 'file:///etc/passwd'; setTimeout(() => { location.href = 'https://example.invalid/after-file'; "
       "})",
       "https://example.invalid/after-file"},
      {"window.open('https://example.invalid/popup')", "https://example.invalid/popup"},
      {"const a = document.createElement('a'); a.href = 'https://example.invalid/blank'; a.target = '_blank';"
       "document.body.append(a); a.click();",
       "https://example.invalid/blank"},
  };
  for (const Case& c : cases) {
    window().eval_script(c.script);
    // rec.external keeps entries from earlier cases, which is why each case uses an address of its
    // own.
    EXPECT_TRUE(pump_until([&] { return contains(rec.external, c.external); })) << c.script;
    EXPECT_EQ(page_report("alive", alive), before) << "the page survived " << c.script;
  }
  EXPECT_FALSE(contains(rec.external, "file:///etc/passwd"));

  // A web page that answers is stopped at its response and handed out too.
  LocalWebServer web;
  // The server answers from the same main loop that pump_until() runs, so no extra thread is
  // needed.
  window().eval_script("location.href = '" + web.url("/top") + "'");
  EXPECT_TRUE(pump_until([&] { return contains(rec.external, web.url("/top")); }));
  EXPECT_EQ(page_report("alive", alive), before);

  // A frame inside the page may load the web; it is not handed out.
  Json framed = page_report("framed", R"(
    const frame = document.createElement('iframe');
    frame.onload = () => ipc.invoke('report', { tag: 'framed' });
    frame.src = ')" + web.url("/frame") + R"(';
    document.body.append(frame);
  )");
  // The report holds nothing but its tag, so a loaded frame gives an empty object. Null means that
  // no report came.
  EXPECT_FALSE(framed.is_null()) << "the frame loaded";
  EXPECT_FALSE(contains(rec.external, web.url("/frame")));
  EXPECT_EQ(page_report("alive", alive), before);
  EXPECT_EQ(rec.loaded.size(), loads) << "the page never reloaded";
}

// A plain TEST without the fixture: the verdict depends only on two strings, so these cases run
// without a display too.
TEST(MainFrameVerdictTest, OnlyTheAppsOriginLoadsAndOnlyWebAddressesGoOut) {
  struct Case {
    const char* uri;
    // A second origin that may load in the main frame; an empty string means there is none.
    const char* extra_origin;
    MainFrameVerdict verdict;
  };
  const Case cases[] = {
      {"quorvel://localhost/index.html", "", MainFrameVerdict::Load},
      {"QUORVEL://LocalHost/app/home?x=1#y", "", MainFrameVerdict::Load},
      {"quorvel://localhost:8080/", "", MainFrameVerdict::Refuse},
      {"quorvel://evil/", "", MainFrameVerdict::Refuse},
      {"https://example.com/", "", MainFrameVerdict::OpenExternally},
      {"HTTP://Example.com", "", MainFrameVerdict::OpenExternally},
      {"http://localhost:5173/app", "http://localhost:5173", MainFrameVerdict::Load},
      {"http://localhost:5174/", "http://localhost:5173", MainFrameVerdict::OpenExternally},
      {"https://localhost:5173/", "http://localhost:5173", MainFrameVerdict::OpenExternally},
      {"http://localhost:80/", "http://localhost", MainFrameVerdict::Load},
      {"file:///etc/passwd", "", MainFrameVerdict::Refuse},
      {"data:text/html,hi", "", MainFrameVerdict::Refuse},
      {"blob:quorvel://localhost/0b8c", "", MainFrameVerdict::Refuse},
      {"about:blank", "", MainFrameVerdict::Refuse},
      {"javascript:alert(1)", "", MainFrameVerdict::Refuse},
      {"mailto:someone@example.com", "", MainFrameVerdict::Refuse},
      {"not an address", "", MainFrameVerdict::Refuse},
  };
  for (const Case& c : cases)
    EXPECT_EQ(main_frame_verdict(c.uri, c.extra_origin), c.verdict) << c.uri << " with " << c.extra_origin;
}

TEST_F(GtkBackendTest, RunEndsWithTheCodeGivenToQuitFromAnyThread) {
  // Both flags start with the value that fails the test, so work that never ran cannot pass for
  // success.
  bool posted_ran_on_main = false;
  bool worker_is_main = true;
  std::thread poster([&] {
    worker_is_main = backend_->on_main_thread();
    // The thread may get here before run() has started. The posted work must then wait for the
    // loop, or run() would never receive its quit.
    backend_->post([&] {
      posted_ran_on_main = backend_->on_main_thread();
      backend_->quit(7);
    });
  });
  EXPECT_EQ(backend_->run(), 7);
  // The join comes before the flags are read, and a std::thread that is still joinable when
  // destroyed would end the process.
  poster.join();
  EXPECT_TRUE(posted_ran_on_main);
  EXPECT_FALSE(worker_is_main);

  // Here quit() itself is called off the main thread, possibly before run() begins. Expecting 3
  // also shows that the loop can run a second time and that the earlier 7 does not linger.
  std::thread quitter([&] { backend_->quit(3); });
  EXPECT_EQ(backend_->run(), 3);
  quitter.join();
}

// ---- the tray ----

TrayConfig main_tray_config() {
  TrayConfig config;
  config.id = "main";
  // Four different bytes, so a wrong channel order on the bus shows up in the comparison.
  config.icon = solid_image(32, {0x11, 0x22, 0x33, 0x44});
  config.tooltip = "Quorvel - 3";
  config.menu = {{"show", "显示 Quorvel", true}, {"hide", "隐藏窗口", true}, {"quit", "退出", true}};
  return config;
}

struct Pixmap {
  gint32 width = 0, height = 0;
  std::vector<std::uint8_t> argb;
};

// The item's "IconPixmap", read through the bus; empty when unreadable.
std::vector<Pixmap> item_pixmaps(TestWatcher& watcher, const std::string& service) {
  std::vector<Pixmap> out;
  GVariant* pixmaps = item_property(watcher, service, "IconPixmap");
  if (!pixmaps) return out;
  for (gsize i = 0; i < g_variant_n_children(pixmaps); ++i) {
    Pixmap pixmap;
    GVariant* bytes = nullptr;
    // "@ay" hands out a new reference to the byte array, which has to be released separately from
    // the list it came from.
    g_variant_get_child(pixmaps, i, "(ii@ay)", &pixmap.width, &pixmap.height, &bytes);
    gsize length = 0;
    auto* argb = static_cast<const std::uint8_t*>(g_variant_get_fixed_array(bytes, &length, 1));
    // The pointer leads into the variant's own memory, so the bytes are copied before the variant
    // is released.
    pixmap.argb.assign(argb, argb + length);
    g_variant_unref(bytes);
    out.push_back(std::move(pixmap));
  }
  g_variant_unref(pixmaps);
  return out;
}

// The title of the item's "ToolTip"; nullopt when unreadable.
std::optional<std::string> item_tooltip_title(TestWatcher& watcher, const std::string& service) {
  GVariant* tooltip = item_property(watcher, service, "ToolTip");
  if (!tooltip) return std::nullopt;
  const char* title = nullptr;
  // The title is the third member of the tooltip tuple, hence index 2. "&s" borrows the string
  // from the variant, so it is copied before the unref.
  g_variant_get_child(tooltip, 2, "&s", &title);
  std::string text = title ? title : "";
  g_variant_unref(tooltip);
  return text;
}

TEST_F(GtkBackendTest, TrayIsAStatusNotifierItemWhenAWatcherIsOnTheBus) {
  if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) GTEST_SKIP() << "needs a session bus (run under dbus-run-session)";
  // The watcher must exist before the tray is created, because its presence on the bus decides
  // which variant the backend picks.
  TestWatcher watcher;
  auto made = backend_->create_tray(main_tray_config());
  ASSERT_TRUE(made.ok()) << made.error();
  std::unique_ptr<TrayBackend> tray = std::move(made).value();
  // The variant has no value until the bus has answered, which needs the main loop to run.
  ASSERT_TRUE(pump_until([&] { return gtk_tray_variant(*tray).has_value(); })) << "the bus never answered";
  EXPECT_EQ(gtk_tray_variant(*tray), GtkTrayVariant::StatusNotifierItem);
  ASSERT_TRUE(pump_until([&] { return !watcher.registered.empty(); })) << "the item never registered";
  const std::string service = watcher.registered[0];
  // The name must hold this process's id and a number: for process 4242,
  // "org.kde.StatusNotifierItem-4242-1" would match.
  EXPECT_TRUE(
      std::regex_match(service, std::regex("org\\.kde\\.StatusNotifierItem-" + std::to_string(getpid()) + "-[0-9]+")))
      << service;

  // One 32x32 pixmap, ARGB in network byte order.
  std::vector<Pixmap> pixmaps = item_pixmaps(watcher, service);
  ASSERT_EQ(pixmaps.size(), 1u);
  EXPECT_EQ(pixmaps[0].width, 32);
  EXPECT_EQ(pixmaps[0].height, 32);
  ASSERT_EQ(pixmaps[0].argb.size(), 32u * 32u * 4u);
  // The colour went in as RGBA 11 22 33 44 and must come out with alpha first, as 44 11 22 33.
  EXPECT_EQ(std::vector<std::uint8_t>(pixmaps[0].argb.begin(), pixmaps[0].argb.begin() + 4),
            (std::vector<std::uint8_t>{0x44, 0x11, 0x22, 0x33}));

  // The menu, in order, and a click on one of its items.
  GVariant* menu_path = item_property(watcher, service, "Menu");
  ASSERT_NE(menu_path, nullptr);
  std::string menu = g_variant_get_string(menu_path, nullptr);
  g_variant_unref(menu_path);
  std::vector<std::string> labels;
  // Stays -1 if the label is not found, and the ASSERT below then stops the test before it clicks
  // on an unknown entry.
  gint32 hide_id = -1;
  for (const test::MenuEntry& entry : test::menu_entries(watcher, service, menu)) {
    labels.push_back(entry.label);
    if (entry.label == "隐藏窗口") hide_id = entry.id;
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"显示 Quorvel", "隐藏窗口", "退出"}));
  ASSERT_NE(hide_id, -1);
  EXPECT_EQ(test::click_menu_entry(watcher, service, menu, hide_id), "");
  ASSERT_TRUE(pump_until([] { return !rec.menu_events.empty(); }));
  EXPECT_EQ(rec.menu_events.back(), (std::pair<std::string, std::string>{"main", "hide"}));

  // Activate is one left click.
  std::size_t events = rec.tray_events.size();
  GVariant* done = test::bus_call(watcher.bus(), service, "/StatusNotifierItem", "org.kde.StatusNotifierItem",
                                  "Activate", g_variant_new("(ii)", 0, 0), nullptr);
  if (done) g_variant_unref(done);
  ASSERT_TRUE(pump_until([&] { return rec.tray_events.size() > events; }));
  // The wait ends at the first new event; this check then rejects an activation that was reported
  // as two, such as a press and a release.
  ASSERT_EQ(rec.tray_events.size(), events + 1);
  const auto& [tray_id, event] = rec.tray_events.back();
  EXPECT_EQ(tray_id, "main");
  EXPECT_EQ(event.kind, TrayEvent::Kind::Click);
  EXPECT_EQ(event.button, MouseButton::Left);
  EXPECT_EQ(event.state, ButtonState::Up);

  // A tooltip change is announced and read back.
  bool announced = false;
  // Subscribed before the tooltip changes, so the signal cannot be missed. The handler writes to a
  // local variable, so the subscription has to end before that variable goes out of scope.
  guint subscription = g_dbus_connection_signal_subscribe(
      watcher.bus(), service.c_str(), "org.kde.StatusNotifierItem", "NewToolTip", "/StatusNotifierItem", nullptr,
      G_DBUS_SIGNAL_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*, gpointer flag) {
        *static_cast<bool*>(flag) = true;
      },
      &announced, nullptr);
  EXPECT_EQ(item_tooltip_title(watcher, service), "Quorvel - 3");
  ASSERT_TRUE(tray->set_tooltip(std::nullopt).ok());
  EXPECT_TRUE(pump_until([&] { return announced; }));
  // A tooltip of nullopt reads back as an empty title; a nullopt result here would mean that the
  // property could not be read.
  EXPECT_EQ(item_tooltip_title(watcher, service), "");
  g_dbus_connection_signal_unsubscribe(watcher.bus(), subscription);
}

// The bus answers through the main loop; the shell sets the icon's tooltip
// and picture from the page at any time, also before that answer.
TEST_F(GtkBackendTest, TrayChangesMadeBeforeTheBusAnswersReachTheItem) {
  if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) GTEST_SKIP() << "needs a session bus (run under dbus-run-session)";
  TestWatcher watcher;
  auto made = backend_->create_tray(main_tray_config());
  ASSERT_TRUE(made.ok()) << made.error();
  std::unique_ptr<TrayBackend> tray = std::move(made).value();
  // The loop is not pumped between create_tray() and these three calls, so they reach the tray
  // while the bus answer is still outstanding.
  ASSERT_TRUE(tray->set_tooltip("Quorvel - 7").ok());
  ASSERT_TRUE(tray->set_icon(solid_image(16, {0x55, 0x66, 0x77, 0xff})).ok());
  ASSERT_TRUE(tray->set_visible(false).ok());
  ASSERT_TRUE(pump_until([&] { return !watcher.registered.empty(); })) << "the item never registered";
  const std::string service = watcher.registered[0];

  EXPECT_EQ(item_tooltip_title(watcher, service), "Quorvel - 7");
  std::vector<Pixmap> pixmaps = item_pixmaps(watcher, service);
  ASSERT_EQ(pixmaps.size(), 1u);
  // 16 is the size of the new picture; 32 would mean that the one from the configuration was
  // registered.
  EXPECT_EQ(pixmaps[0].width, 16);

  GVariant* status = item_property(watcher, service, "Status");
  ASSERT_NE(status, nullptr);
  // An item hidden with set_visible(false) stays registered and reports itself as "Passive".
  EXPECT_STREQ(g_variant_get_string(status, nullptr), "Passive");
  g_variant_unref(status);
}

TEST_F(GtkBackendTest, TrayFallsBackToTheStatusIconWithoutAWatcher) {
  // No TestWatcher is created here, and those of the tests above ended with their scopes, so the
  // backend finds no watcher to register with.
  auto made = backend_->create_tray(main_tray_config());
  ASSERT_TRUE(made.ok()) << made.error();
  ASSERT_TRUE(pump_until([&] { return gtk_tray_variant(*made.value()).has_value(); })) << "the bus never answered";
  EXPECT_EQ(gtk_tray_variant(*made.value()), GtkTrayVariant::StatusIcon);
  EXPECT_TRUE(made.value()->set_tooltip("Quorvel - 99+").ok());
  // A 4x4 picture needs 4 * 4 * 4 = 64 bytes and this one has 3, so set_icon() must report a
  // failure.
  EXPECT_FALSE(made.value()->set_icon(Image{{1, 2, 3}, 4, 4}).ok()) << "pixels that do not match the size";
}

}  // namespace
}  // namespace qv::fw
