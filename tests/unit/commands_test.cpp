#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

#include "commands.h"
#include "desktop_commands.h"
#include "desktop_state.h"
#include "desktop_toast.h"
#include "share_image.h"
#include "shell_fixture.h"
#include "tray_image.h"

namespace qv {
namespace {

using test::ShellApp;
using Answer = std::pair<bool, std::string>;

Answer ok(const std::string& json) { return {true, json}; }
Answer err(const std::string& text) { return {false, fw::Json(text).dump()}; }

TEST(Dispatcher, DecodesIntegersStrictly) {
  ShellApp shell;
  const std::string pre = "invalid args `count` for command `set_desktop_unread_badge`: ";
  struct Case {
    const char* args;
    Answer expected;
  };
  const Case cases[] = {
      {R"({})", err(pre + "command set_desktop_unread_badge missing required key count")},
      {R"({"count": 2.5})", err(pre + "invalid type: floating point `2.5`, expected i32")},
      {R"({"count": 2.0})", err(pre + "invalid type: floating point `2.0`, expected i32")},
      {R"({"count": 1e2})", err(pre + "invalid type: floating point `100.0`, expected i32")},
      {R"({"count": "3"})", err(pre + "invalid type: string \"3\", expected i32")},
      {R"({"count": null})", err(pre + "invalid type: null, expected i32")},
      {R"({"count": true})", err(pre + "invalid type: boolean `true`, expected i32")},
      {R"({"count": [1]})", err(pre + "invalid type: sequence, expected i32")},
      {R"({"count": 2147483648})", err(pre + "invalid value: integer `2147483648`, expected i32")},
      {R"({"count": -2147483649})", err(pre + "invalid value: integer `-2147483649`, expected i32")},
      {R"({"count": -2147483648})", ok("null")},
      {R"({"count": 0, "extra": "ignored"})", ok("null")},
      {R"([3])", err(pre + "command set_desktop_unread_badge missing required key count")},
  };
  for (const auto& c : cases)
    EXPECT_EQ(shell.call("set_desktop_unread_badge", fw::Json::parse(c.args)), c.expected) << c.args;
}

TEST(Dispatcher, StringsAreDecodedInTableOrder) {
  ShellApp shell;
  const std::string pre = "invalid args `";
  EXPECT_EQ(shell.call("show_desktop_toast", fw::Json::object()),
            err("invalid args `title` for command `show_desktop_toast`: command show_desktop_toast missing required "
                "key title"));
  EXPECT_EQ(shell.call("show_desktop_toast", {{"title", "t"}, {"body", "b"}, {"notificationId", 7}}),
            err("invalid args `notificationId` for command `show_desktop_toast`: invalid type: integer `7`, expected a "
                "string"));
  EXPECT_EQ(shell.call("show_desktop_toast", {{"title", nullptr}, {"body", "b"}, {"notificationId", "n"}}),
            err("invalid args `title` for command `show_desktop_toast`: invalid type: null, expected a string"));
}

TEST(Dispatcher, BytesPayloadsAndUnknownNames) {
  ShellApp shell;
  std::optional<Answer> answer;
  auto responder = std::make_shared<fw::Responder>([&](bool ok, std::string json) { answer = Answer{ok, json}; });
  shell.app->handle_ipc({"main", "quorvel://localhost", true, "set_desktop_unread_badge", nullptr, true}, responder);
  EXPECT_EQ(answer, err("invalid args `count` for command `set_desktop_unread_badge`: command set_desktop_unread_badge "
                        "expected a value for key count but the IPC call used a bytes payload"));
  fw::Invocation call{{"main", "quorvel://localhost", true, "show_desktop_toast ", {}, false}, nullptr};
  EXPECT_FALSE(dispatch_desktop_command(*shell.app, call));
  call.request.command = "SHOW_DESKTOP_TOAST";
  EXPECT_FALSE(dispatch_desktop_command(*shell.app, call));
}

TEST(Dispatcher, TaskCommandsAnswerTheirDecodingErrorsLater) {
  ShellApp shell;
  auto out = std::make_shared<std::optional<Answer>>();
  shell.call_async("flash_desktop_tray", {{"unreadCount", 7.5}}, out);
  ASSERT_TRUE(shell.pump_until([&] {
    std::lock_guard lock(shell.answers_mutex);
    return out->has_value();
  }));
  EXPECT_EQ(**out, err("invalid args `unreadCount` for command `flash_desktop_tray`: invalid type: floating point "
                       "`7.5`, expected i32"));
}

TEST(UnreadBadge, TooltipAndDotFollowTheCount) {
  ShellApp shell;
  struct Case {
    int count;
    const char* tooltip;
    bool dot;
  };
  const Case cases[] = {{0, "Quorvel", false},
                        {-1, "Quorvel", false},
                        {1, "Quorvel (1 条未读)", true},
                        {99, "Quorvel (99 条未读)", true},
                        {100, "Quorvel (99+ 条未读)", true},
                        {5000, "Quorvel (99+ 条未读)", true}};
  for (const auto& c : cases) {
    ASSERT_EQ(shell.call("set_desktop_unread_badge", {{"count", c.count}}), ok("null"));
    EXPECT_EQ(shell.journal->tray_tooltips["main"], c.tooltip) << c.count;
    const fw::Image& icon = shell.journal->tray_icons["main"];
    const std::uint8_t* centre = &icon.rgba[(8 * icon.width + 24) * 4];
    bool red = centre[0] == 0xEF && centre[1] == 0x44 && centre[2] == 0x44 && centre[3] == 0xFF;
    EXPECT_EQ(red, c.dot) << c.count;
  }
}

TEST(UnreadBadge, TrayFailuresAreTheAnswer) {
  ShellApp shell;
  shell.journal->failing.insert("tray.set_tooltip");
  EXPECT_EQ(shell.call("set_desktop_unread_badge", {{"count", 3}}), err("tray tooltip update failed"));
}

TEST(Attention, RequestsCriticalAttentionOnTheWindow) {
  ShellApp shell;
  shell.journal->take();
  EXPECT_EQ(shell.call("request_desktop_user_attention"), ok("null"));
  EXPECT_EQ(shell.journal->take(), std::vector<std::string>{"main.request_user_attention(critical)"});
  ShellApp bare({"quorvel-desktop"}, false);
  EXPECT_EQ(bare.call("request_desktop_user_attention"), ok("null"));
}

TEST(Flash, AlternatesFramesUntilAttentionIsCleared) {
  ShellApp shell;
  auto* state = shell.app->try_state<DesktopState>();
  auto first = std::make_shared<std::optional<Answer>>();
  shell.call_async("flash_desktop_tray", {{"unreadCount", 3}}, first);
  auto answered = [&](const std::shared_ptr<std::optional<Answer>>& a) {
    std::lock_guard lock(shell.answers_mutex);
    return a->has_value();
  };
  auto centre_alpha = [&] { return shell.journal->tray_icons["main"].rgba[(16 * 32 + 16) * 4 + 3]; };
  // The first frame is bright, the next one dim.
  ASSERT_TRUE(shell.pump_until([&] { return state->flash_running.load(); }));
  ASSERT_TRUE(shell.pump_until([&] { return centre_alpha() == 46; }));
  ASSERT_TRUE(shell.pump_until([&] { return centre_alpha() == 255; }));

  auto second = std::make_shared<std::optional<Answer>>();
  shell.call_async("flash_desktop_tray", {{"unreadCount", 3}}, second);
  ASSERT_TRUE(shell.pump_until([&] { return answered(second); }));
  EXPECT_EQ(**second, ok("null"));
  EXPECT_FALSE(answered(first)) << "a second request neither restarts nor ends the flash";

  EXPECT_EQ(shell.call("clear_desktop_user_attention"), ok("null"));
  ASSERT_TRUE(shell.pump_until([&] { return answered(first); }));
  EXPECT_EQ(**first, ok("null"));
  EXPECT_FALSE(state->flash_running.load());

  auto third = std::make_shared<std::optional<Answer>>();
  shell.call_async("flash_desktop_tray", {{"unreadCount", 0}}, third);
  ASSERT_TRUE(shell.pump_until([&] { return state->flash_running.load() && !state->stop_flash.load(); }));
  (void)clear_desktop_user_attention(*shell.app);
  ASSERT_TRUE(shell.pump_until([&] { return answered(third); }));
}

TEST(Flash, GoesOnOverTheWindowInFrontUntilAttentionIsCleared) {
  ShellApp shell;
  auto* state = shell.app->try_state<DesktopState>();
  shell.journal->window_focused = true;  // a replayed notification asks for a flash in front too
  auto answer = std::make_shared<std::optional<Answer>>();
  shell.call_async("flash_desktop_tray", {{"unreadCount", 1}}, answer);
  auto centre_alpha = [&] { return shell.journal->tray_icons["main"].rgba[(16 * 32 + 16) * 4 + 3]; };
  ASSERT_TRUE(shell.pump_until([&] { return centre_alpha() == 46; })) << "the flash drew no dim frame";
  ASSERT_TRUE(shell.pump_until([&] { return centre_alpha() == 255; })) << "the flash stopped over the window in front";
  {
    std::lock_guard lock(shell.answers_mutex);
    EXPECT_FALSE(answer->has_value());
  }
  EXPECT_EQ(shell.call("clear_desktop_user_attention"), ok("null"));
  ASSERT_TRUE(shell.pump_until([&] {
    std::lock_guard lock(shell.answers_mutex);
    return answer->has_value();
  }));
  EXPECT_EQ(**answer, ok("null"));
  EXPECT_FALSE(state->flash_running.load());
}

// The page asks for a flash and, finding the window in front by then, clears
// the attention at once: that clear must end the flash, however soon it comes.
TEST(Flash, AClearSentAfterTheFlashEndsIt) {
  ShellApp shell;
  auto* state = shell.app->try_state<DesktopState>();
  for (int round = 0; round < 20; ++round) {
    auto answer = std::make_shared<std::optional<Answer>>();
    shell.call_async("flash_desktop_tray", {{"unreadCount", 1}}, answer);
    EXPECT_EQ(shell.call("clear_desktop_user_attention"), ok("null"));
    const bool ended = shell.pump_until([&] {
      std::lock_guard lock(shell.answers_mutex);
      return answer->has_value();
    });
    ASSERT_TRUE(ended) << "round " << round << ": the flash outlived the clear sent after it";
    EXPECT_EQ(**answer, ok("null"));
    ASSERT_TRUE(shell.pump_until([&] { return !state->flash_running.load(); }));
  }
}

TEST(DeviceInfo, FirstCallsAtOnceAgreeOnOneId) {
  ShellApp shell;
  std::vector<std::shared_ptr<std::optional<Answer>>> answers;
  for (int i = 0; i < 8; ++i) {
    answers.push_back(std::make_shared<std::optional<Answer>>());
    shell.call_async("get_desktop_device_info", fw::Json::object(), answers.back());
  }
  ASSERT_TRUE(shell.pump_until([&] {
    std::lock_guard lock(shell.answers_mutex);
    return std::all_of(answers.begin(), answers.end(), [](auto& a) { return a->has_value(); });
  }));
  std::set<std::string> ids;
  for (auto& a : answers) ids.insert(fw::Json::parse((*a)->second)["deviceId"].get<std::string>());
  EXPECT_EQ(ids.size(), 1u);
}

TEST(DeviceInfo, UnusableFoldersAreReportedByStep) {
  ShellApp shell;
  auto dir = shell.home / "config" / "app.quorvel.desktop";
  std::filesystem::create_directories(dir.parent_path());
  std::ofstream(dir) << "a file where the folder should be";
  auto info = get_desktop_device_info(*shell.app);
  ASSERT_FALSE(info.ok());
  EXPECT_TRUE(info.error().starts_with("create app_config_dir failed: ")) << info.error();

  std::filesystem::remove(dir);
  std::filesystem::create_directories(dir / "device-id.txt");  // a folder where the file should be
  info = get_desktop_device_info(*shell.app);
  ASSERT_FALSE(info.ok());
  EXPECT_TRUE(info.error().starts_with("write device-id failed: ")) << info.error();
}

TEST(DeviceInfo, MadeOnceThenKeptAndDamagedFilesReplaced) {
  ShellApp shell;
  auto call = [&] {
    auto out = std::make_shared<std::optional<Answer>>();
    shell.call_async("get_desktop_device_info", fw::Json::object(), out);
    EXPECT_TRUE(shell.pump_until([&] {
      std::lock_guard lock(shell.answers_mutex);
      return out->has_value();
    }));
    EXPECT_TRUE((*out)->first);
    return fw::Json::parse((*out)->second);
  };
  auto file = shell.home / "config" / "app.quorvel.desktop" / "device-id.txt";
  auto read = [&] {
    std::ifstream in(file);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };

  fw::Json info = call();
  std::vector<std::string> keys;
  for (auto it = info.begin(); it != info.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"deviceId", "platform", "appVersion", "osVersion"}));
  EXPECT_EQ(info["platform"], "windows");
  EXPECT_EQ(info["osVersion"], "windows");
  EXPECT_EQ(info["appVersion"], "0.1.49");
  const std::string id = info["deviceId"];
  EXPECT_EQ(id.size(), 36u);
  EXPECT_EQ(id[14], '4');
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef-"), std::string::npos);
  EXPECT_EQ(read(), id) << "no line end";
  EXPECT_EQ(call()["deviceId"], id);

  std::ofstream(file) << "  abc \n";
  EXPECT_EQ(call()["deviceId"], "abc");
  for (const std::string& damaged : {std::string("   \n"), std::string("\xff\xfe bad"), std::string(5000, 'a')}) {
    std::ofstream(file, std::ios::trunc) << damaged;
    std::string fresh = call()["deviceId"];
    EXPECT_EQ(fresh.size(), 36u);
    EXPECT_NE(fresh, id);
    EXPECT_EQ(read(), fresh);
  }
}

std::string data_url(const std::vector<std::uint8_t>& bytes) {
  std::string b64(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(b64.data(), b64.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  b64.resize(std::strlen(b64.c_str()));
  return "data:image/png;base64," + b64;
}

TEST(ShareImage, DataUrlsAreDecodedStrictly) {
  struct Case {
    std::string url;
    std::string error;  // "" = accepted
  };
  const Case cases[] = {
      {"no comma at all", "invalid png data url"},
      {"data:image/png;base64,   ", "invalid png data url"},
      {"data:image/png;base64,", "invalid png data url"},
      {"data:image/png;base64,aGk", "decode png failed: "},    // "hi" without its "="
      {"data:image/png;base64,aG k=", "decode png failed: "},  // white space inside
      {"data:image/png;base64,aGl=", "decode png failed: "},   // stray bits in the last character
      {"data:image/png;base64,aGk=", ""},
      {"anything before,  aGk=  ", ""},
  };
  for (const auto& c : cases) {
    auto r = decode_png_data_url(c.url);
    if (c.error.empty()) {
      ASSERT_TRUE(r.ok()) << c.url << ": " << r.error();
      EXPECT_EQ(std::string(r->begin(), r->end()), "hi");
    } else {
      ASSERT_FALSE(r.ok()) << c.url;
      EXPECT_TRUE(r.error().starts_with(c.error)) << c.url << ": " << r.error();
    }
  }
}

TEST(ShareImage, CopyPutsThePictureOnTheClipboard) {
  ShellApp shell;
  auto png = fw::encode_png(render_tray_image(1.0f, true).value());
  ASSERT_TRUE(png.ok());
  EXPECT_EQ(shell.call("copy_share_png_to_clipboard", {{"dataUrl", data_url(*png)}}), ok("null"));
  EXPECT_EQ(shell.journal->clipboard_png, *png);
  EXPECT_EQ(shell.journal->clipboard_image.width, 32u);
  EXPECT_EQ(shell.journal->clipboard_image.rgba.size(), 32u * 32 * 4);

  auto bad = shell.call("copy_share_png_to_clipboard", {{"dataUrl", data_url({'n', 'o', 't'})}});
  EXPECT_FALSE(bad.first);
  EXPECT_TRUE(fw::Json::parse(bad.second).get<std::string>().starts_with("decode png failed: ")) << bad.second;
  shell.journal->failing.insert("clipboard");
  EXPECT_EQ(shell.call("copy_share_png_to_clipboard", {{"dataUrl", data_url(*png)}}),
            err("the clipboard is held by another program"));
}

TEST(ShareImage, SaveWritesTheChosenFileOrAnswersFalseOnCancel) {
  ShellApp shell;
  auto save = [&](const std::string& url) {
    auto out = std::make_shared<std::optional<Answer>>();
    shell.call_async("save_share_png", {{"dataUrl", url}, {"defaultName", "quorvel-share.png"}, {"title", "Save"}},
                     out);
    EXPECT_TRUE(shell.pump_until([&] {
      std::lock_guard lock(shell.answers_mutex);
      return out->has_value();
    }));
    return **out;
  };
  auto png = fw::encode_png(render_tray_image(1.0f, false).value());
  ASSERT_TRUE(png.ok());
  const std::vector<std::uint8_t> bytes = *png;
  EXPECT_EQ(save(data_url(bytes)), ok("false"));
  ASSERT_EQ(shell.journal->dialogs.size(), 1u);
  EXPECT_EQ(shell.journal->dialogs[0].title, "Save");
  EXPECT_EQ(shell.journal->dialogs[0].default_name, "quorvel-share.png");
  EXPECT_EQ(shell.journal->dialogs[0].filter_name, "PNG");
  EXPECT_EQ(shell.journal->dialogs[0].extension, "png");

  auto target = shell.home / "card.png";
  shell.journal->dialog_answer = target.string();
  EXPECT_EQ(save(data_url(bytes)), ok("true"));
  std::ifstream in(target, std::ios::binary);
  EXPECT_EQ(std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), bytes);

  // Only a PNG of a sensible size gets a dialog.
  std::vector<std::uint8_t> huge = bytes;
  huge[16] = 0x00, huge[17] = 0x01, huge[18] = 0x00, huge[19] = 0x00;  // width 65536 in the header
  EXPECT_EQ(save("data:image/png;base64,"), err("invalid png data url"));
  EXPECT_EQ(save(data_url({1, 2, 3, 4, 5})), err("decode png failed: not a PNG file"));
  EXPECT_EQ(save(data_url(huge)), err("decode png failed: PNG picture is too large (65536x32)"));
  EXPECT_EQ(shell.journal->dialogs.size(), 2u) << "no dialog for what is not a PNG";

  if (geteuid() != 0) {  // root writes anywhere
    auto locked = shell.home / "locked";
    std::filesystem::create_directory(locked);
    chmod(locked.c_str(), 0500);
    shell.journal->dialog_answer = (locked / "card.png").string();
    auto answer = save(data_url(bytes));
    EXPECT_EQ(answer, err("write png failed: Permission denied"));
  }
  shell.journal->dialog_answer = (shell.home / "missing-folder" / "card.png").string();
  EXPECT_EQ(save(data_url(bytes)), err("write png failed: No such file or directory"));
}

TEST(Toast, OnlyAClickEmitsTheActivationToListeners) {
  ShellApp shell;
  // A page listener for the activation event on channel 42.
  auto listen =
      shell.call("plugin:event|listen",
                 {{"event", "desktop-notification-activated"}, {"target", {{"kind", "Any"}}}, {"handler", 42}});
  ASSERT_TRUE(listen.first) << listen.second;
  handle_toast_response(*shell.app, ToastResponse::Dismissed, "n-1");
  handle_toast_response(*shell.app, ToastResponse::Activated, "n-2");
  shell.backend->drain();
  shell.backend->drain();
  ASSERT_EQ(shell.journal->scripts.size(), 1u);
  // window.__QUORVEL_IPC__.__channel(42, "<payload JSON text>")
  const std::string& script = shell.journal->scripts[0];
  const std::string call = "__channel(42,";
  auto at = script.find(call);
  ASSERT_NE(at, std::string::npos) << script;
  std::string literal = script.substr(at + call.size(), script.size() - at - call.size() - 1);
  fw::Json payload = fw::Json::parse(fw::Json::parse(literal).get<std::string>());
  EXPECT_EQ(payload["event"], "desktop-notification-activated");
  EXPECT_EQ(payload["payload"], fw::Json({{"notificationId", "n-2"}}));
}

}  // namespace
}  // namespace qv
