/*
 * Drives the desktop application against a fake backend and checks the window, tray and setup
 * calls that a journal records, in order. ShellApp builds the application and, unless told
 * otherwise, starts it; a test then calls a handler, a command or a backend hook as the platform
 * would, and compares journal->take() with the calls it expects. take() also empties the journal,
 * so tests that care only about later calls take once first. Names put in journal->failing make
 * the matching backend calls fail. The last tests go below the shell, to state and plugin
 * registration, call admission and the answering of calls.
 */
#include <gtest/gtest.h>

#include <thread>

#include "desktop_state.h"
#include "shell_fixture.h"

namespace qv {
namespace {

using test::ShellApp;
using Calls = std::vector<std::string>;

// One whole argument has to equal --autostart byte for byte, at any position. The text is 11
// characters long, so the case built with length 12 keeps a NUL inside the string; a comparison
// that stopped at the NUL would accept it.
TEST(Autostart, OnlyTheExactArgumentCounts) {
  struct Case {
    std::vector<std::string> args;
    bool expected;
  };
  const Case cases[] = {
      {{"quorvel-desktop"}, false},
      {{"quorvel-desktop", "--autostart"}, true},
      {{"--autostart"}, true},  // the program path counts too
      {{"quorvel-desktop", "--other", "--autostart"}, true},
      {{"quorvel-desktop", "--Autostart"}, false},
      {{"quorvel-desktop", "--AUTOSTART"}, false},
      {{"quorvel-desktop", "--autostart=1"}, false},
      {{"quorvel-desktop", "-autostart"}, false},
      {{"quorvel-desktop", "/autostart"}, false},
      {{"quorvel-desktop", "x--autostart"}, false},
      {{"quorvel-desktop", "--autostart "}, false},
      {{"quorvel-desktop", std::string("--autostart\0", 12)}, false},
      {{"quorvel-desktop", "\xff--autostart"}, false},  // not valid text
  };
  for (const auto& c : cases) {
    // The brackets make a trailing space visible in a failure message.
    std::string shown;
    for (const auto& a : c.args) shown += "[" + a + "]";
    EXPECT_EQ(launched_by_autostart(c.args), c.expected) << shown;
  }
}

TEST(Setup, CreatesTheWindowThenTheTrayWithItsMenu) {
  ShellApp shell;
  Calls calls = shell.journal->take();
  // Ends the test before calls[2] could read past the end. The exact count comes after the
  // entries, so a surplus call does not hide a wrong one among the first three.
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[0], "init");
  EXPECT_EQ(calls[1], "create_window(main,quorvel://localhost/index.html)");
  EXPECT_EQ(calls[2], "create_tray(main;show=显示 Quorvel,hide=隐藏窗口,quit=退出;left_menu=false)");
  EXPECT_EQ(calls.size(), 3u) << "a normal start does not hide the window";
  EXPECT_EQ(shell.journal->app_id, "app.quorvel.desktop");
  const fw::Image& icon = shell.journal->tray_icons["main"];
  EXPECT_EQ(icon.width, 32u);
  EXPECT_EQ(icon.height, 32u);
  // Four bytes make a pixel, so index 3 is the alpha of the first pixel, which lies in a corner; 0
  // is fully transparent.
  EXPECT_EQ(icon.rgba[3], 0) << "the tray picture's corners are rounded";
  EXPECT_FALSE(shell.journal->tray_tooltips["main"].has_value());
  EXPECT_TRUE(shell.journal->window_visible);
}

TEST(Setup, StartedAtLoginHidesTheWindow) {
  ShellApp shell({"quorvel-desktop", "--autostart"});
  Calls calls = shell.journal->take();
  EXPECT_EQ(calls.back(), "main.hide");
  EXPECT_FALSE(shell.journal->window_visible);
}

TEST(Setup, AFailingTrayEndsTheSetupWithItsError) {
  // With false the application is built but not started, so the failure can be set before start()
  // reaches the tray.
  ShellApp shell({"quorvel-desktop"}, false);
  shell.journal->failing.insert("create_tray");
  auto st = shell.app->start();
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error(), "Failed to setup app: error encountered during setup hook: tray creation failed");
}

TEST(ShowMainWindow, ClearsAttentionThenBringsTheWindowForward) {
  ShellApp shell;
  shell.journal->take();
  show_main_window(*shell.app);
  // set_always_on_top goes on before the focus call and off after it, so the window comes to the
  // front without staying pinned above the others.
  EXPECT_EQ(shell.journal->take(),
            (Calls{"main.request_user_attention(none)", "main.unminimize", "main.show", "main.set_always_on_top(true)",
                   "main.set_focus", "main.set_always_on_top(false)"}));
}

TEST(ShowMainWindow, EveryStepRunsWhenOthersFail) {
  ShellApp shell;
  shell.journal->take();
  shell.journal->failing = {"request_user_attention", "unminimize", "show", "set_always_on_top", "set_focus"};
  show_main_window(*shell.app);
  // Five names fail but six calls are recorded, because set_always_on_top is called twice. The
  // journal notes a call even when it fails, so the count shows that no step was skipped.
  EXPECT_EQ(shell.journal->take().size(), 6u);
}

TEST(Commands, WithoutTheWindowAnswerNullAndStillStopTheFlash) {
  ShellApp shell({"quorvel-desktop"}, false);  // no window was ever created
  auto* state = shell.app->try_state<DesktopState>();
  // The state is registered even though the application was never started; the assertion guards
  // the dereferences below.
  ASSERT_NE(state, nullptr);
  EXPECT_FALSE(state->stop_flash.load());
  EXPECT_FALSE(state->flash_running.load());
  EXPECT_EQ(shell.call("clear_desktop_user_attention"), std::make_pair(true, std::string("null")));
  EXPECT_TRUE(state->stop_flash.load());
  EXPECT_EQ(shell.call("show_desktop_main_window"), std::make_pair(true, std::string("null")));
  EXPECT_TRUE(shell.journal->take().size() == 1) << "only init: no window call was made";
}

// Answers are JSON text, hence the quotes inside the expected string. The failure stays switched
// on for the two calls at the end, which pass by returning normally.
TEST(Commands, ClearAttentionRejectsWithTheWindowServiceError) {
  ShellApp shell;
  shell.journal->failing.insert("request_user_attention");
  EXPECT_EQ(shell.call("clear_desktop_user_attention"),
            std::make_pair(false, std::string("\"request_user_attention failed\"")));
  // The focus handler and show_main_window ignore the same failure.
  bool prevent = false;
  handle_window_event(*shell.app, "main", fw::WindowEventKind::Focused, prevent);
  show_main_window(*shell.app);
}

TEST(WindowEvents, CloseHidesFocusClearsOtherWindowsAreIgnored) {
  ShellApp shell;
  shell.journal->take();
  bool prevent = false;
  handle_window_event(*shell.app, "main", fw::WindowEventKind::CloseRequested, prevent);
  // prevent is an out parameter: true tells the caller to cancel the close, so the window is
  // hidden and lives on.
  EXPECT_TRUE(prevent);
  EXPECT_EQ(shell.journal->take(), Calls{"main.hide"});

  // Reset so that the true read below can come only from the Focused event.
  shell.app->try_state<DesktopState>()->stop_flash = false;
  prevent = false;
  handle_window_event(*shell.app, "main", fw::WindowEventKind::Focused, prevent);
  EXPECT_FALSE(prevent);
  EXPECT_TRUE(shell.app->try_state<DesktopState>()->stop_flash.load());
  EXPECT_EQ(shell.journal->take(), Calls{"main.request_user_attention(none)"});

  // Three events that must leave no trace: a kind without handling, another window's close, and a
  // label that differs only in case. prevent is false before them, so the single check afterwards
  // covers all three.
  handle_window_event(*shell.app, "main", fw::WindowEventKind::Unfocused, prevent);
  handle_window_event(*shell.app, "other", fw::WindowEventKind::CloseRequested, prevent);
  handle_window_event(*shell.app, "Main", fw::WindowEventKind::Focused, prevent);
  EXPECT_FALSE(prevent);
  EXPECT_TRUE(shell.journal->take().empty());
}

TEST(Tray, LeftClickShowsOtherButtonsAndHoversDoNothing) {
  ShellApp shell;
  shell.journal->take();
  using K = fw::TrayEvent::Kind;
  using B = fw::MouseButton;
  using S = fw::ButtonState;
  shell.backend->hooks().tray_event("main", {K::Click, B::Right, S::Up});
  shell.backend->hooks().tray_event("main", {K::Click, B::Middle, S::Up});
  shell.backend->hooks().tray_event("main", {K::DoubleClick, B::Left, S::Up});
  shell.backend->hooks().tray_event("main", {K::Enter, B::Left, S::Up});
  EXPECT_TRUE(shell.journal->take().empty());
  shell.backend->hooks().tray_event("main", {K::Click, B::Left, S::Down});
  shell.backend->hooks().tray_event("main", {K::Click, B::Left, S::Up});
  // Bringing the window forward takes six calls, so press and release make 2 x 6 = 12.
  EXPECT_EQ(shell.journal->take().size(), 12u) << "press and release each bring the window forward";
}

TEST(Tray, MenuItemsShowHideAndQuitWithZero) {
  ShellApp shell;
  shell.journal->take();
  auto menu = shell.backend->hooks().menu_event;
  menu("main", "hide");
  EXPECT_EQ(shell.journal->take(), Calls{"main.hide"});
  menu("main", "show");
  EXPECT_EQ(shell.journal->take().size(), 6u);
  // Item ids are compared exactly, so neither of these may touch the window.
  menu("main", "SHOW");
  menu("main", "unknown");
  EXPECT_TRUE(shell.journal->take().empty());

  menu("main", "hide");  // quitting works while hidden
  menu("main", "quit");
  // Quit was requested before the loop ran, so run() has to return its exit code at once instead
  // of waiting for events.
  EXPECT_EQ(shell.backend->run(), 0);
}

TEST(SecondInstance, BringsTheWindowForwardAndIgnoresItsArguments) {
  ShellApp shell;
  shell.journal->take();
  // On a first start --autostart hides the window; here the usual six calls are expected all the
  // same, with main.show as the third.
  handle_second_instance(*shell.app, {"quorvel-desktop", "--autostart"}, "/tmp");
  Calls calls = shell.journal->take();
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[2], "main.show");
}

TEST(ManagedState, ASecondRegistrationOfATypeIsRefused) {
  fw::AppBuilder builder(std::make_unique<fw::fake::FakeBackend>(std::make_shared<fw::fake::Journal>()));
  auto first = std::make_shared<DesktopState>();
  EXPECT_TRUE(builder.manage(first));
  EXPECT_FALSE(builder.manage(std::make_shared<DesktopState>()));
  auto app = builder.build(context::build_app_context(test::empty_assets()));
  ASSERT_TRUE(app.ok());
  // Finding the first object shows that the refused registration did not replace it.
  EXPECT_EQ((*app)->try_state<DesktopState>(), first.get());
}

TEST(Plugins, AreInitialisedInRegistrationOrder) {
  // Logs its name at init and, when it has settings, their first key: store without settings logs
  // "store", updater with an endpoints setting logs "updater:endpoints". The plugin named broken
  // fails on purpose.
  struct Recorder final : fw::Plugin {
    Recorder(std::string n, std::vector<std::string>& log) : n_(std::move(n)), log_(log) {}
    std::string_view name() const override { return n_; }
    fw::Status init(fw::App&, const fw::Json& settings) override {
      log_.push_back(n_ + (settings.is_null() ? "" : ":" + settings.begin().key()));
      return n_ == "broken" ? fw::Status(fw::fail("no device")) : fw::Status{};
    }
    std::string n_;
    std::vector<std::string>& log_;
  };
  // Declared before the builder because the plugins hold a reference to it and must be destroyed
  // first.
  std::vector<std::string> log;
  fw::AppBuilder builder(std::make_unique<fw::fake::FakeBackend>(std::make_shared<fw::fake::Journal>()));
  builder.plugin(std::make_unique<Recorder>("store", log))
      .plugin(std::make_unique<Recorder>("updater", log))
      .plugin(std::make_unique<Recorder>("broken", log))
      .plugin(std::make_unique<Recorder>("never", log));
  auto app = builder.build(context::build_app_context(test::empty_assets()));
  // The inits run inside build(), which stops at the first failure, so the fourth plugin leaves no
  // entry.
  EXPECT_EQ(log, (std::vector<std::string>{"store", "updater:endpoints", "broken"}));
  ASSERT_FALSE(app.ok());
  EXPECT_EQ(app.error(), "plugin broken failed to initialize: no device");
}

TEST(Ipc, AdmissionChecksKeyWindowAndOrigin) {
  ShellApp shell;
  struct Case {
    std::string command, window, origin;
    bool main_frame;
    std::string answer;
  };
  // The first three calls are admitted. The others are refused for one reason at a time: another
  // window, a foreign origin, a frame that is not the main one, a name in different case, or a
  // command that is not allowed.
  const Case cases[] = {
      {"is_desktop_native_notification_available", "main", "quorvel://localhost", true, "true"},
      {"get_desktop_notification_permission_state", "main", "quorvel://localhost", true, "\"granted\""},
      {"request_desktop_notification_permission", "main", "quorvel://localhost", true, "true"},
      {"show_desktop_toast", "other", "quorvel://localhost", true, "\"Command show_desktop_toast not allowed by ACL\""},
      {"show_desktop_main_window", "main", "https://evil.example", true,
       "\"Command show_desktop_main_window not allowed by ACL\""},
      {"show_desktop_main_window", "main", "quorvel://localhost", false,
       "\"Command show_desktop_main_window not allowed by ACL\""},
      {"Show_desktop_toast", "main", "quorvel://localhost", true, "\"Command Show_desktop_toast not allowed by ACL\""},
      {"plugin:window|close", "main", "quorvel://localhost", true,
       "\"Command plugin:window|close not allowed by ACL\""},
      {"plugin:opener|open_path", "main", "quorvel://localhost", true,
       "\"Command plugin:opener|open_path not allowed by ACL\""},
      {"plugin:notification|remove_listener", "main", "quorvel://localhost", true,
       "\"Command plugin:notification|remove_listener not allowed by ACL\""},
  };
  for (const auto& c : cases) {
    auto [ok, answer] = shell.call(c.command, fw::Json::object(), c.window, c.origin, c.main_frame);
    EXPECT_EQ(answer, c.answer) << c.command << " from " << c.window << " at " << c.origin;
  }
}

TEST(Ipc, EveryCallIsAnsweredExactlyOnce) {
  int answers = 0;
  std::string last;
  {
    auto responder = std::make_shared<fw::Responder>([&](bool, std::string json) {
      ++answers;
      last = json;
    });
    // The two threads race and either may win; the loser's answer has to be dropped. Both are
    // joined before the count is read.
    std::thread a([&] { responder->resolve(1); });
    std::thread b([&] { responder->reject("late"); });
    a.join();
    b.join();
  }
  EXPECT_EQ(answers, 1);
  {
    // Destroying an unanswered responder must call back once with ok false, giving 1 + 1 = 2. A
    // success would add 100 and give 101.
    auto dropped = std::make_shared<fw::Responder>([&](bool ok, std::string) { answers += ok ? 100 : 1; });
  }
  EXPECT_EQ(answers, 2) << "a dropped call is rejected, not left hanging";
}

}  // namespace
}  // namespace qv
