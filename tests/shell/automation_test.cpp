// The page inside the real shell, driven by WebKit's WebDriver: the test
// build quorvel-desktop-automation (the shell with QUORVEL_AUTOMATION, which
// hands its window "main" to a WebDriver session) started by
// WebKitWebDriver under Xvfb and a private session bus, with fresh XDG
// directories. Scripts in the page call the shell the way the desktop
// bridge does, through window.__QUORVEL_IPC__.invoke.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "framework/image.h"
#include "shell/notification_server.h"
#include "shell/page_scripts.h"
#include "shell/private_home.h"
#include "shell/sni_watcher.h"
#include "shell/stand_in.h"
#include "shell/webdriver.h"
#include "shell/x_probe.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;
using fw::Json;

constexpr int kStartSeconds = 90;  // the driver, then a cold WebKit start on a busy machine
constexpr int kStepSeconds = 20;

// One invoke() in the page: {"ok": true, "value": …} or {"ok": false,
// "error": "<the rejection's text>"}.
constexpr const char* kInvokeScript = R"JS(
const [command, args] = arguments;
const done = arguments[arguments.length - 1];
window.__QUORVEL_IPC__.invoke(command, args).then(
  (value) => done({ ok: true, value: value === undefined ? null : value }),
  (error) => done({ ok: false, error: String(error) }));
)JS";

class AutomationTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef QV_AUTOMATION_EXE
    GTEST_SKIP() << "needs the test build of the shell (configure with -DQUORVEL_AUTOMATION=ON)";
#else
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (run under xvfb-run)";
    ASSERT_TRUE(x_.ok()) << "cannot open the display";
    home_.emplace("qv-automation-test");
#endif
  }

  void TearDown() override {
    if (driver_ && HasFailure())
      std::fprintf(stderr, "---- driver and shell output ----\n%s\n", driver_->log().c_str());
    driver_.reset();  // ends the driver, the shell and its web processes
    service_.reset();
    home_.reset();
  }

  // The stand-in service on a port of its own; the shell started after it
  // sends its requests there.
  void start_service() {
    service_.emplace(home_->environment(), home_->root() / "service.log", kStartSeconds);
    ASSERT_FALSE(service_->url().empty()) << service_->error();
  }
  std::vector<std::string> service_env() const { return {"QUORVEL_AUTOMATION_API_BASE=" + service_->url() + "/api"}; }

  // Runs `script` (the body of an async function, answering by calling its
  // last argument) until it answers true, for at most `seconds`.
  bool page_until(const std::string& script, int seconds, const Json& args = Json::array()) {
    return pump_until(
        [&] {
          auto answer = driver_->execute_async(script, args, kStepSeconds);
          return answer && *answer == Json(true);
        },
        seconds);
  }

  // Signs in through the sign-in form, as a user would, and waits for the
  // home page.
  void sign_in_through_the_page(const std::string& email, const std::string& password) {
    ASSERT_TRUE(page_until(sign_in_form_script(email, password), kStartSeconds)) << "the sign-in form never showed";
    ASSERT_TRUE(page_until("arguments[0](location.pathname === '/app/home')", kStartSeconds))
        << "the sign-in did not reach the home page";
  }

  // The stand-in, then the shell signed in as the demo user through the page.
  void start_signed_in_shell() {
    start_service();
    if (HasFatalFailure()) return;
    start_shell(service_env());
    if (HasFatalFailure()) return;
    sign_in_through_the_page("demo@quorvel.test", "quorvel-demo");
  }

  // Starts the driver and, through a new session, the shell (with `env`
  // added to its environment); waits for the page with its IPC interface.
  void start_shell([[maybe_unused]] const std::vector<std::string>& env = {}) {
#ifdef QV_AUTOMATION_EXE
    std::vector<std::string> environment = home_->environment();
    environment.insert(environment.end(), env.begin(), env.end());
    driver_ = std::make_unique<WebDriver>(environment, home_->root() / "driver.log");
    auto opened = driver_->open_app(QV_AUTOMATION_EXE, kStartSeconds);
    ASSERT_TRUE(opened) << opened.error();
#endif
  }

  // The stand-in, then the shell signed in as the demo user with nothing
  // unread (so the notifications a test sends are the whole count), connected
  // to the realtime channel; `item` is the name of its tray item.
  void start_demo_shell_with_tray(TestWatcher& watcher, std::string& item) {
    start_service();
    if (HasFatalFailure()) return;
    auto token = service_->sign_in("demo@quorvel.test", "quorvel-demo");
    ASSERT_TRUE(token) << token.error();
    ASSERT_TRUE(service_->api("PATCH", "/notifications/read-all", nullptr, *token));

    start_shell(service_env());
    if (HasFatalFailure()) return;
    sign_in_through_the_page("demo@quorvel.test", "quorvel-demo");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(pump_until(
        [&] {
          auto open = service_->control("GET", "/realtime/connections");
          return open && open->size() == 1;
        },
        kStepSeconds))
        << "the page never connected to the realtime channel";
    ASSERT_TRUE(pump_until([&] { return !watcher.registered.empty(); }, kStepSeconds)) << "no tray item";
    item = watcher.registered[0];
  }

  Json invoke(const std::string& command, const Json& args = Json::object()) {
    auto answer = driver_->execute_async(kInvokeScript, Json::array({command, args}), kStepSeconds);
    if (!answer) return Json{{"driver error", answer.error()}};
    return *answer;
  }

  // For comparing answers whatever the order of their keys.
  static nlohmann::json same_keys(const Json& value) { return nlohmann::json::parse(value.dump()); }

  std::string read_config_file(const std::string& name) const {
    std::ifstream in(home_->config() / QV_IDENTIFIER / name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::optional<PrivateHome> home_;
  std::optional<StandIn> service_;
  XProbe x_;
  std::unique_ptr<WebDriver> driver_;
};

TEST_F(AutomationTest, ThePageCallsTheShellThroughTheBridgeAndRefusedKeysReject) {
  start_shell();
  if (HasFatalFailure()) return;

  // What the bridge's getDesktopDeviceInfo asks for: a new id, kept in
  // device-id.txt.
  Json device = invoke("get_desktop_device_info");
  ASSERT_EQ(device.value("ok", false), true) << device.dump();
  const Json& info = device["value"];
  ASSERT_TRUE(info.is_object()) << device.dump();
  ASSERT_TRUE(info["deviceId"].is_string()) << device.dump();
  const std::string id = info["deviceId"].get<std::string>();
  EXPECT_EQ(id.size(), 36u) << id;
  EXPECT_EQ(info["platform"], "windows");
  EXPECT_EQ(read_config_file("device-id.txt").find(id), 0u) << "the id in the file differs from " << id;

  struct Case {
    const char* command;
    Json args;
    Json expected;
  };
  const Case cases[] = {
      {"set_desktop_unread_badge", {{"count", 3}}, {{"ok", true}, {"value", nullptr}}},
      {"is_desktop_native_notification_available", Json::object(), {{"ok", true}, {"value", true}}},
      {"set_desktop_unread_badge",
       {{"count", "3"}},
       {{"ok", false},
        {"error",
         "invalid args `count` for command `set_desktop_unread_badge`: invalid type: string \"3\", expected i32"}}},
      // The shell reads no page message nested deeper than it can copy.
      {"set_desktop_unread_badge",
       {{"count", Json::parse(std::string(70, '[') + std::string(70, ']'))}},
       {{"ok", false}, {"error", "malformed IPC message: JSON is nested deeper than 64 levels"}}},
      // The window plugin's close is not on the allow-list.
      {"plugin:window|close",
       Json::object(),
       {{"ok", false}, {"error", "Command plugin:window|close not allowed by ACL"}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(same_keys(invoke(c.command, c.args)), same_keys(c.expected)) << c.command << " " << c.args.dump();
}

TEST_F(AutomationTest, TheAttentionRequestSetsTheWindowsUrgencyHintAndTheClearRemovesIt) {
  start_shell();
  if (HasFatalFailure()) return;
  const pid_t shell = driver_->program_pid();
  ASSERT_GT(shell, 0) << "the driver started no program";
  std::optional<XWindowId> window;
  pump_until(
      [&] {
        window = x_.window_of(shell, "Quorvel", 960, 640);
        return window && x_.viewable(*window);
      },
      kStepSeconds);
  ASSERT_TRUE(window && x_.viewable(*window)) << "the main window is not on screen";
  ASSERT_FALSE(x_.demands_attention(*window));

  for (const bool set : {true, false, true, false}) {
    const char* command = set ? "request_desktop_user_attention" : "clear_desktop_user_attention";
    EXPECT_EQ(same_keys(invoke(command)), same_keys({{"ok", true}, {"value", nullptr}})) << command;
    pump_until([&] { return x_.demands_attention(*window) == set; }, kStepSeconds);
    EXPECT_EQ(x_.demands_attention(*window), set) << "after " << command;
  }
}

// The tooltip text of the tray item.
std::string tray_tooltip(TestWatcher& watcher, const std::string& item) {
  GVariant* tooltip = item_property(watcher, item, "ToolTip");
  if (!tooltip) return {};
  const char* title = nullptr;
  g_variant_get_child(tooltip, 2, "&s", &title);
  std::string text = title ? title : "";
  g_variant_unref(tooltip);
  return text;
}

// The tray item's picture, as the bytes of its pixmaps.
std::string tray_picture(TestWatcher& watcher, const std::string& item) {
  GVariant* pixmaps = item_property(watcher, item, "IconPixmap");
  if (!pixmaps) return {};
  std::string bytes = g_variant_print(pixmaps, FALSE);
  g_variant_unref(pixmaps);
  return bytes;
}

TEST_F(AutomationTest, NotificationsInTheBackgroundToastFlagTheTrayAndAClickOpensThem) {
  if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) GTEST_SKIP() << "needs a session bus (run under dbus-run-session)";
  TestWatcher watcher;
  ASSERT_TRUE(watcher.owns_name());
  TestNotificationServer toasts;
  ASSERT_TRUE(toasts.owns_name());
  std::string item;
  start_demo_shell_with_tray(watcher, item);
  if (HasFatalFailure()) return;
  const pid_t shell = driver_->program_pid();
  std::optional<XWindowId> window;
  pump_until([&] { return (window = x_.window_of(shell, "Quorvel", 960, 640)) && x_.viewable(*window); }, kStepSeconds);
  ASSERT_TRUE(window) << "the main window is not on screen";
  ASSERT_TRUE(pump_until([&] { return tray_tooltip(watcher, item) == "Quorvel"; }, kStepSeconds));
  const std::string without_dot = tray_picture(watcher, item);

  auto emit = [&](const std::string& title, bool replayed) {
    const Json body = {{"email", "demo@quorvel.test"},
                       {"replayed", replayed},
                       {"notification", {{"title", title}, {"body", title + "."}}}};
    auto emitted = service_->control("POST", "/emit", &body);
    EXPECT_TRUE(emitted) << emitted.error();
    return emitted ? (*emitted)["notification"]["id"].get<std::string>() : std::string();
  };
  auto toast_titled = [&](const std::string& title) -> std::optional<TestNotificationServer::Toast> {
    for (const auto& toast : toasts.toasts())
      if (toast.summary == title) return toast;
    return std::nullopt;
  };

  // On screen, an event the service sends again counts as missed: a toast, and
  // the window asks for attention.
  emit("Cranes idle at the north terminal", true);
  ASSERT_TRUE(pump_until([&] { return toast_titled("Cranes idle at the north terminal").has_value(); }, kStepSeconds))
      << "no toast was shown";
  EXPECT_EQ(toast_titled("Cranes idle at the north terminal")->body, "Cranes idle at the north terminal.");
  EXPECT_TRUE(pump_until([&] { return x_.demands_attention(*window); }, kStepSeconds))
      << "the window does not ask for attention";
  EXPECT_TRUE(pump_until([&] { return tray_tooltip(watcher, item) == "Quorvel (1 条未读)"; }, kStepSeconds))
      << tray_tooltip(watcher, item);

  // Hidden through the tray's "hide" entry: the next one toasts and counts too.
  GVariant* menu_property = item_property(watcher, item, "Menu");
  ASSERT_NE(menu_property, nullptr);
  const std::string menu = g_variant_get_string(menu_property, nullptr);
  g_variant_unref(menu_property);
  std::vector<MenuEntry> entries = menu_entries(watcher, item, menu);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(click_menu_entry(watcher, item, menu, entries[1].id), "");
  ASSERT_TRUE(pump_until([&] { return !x_.viewable(*window); }, kStepSeconds)) << "the window stayed on screen";
  const std::string id = emit("Port strike enters its second day", false);
  ASSERT_TRUE(pump_until([&] { return toast_titled("Port strike enters its second day").has_value(); }, kStepSeconds))
      << "no toast was shown for the hidden window";
  EXPECT_TRUE(pump_until([&] { return tray_tooltip(watcher, item) == "Quorvel (2 条未读)"; }, kStepSeconds))
      << tray_tooltip(watcher, item);

  // A click on the toast's body brings the window back on that notification:
  // the window is wide enough for the list with the notification beside it.
  toasts.click(toast_titled("Port strike enters its second day")->id);
  EXPECT_TRUE(pump_until([&] { return x_.viewable(*window); }, kStepSeconds)) << "the window stayed hidden";
  EXPECT_TRUE(page_until(
      "arguments[0](location.pathname === '/app/notifications' && location.search === " + Json("?n=" + id).dump() + ")",
      kStepSeconds))
      << "the page did not open the notification";
  EXPECT_TRUE(
      page_until("const heading = document.querySelector('article h2');"
                 "arguments[0](!!heading && heading.textContent === 'Port strike enters its second day')",
                 kStepSeconds))
      << "the notification's card does not show it";
  driver_->save_screenshot("notification-opened-from-toast");
  EXPECT_TRUE(pump_until([&] { return !x_.demands_attention(*window); }, kStepSeconds));
  // The flash is over and the badge is drawn again: the picture carries the dot.
  EXPECT_TRUE(pump_until([&] { return tray_picture(watcher, item) != without_dot; }, kStepSeconds));
  // Opening the notification read it; the other one is still unread.
  EXPECT_TRUE(pump_until([&] { return tray_tooltip(watcher, item) == "Quorvel (1 条未读)"; }, kStepSeconds))
      << tray_tooltip(watcher, item);
}

// Opens the share preview of the notification at the path given as the
// script's first argument, from its detail.
constexpr const char* kOpenSharePreview = R"JS(
const [path, done] = arguments;
// The desktop layout answers the detail route with the list and the notification selected.
if (window.__sharedPath !== path) {
  window.__sharedPath = path;
  history.pushState(null, '', path);
  dispatchEvent(new PopStateEvent('popstate'));
  return done(false);
}
if (document.querySelector('[role=dialog] [data-share-action]')) return done(true);
const share = document.querySelector('[data-testid=notification-share]');
if (share && !share.disabled) share.click();
done(false);
)JS";

// What a program other than the shell reads: the whole output of `command`.
std::optional<std::string> output_of(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return std::nullopt;
  std::string out;
  char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  return pclose(pipe) == 0 ? std::optional(out) : std::nullopt;
}

std::string bytes_of_data_url(const std::string& data_url) {
  const auto comma = data_url.find(',');
  if (comma == std::string::npos) return {};
  gsize size = 0;
  guchar* bytes = g_base64_decode(data_url.c_str() + comma + 1, &size);
  std::string out(reinterpret_cast<const char*>(bytes), size);
  g_free(bytes);
  return out;
}

// Clicks the element matching `selector` once it is there and enabled.
std::string click_script(const std::string& selector) {
  return "const done = arguments[arguments.length - 1];\n"
         "const element = document.querySelector(" +
         Json(selector).dump() +
         ");\n"
         "if (!element || element.disabled) return done(false);\n"
         "element.click();\n"
         "done(true);\n";
}

// The page's calls of the two share commands, as the shell receives them.
constexpr const char* kRecordShareCalls = R"JS(
const done = arguments[arguments.length - 1];
window.__shareCalls = [];
document.addEventListener('quorvel-ipc-request', (event) => {
  const request = JSON.parse(event.detail);
  if (request.cmd.endsWith('share_png') || request.cmd.endsWith('share_png_to_clipboard')) window.__shareCalls.push(request);
});
done(true);
)JS";

TEST_F(AutomationTest, AShareCardIsCopiedForOtherProgramsAndSavedThroughTheDialog) {
  if (!g_find_program_in_path("xclip") || !g_find_program_in_path("xdotool"))
    FAIL() << "xclip and xdotool are needed (scripts/deps.sh test installs them)";
  start_signed_in_shell();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(page_until(kRecordShareCalls, kStepSeconds));
  // A notification with a source name and an author's handle.
  auto token = service_->sign_in("demo@quorvel.test", "quorvel-demo");
  ASSERT_TRUE(token) << token.error();
  auto list = service_->api("GET", "/notifications", nullptr, *token);
  ASSERT_TRUE(list) << list.error();
  std::string detail;
  for (const Json& item : (*list)["items"])
    if (item["title"] == "QuantaCell opens its solid-state pilot line")
      detail = "/app/notifications/" + item["id"].get<std::string>();
  ASSERT_FALSE(detail.empty()) << list->dump();
  const Json open_args = Json::array({detail});

  // The window is wider than 720 px: the wide preview, a card 520 px wide, captured at twice that.
  ASSERT_TRUE(page_until(kOpenSharePreview, kStepSeconds, open_args)) << "the share preview did not open";
  // The window as the user sees it, for a person to look at.
  pump_until([] { return false; }, 2);  // lets the web view draw the preview before the picture
  driver_->save_screenshot("shell-share-preview");
  const std::string copy_button = "[role=dialog] [data-share-action=copy]";
  ASSERT_TRUE(page_until(click_script(copy_button), kStepSeconds));
  ASSERT_TRUE(page_until(
      "arguments[0](window.__shareCalls.length === 1 && !document.querySelector('[data-share-action]'))", kStepSeconds))
      << "the copy did not close the preview";
  auto copied = driver_->execute("return window.__shareCalls[0]");
  ASSERT_TRUE(copied) << copied.error();
  EXPECT_EQ((*copied)["cmd"], "copy_share_png_to_clipboard");
  const std::string sent = bytes_of_data_url((*copied)["args"]["dataUrl"].get<std::string>());

  auto pasted = output_of("xclip -selection clipboard -t image/png -o");
  ASSERT_TRUE(pasted) << "xclip read no image/png";
  EXPECT_EQ(*pasted, sent) << "the clipboard carries the page's PNG as it was sent";
  auto picture = fw::image_from_png({reinterpret_cast<const std::uint8_t*>(pasted->data()), pasted->size()});
  ASSERT_TRUE(picture) << picture.error();
  EXPECT_EQ(picture->width, 1040u);
  EXPECT_GT(picture->height, 300u);
  EXPECT_TRUE(Screenshot{*picture}.looks_like_a_page()) << "the captured card is blank";
  Screenshot{*picture}.save(QV_TEST_RESULTS_DIR, "shell-share-card.png");

  // Saved through the dialog, as a user types a path into it; a cancelled
  // dialog first, which leaves the preview open for another try.
  const fs::path target = home_->root() / "saved" / "card.png";
  fs::create_directories(target.parent_path());
  ASSERT_TRUE(page_until(kOpenSharePreview, kStepSeconds, open_args));
  const std::string save_button = "[role=dialog] [data-share-action=save]";
  auto save_dialog = [&]() -> std::optional<XWindowId> {
    std::optional<XWindowId> dialog;
    if (!page_until(click_script(save_button), kStepSeconds)) return std::nullopt;
    pump_until(
        [&] {
          dialog = x_.window_of(driver_->program_pid(), "Save image", 200, 100);
          return dialog && x_.viewable(*dialog);
        },
        kStepSeconds);
    return dialog;
  };
  auto xdotool = [](const std::string& window, const std::string& keys) {
    return std::system(("xdotool windowfocus --sync " + window + " " + keys).c_str());
  };

  std::optional<XWindowId> dialog = save_dialog();
  ASSERT_TRUE(dialog) << "no save dialog";
  ASSERT_EQ(xdotool(std::to_string(*dialog), "key --clearmodifiers Escape"), 0);
  ASSERT_TRUE(pump_until([&] { return !x_.viewable(*dialog); }, kStepSeconds)) << "the dialog stayed open";
  EXPECT_TRUE(page_until(
      "arguments[0](window.__shareCalls.length === 2 && !!document.querySelector('[data-share-action=save]:enabled'))",
      kStepSeconds))
      << "a cancelled save closed the preview";

  dialog = save_dialog();
  ASSERT_TRUE(dialog) << "no save dialog";
  ASSERT_EQ(xdotool(std::to_string(*dialog), "key --clearmodifiers ctrl+a type --delay 5 " + target.string()), 0);
  ASSERT_EQ(std::system("xdotool key --clearmodifiers Return"), 0);
  ASSERT_TRUE(pump_until([&] { return fs::exists(target) && !x_.viewable(*dialog); }, kStepSeconds)) << "nothing saved";
  ASSERT_TRUE(page_until(
      "arguments[0](window.__shareCalls.length === 3 && !document.querySelector('[data-share-action]'))", kStepSeconds))
      << "the save did not close the preview";
  auto saved_call = driver_->execute("return window.__shareCalls[2]");
  ASSERT_TRUE(saved_call) << saved_call.error();
  EXPECT_EQ((*saved_call)["cmd"], "save_share_png");
  EXPECT_EQ((*saved_call)["args"]["defaultName"], "quorvel-share.png");
  std::ifstream in(target, std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, bytes_of_data_url((*saved_call)["args"]["dataUrl"].get<std::string>()))
      << "the file holds the page's PNG byte for byte";
}

// What a notification server that reads markup in a toast's body makes of it:
// the text it shows and the elements it would draw.
struct MarkupReading {
  bool parsed = false;
  std::string text;
  std::vector<std::string> elements;
};

MarkupReading read_body_markup(const std::string& body) {
  MarkupReading reading;
  GMarkupParser parser{};
  parser.start_element = [](GMarkupParseContext*, const gchar* name, const gchar**, const gchar**, gpointer data,
                            GError**) {
    if (std::string(name) != "body") static_cast<MarkupReading*>(data)->elements.push_back(name);
  };
  parser.text = [](GMarkupParseContext*, const gchar* text, gsize length, gpointer data, GError**) {
    static_cast<MarkupReading*>(data)->text.append(text, length);
  };
  GMarkupParseContext* context = g_markup_parse_context_new(&parser, GMarkupParseFlags(0), &reading, nullptr);
  const std::string wrapped = "<body>" + body + "</body>";
  reading.parsed = g_markup_parse_context_parse(context, wrapped.c_str(), gssize(wrapped.size()), nullptr) &&
                   g_markup_parse_context_end_parse(context, nullptr);
  g_markup_parse_context_free(context);
  return reading;
}

TEST_F(AutomationTest, AHostileNotificationReachesAMarkupReadingServerAsTextAndLeavesTheTrayIntact) {
  if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) GTEST_SKIP() << "needs a session bus (run under dbus-run-session)";
  TestWatcher watcher;
  ASSERT_TRUE(watcher.owns_name());
  TestNotificationServer toasts({"actions", "body", "body-markup"});
  ASSERT_TRUE(toasts.owns_name());
  std::string item;
  start_demo_shell_with_tray(watcher, item);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(pump_until([&] { return tray_tooltip(watcher, item) == "Quorvel"; }, kStepSeconds));
  // Any script the texts below smuggled into the page would call this.
  ASSERT_TRUE(
      driver_->execute("window.__hostileRuns = []; window.__hostileTrap = (tag) => window.__hostileRuns.push(tag);"));

  const std::string title = "<b>Port</b> & <img src=x onerror=\"__hostileTrap('title')\"> {{role}}";
  const std::string body =
      "<i>cranes</i> & \"quoted\" 'single' <a href=\"javascript:__hostileTrap('body')\">link</a>\n"
      "\u202Eevil &amp; <u> unclosed";
  const Json notification = {{"email", "demo@quorvel.test"},
                             {"notification", {{"title", title}, {"body", body}, {"monitorTitle", "<s>" + title}}}};
  auto emitted = service_->control("POST", "/emit", &notification);
  ASSERT_TRUE(emitted) << emitted.error();

  std::optional<TestNotificationServer::Toast> toast;
  ASSERT_TRUE(pump_until(
      [&] {
        for (const auto& shown : toasts.toasts())
          if (shown.summary == title) toast = shown;
        return toast.has_value();
      },
      kStepSeconds))
      << "no toast carries the title as it was sent";
  const MarkupReading reading = read_body_markup(toast->body);
  EXPECT_TRUE(reading.parsed) << toast->body;
  EXPECT_TRUE(reading.elements.empty()) << toast->body;
  EXPECT_EQ(reading.text, body);

  EXPECT_TRUE(pump_until([&] { return tray_tooltip(watcher, item) == "Quorvel (1 条未读)"; }, kStepSeconds))
      << tray_tooltip(watcher, item);
  EXPECT_TRUE(page_until(
      "arguments[0](!!document.querySelector('[data-testid=in-app-alert]') && window.__hostileRuns.length === 0 && "
      "!document.querySelector('[onerror], [onmouseover], a[href^=\"javascript:\"]'))",
      kStepSeconds))
      << "the page did not show the alert as text";
  driver_->save_screenshot("hostile-notification");

  // Its share card draws the same texts as text.
  const std::string id = (*emitted)["notification"]["id"].get<std::string>();
  ASSERT_TRUE(page_until(kOpenSharePreview, kStepSeconds, Json::array({"/app/notifications/" + id})))
      << "the share preview did not open";
  EXPECT_TRUE(
      page_until("const card = document.querySelector('[role=dialog] [data-share-card]');"
                 "arguments[0](!!card && card.textContent.includes(" +
                     Json(title).dump() +
                     ") && "
                     "window.__hostileRuns.length === 0 && !card.querySelector('b, i, u, a, [onerror]'))",
                 kStepSeconds))
      << "the share card does not show the notification as text";
  driver_->save_screenshot("hostile-notification-share-card");
}

// Page helpers for the keyboard tests: a dialog by its title, and an element
// by its selector and its text or accessible name.
constexpr const char* kFindHelpers = R"JS(
const byTitle = (title) => [...document.querySelectorAll('[role=dialog]')].find((dialog) => {
  const label = document.getElementById(dialog.getAttribute('aria-labelledby') || '');
  return (label ? label.textContent.trim() : dialog.getAttribute('aria-label')) === title;
});
const byName = (selector, name, within = document) => [...within.querySelectorAll(selector)].find(
  (node) => node.getAttribute('aria-label') === name || node.textContent.trim() === name);
)JS";

// Focuses the element of `selector` named `name`, once it is there and
// enabled, so the next key goes to it.
std::string focus_script(const std::string& selector, const std::string& name) {
  return std::string(kFindHelpers) + "const done = arguments[arguments.length - 1];\n" + "const element = byName(" +
         Json(selector).dump() + ", " + Json(name).dump() + ");\n" +
         "if (!element || element.disabled) return done(false);\n"
         "element.focus();\n"
         "done(document.activeElement === element);\n";
}

// Answers whether `expression` (over the helpers) holds.
std::string page_check(const std::string& expression) {
  return std::string(kFindHelpers) + "arguments[arguments.length - 1](Boolean(" + expression + "));\n";
}

std::string focus_in_dialog(const std::string& title) {
  return page_check("byTitle(" + Json(title).dump() + ")?.contains(document.activeElement)");
}

TEST_F(AutomationTest, AnOverlayHoldsTheFocusAndUnsavedSettingsAskBeforeTheyAreLeft) {
  start_signed_in_shell();
  if (HasFatalFailure()) return;
  auto press = [&](std::vector<std::vector<std::string>> chords) {
    auto pressed = driver_->press(chords);
    ASSERT_TRUE(pressed) << pressed.error();
  };
  auto enter_on = [&](const std::string& selector, const std::string& name) {
    ASSERT_TRUE(page_until(focus_script(selector, name), kStepSeconds)) << "no " << name << " to focus";
    press({{kEnter}});
  };
  const std::string monitor = "Solid-state battery supply chain";

  // From the rail to the manage page, and from the monitor's row to its settings, inside the page.
  enter_on("nav a", "Watchdesk");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(page_until(std::string(kFindHelpers) +
                             "const row = [...document.querySelectorAll('li[data-monitor-id]')].find((li) => "
                             "li.querySelector('a')?.textContent === " +
                             Json(monitor).dump() +
                             ");\nconst link = row && byName('a', 'Settings', row);\n"
                             "if (link) link.focus();\narguments[0](!!link && document.activeElement === link);\n",
                         kStepSeconds))
      << "the manage page did not list " << monitor;
  press({{kEnter}});
  if (HasFatalFailure()) return;
  ASSERT_TRUE(
      page_until(page_check("location.pathname.endsWith('/settings') && byName('button', 'Help')"), kStepSeconds));
  auto at = driver_->execute("return location.pathname");
  ASSERT_TRUE(at && at->is_string()) << (at ? at->dump() : at.error());
  const std::string settings_path = at->get<std::string>();

  // The help: the focus moves in, Tab keeps to it, Escape closes it and the focus is back on its button.
  enter_on("button", "Help");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(page_until(focus_in_dialog("Settings help"), kStepSeconds)) << "the help did not take the focus";
  press({{kTab}, {kTab}, {kTab}, {kShift, kTab}, {kShift, kTab}, {kShift, kTab}});
  EXPECT_TRUE(page_until(focus_in_dialog("Settings help"), kStepSeconds)) << "Tab left the help";
  press({{kEscape}});
  EXPECT_TRUE(page_until(page_check("!byTitle('Settings help') && document.activeElement === byName('button', 'Help')"),
                         kStepSeconds))
      << "the focus did not come back to the help button";

  // An unsaved edit: the rail asks first, and "Stay" keeps the edit.
  enter_on("button", "Matching");
  if (HasFatalFailure()) return;
  enter_on("button", "Strict");
  if (HasFatalFailure()) return;
  const std::string unsaved =
      "[...document.querySelectorAll('[role=status]')].some((s) => s.textContent.startsWith('Unsaved'))";
  ASSERT_TRUE(page_until(page_check(unsaved), kStepSeconds)) << "the edit did not count";
  enter_on("nav a", "Home");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(page_until(focus_in_dialog("Leave without saving?"), kStepSeconds)) << "the rail did not ask";
  pump_until([] { return false; }, 1);  // lets the web view draw the question before the picture
  driver_->save_screenshot("shell-leave-question");
  enter_on("[role=dialog] button", "Stay");
  if (HasFatalFailure()) return;
  EXPECT_TRUE(page_until(page_check("!byTitle('Leave without saving?') && location.pathname === " +
                                    Json(settings_path).dump() + " && " + unsaved),
                         kStepSeconds))
      << "Stay did not keep the page and its edit";

  // The window's Back asks too, and "Leave" discards the edit.
  ASSERT_TRUE(driver_->execute("history.back()"));
  ASSERT_TRUE(page_until(focus_in_dialog("Leave without saving?"), kStepSeconds)) << "Back did not ask";
  enter_on("[role=dialog] button", "Leave");
  if (HasFatalFailure()) return;
  ASSERT_TRUE(page_until(page_check("location.pathname === '/app/monitors/manage'"), kStepSeconds))
      << "Leave did not leave";
  ASSERT_TRUE(driver_->execute("history.forward()"));
  EXPECT_TRUE(page_until(
      page_check("location.pathname === " + Json(settings_path).dump() +
                 " && [...document.querySelectorAll('[role=status]')].some((s) => s.textContent.startsWith('Saved'))"),
      kStepSeconds))
      << "the edit outlived Leave";
}

}  // namespace
}  // namespace qv::test
