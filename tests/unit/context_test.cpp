/*
 * Builds the application context and the access-control tables through the shell's own builders
 * and compares them with literal expected values. The context tests pass in an empty asset table,
 * so what they check comes from the builder and not from bundled pages. Two tests run the builder
 * through the context thread, one to measure its stack and one to see how a throwing builder ends
 * the process. The access-control tests look at the resolved tables directly, and the list of
 * shell commands is compared with the commands the shell dispatches, so the two must change
 * together. Version ordering and glob matching are tested on their own.
 */
#include <gtest/gtest.h>
#include <pthread.h>
#include <sodium.h>

#include <set>
#include <stdexcept>

#include "commands.h"
#include "context/acl_tables.h"
#include "context/app_context.h"
#include "shell_fixture.h"

namespace qv::context {
namespace {

// The size check on plugins makes a second configured plugin fail here, and the key list is
// compared in iteration order, so the same keys in another order fail too.
TEST(AppContext, PluginSettingsHoldOnlyTheUpdaterInOrder) {
  auto ctx = build_app_context(test::empty_assets());
  const fw::Json& plugins = ctx.config.plugins;
  ASSERT_EQ(plugins.size(), 1u);
  const fw::Json& updater = plugins.at("updater");
  std::vector<std::string> keys;
  for (auto it = updater.begin(); it != updater.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"endpoints", "pubkey", "windows"}));
  ASSERT_EQ(updater["endpoints"].size(), 1u);
  const std::string endpoint = updater["endpoints"][0];
  EXPECT_TRUE(endpoint.starts_with("https://")) << endpoint;
  EXPECT_TRUE(endpoint.ends_with("/app/desktop-latest.json")) << endpoint;
  EXPECT_EQ(updater["windows"], fw::Json({{"installMode", "passive"}}));

  // The key is a minisign public-key file, Base64-encoded, 152 characters.
  const std::string pubkey = updater["pubkey"];
  ASSERT_EQ(pubkey.size(), 152u);
  std::string file(pubkey.size(), '\0');
  size_t len = 0;
  // With no ignore set and no end pointer, libsodium refuses the text unless all of it is Base64,
  // so a stray newline fails here. 152 characters decode to at most 114 bytes, which is why a
  // buffer of the encoded size is large enough.
  ASSERT_EQ(sodium_base642bin(reinterpret_cast<unsigned char*>(file.data()), file.size(), pubkey.c_str(), pubkey.size(),
                              nullptr, &len, nullptr, sodium_base64_VARIANT_ORIGINAL),
            0);
  // Drops the unused tail, which would otherwise stay in the string as NUL bytes.
  file.resize(len);
  EXPECT_TRUE(file.starts_with("untrusted comment: minisign public key ")) << file;
  // Searching with the newline ties the match to the start of a line, so the same letters inside
  // the comment line would not count.
  EXPECT_NE(file.find("\nRW"), std::string::npos);
}

TEST(AppContext, TheMainWindowAndPackage) {
  auto ctx = build_app_context(test::empty_assets());
  ASSERT_EQ(ctx.config.windows.size(), 1u);
  const fw::WindowConfig& w = ctx.config.windows[0];
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.title, "Quorvel");
  EXPECT_EQ(w.url, "index.html");
  EXPECT_EQ(std::make_pair(w.width, w.height), std::make_pair(1280.0, 800.0));
  EXPECT_EQ(w.min_width, 960.0);
  EXPECT_EQ(w.min_height, 640.0);
  EXPECT_FALSE(w.max_width.has_value());
  EXPECT_FALSE(w.max_height.has_value());
  EXPECT_TRUE(w.visible && w.resizable && w.decorations && w.drag_drop_enabled && w.hidden_title);
  EXPECT_FALSE(w.center || w.always_on_top || w.use_https_scheme || w.incognito || w.zoom_hotkeys_enabled);
  EXPECT_EQ(ctx.config.product_name, "Quorvel");
  EXPECT_EQ(ctx.config.identifier, "app.quorvel.desktop");
  EXPECT_FALSE(ctx.config.dev_url.has_value()) << "only development builds load the development server";

  EXPECT_EQ(ctx.package.version.to_string(), "0.1.49");
  EXPECT_EQ(ctx.package.package_name, "quorvel-desktop");
  EXPECT_EQ(ctx.package.description, "Quorvel desktop shell");
  EXPECT_EQ(ctx.default_window_icon_width, 16u);
  EXPECT_EQ(ctx.default_window_icon_height, 16u);
  int transparent = 0;
  // Pixels are four bytes with alpha last, so pixel i has its alpha at i * 4 + 3. Only alpha 0 is
  // counted; a partly transparent pixel adds nothing to the 64.
  for (int i = 0; i < 256; ++i) transparent += ctx.default_window_icon_rgba[i * 4 + 3] == 0;
  EXPECT_EQ(transparent, 64);
}

TEST(SemVer, ComparesNumerically) {
  // Dereferences the parse result unchecked, so it may only be given strings that parse.
  auto v = [](const char* s) { return *fw::SemVer::parse(s); };
  // Compared as text, "49" would sort after "100"; the prerelease pair beta.2 and beta.11 below
  // catches the same mistake. Build metadata takes no part in equality, and a prerelease sorts
  // before its release.
  EXPECT_LT(v("0.1.49"), v("0.1.100"));
  EXPECT_GT(v("0.1.49"), v("0.1.9"));
  EXPECT_GT(v("0.2.0"), v("0.1.49"));
  EXPECT_EQ(v("0.1.49"), v("0.1.49+build.5"));
  EXPECT_LT(v("0.1.49-beta.2"), v("0.1.49-beta.11"));
  EXPECT_LT(v("0.1.49-beta"), v("0.1.49"));
  for (const char* bad : {"", "0.1", "0.1.49.1", "01.1.1", "a.b.c", "0.1.-1", "0.1.49-", "1.2.3+"})
    EXPECT_FALSE(fw::SemVer::parse(bad).has_value()) << bad;
}

TEST(ContextThread, RunsOnAnEightMebibyteStack) {
  size_t stack = 0;
  // The lambda runs on the context thread and stores that thread's stack size through the
  // reference before it returns the context, so the value is set by the time the call comes back.
  auto ctx = build_context_on_thread(test::empty_assets(), [&](fw::FrontendAssetTable t) {
    pthread_attr_t attr;
    pthread_getattr_np(pthread_self(), &attr);
    pthread_attr_getstacksize(&attr, &stack);
    pthread_attr_destroy(&attr);
    return build_app_context(t);
  });
  // A lower bound, so a stack size rounded up by the system still passes.
  EXPECT_GE(stack, kContextThreadStack);
  EXPECT_EQ(ctx.config.product_name, "Quorvel");
}

TEST(ContextThreadDeathTest, AFailingBuilderEndsTheProcessWith101) {
  // The statement runs in a child process, so its exit does not end the test run; the message is
  // matched against the child's stderr. The lambda needs its explicit return type, since a body
  // that only throws would be deduced as void.
  EXPECT_EXIT(build_context_on_thread(
                  test::empty_assets(),
                  [](fw::FrontendAssetTable) -> fw::AppContext { throw std::runtime_error("version does not parse"); }),
              testing::ExitedWithCode(101), "application context panicked during creation");
}

TEST(AccessControl, TheResolvedAllowList) {
  auto acl = build_access_control_tables();
  size_t grants = 0;
  // One key can hold several grants, so the grants are summed apart from the keys: 213 grants over
  // 156 keys.
  for (const auto& [key, list] : acl.allowed) grants += list.size();
  EXPECT_EQ(acl.allowed.size(), 156u);
  EXPECT_EQ(grants, 213u);
  EXPECT_TRUE(acl.denied.empty());

  struct Case {
    const char* key;
    const char* window;
    bool local;
    bool admitted;
  };
  // The first three rows change one thing at a time: the same command is admitted for the local
  // main window, but not for another window label and not for a call that is not local.
  const Case cases[] = {
      {"show_desktop_toast", "main", true, true},
      {"show_desktop_toast", "other", true, false},
      {"show_desktop_toast", "main", false, false},
      {"plugin:window|is_focused", "main", true, true},  // three grants act as one
      {"plugin:window|close", "main", true, false},
      {"plugin:window|set_size", "main", true, false},
      {"plugin:window|create", "main", true, false},
      {"plugin:opener|open_path", "main", true, false},
      {"plugin:opener|open_url", "main", true, true},
      {"plugin:notification|register_listener", "main", true, true},
      {"plugin:notification|remove_listener", "main", true, false},
  };
  for (const auto& c : cases) EXPECT_EQ(acl.admits(c.key, c.window, c.local), c.admitted) << c.key << " " << c.window;

  const fw::GlobalScope* opener = acl.global_scope("opener");
  ASSERT_NE(opener, nullptr);
  ASSERT_EQ(opener->allow.size(), 4u);
  EXPECT_EQ(opener->allow[0], fw::Json({{"url", "mailto:*"}}));
  EXPECT_EQ(opener->allow[3], fw::Json({{"url", "https://*"}}));
}

TEST(AccessControl, GrantsTheShellExactlyTheCommandsItDispatches) {
  std::set<std::string> granted;
  for (const auto& [key, list] : build_access_control_tables().allowed)
    if (!key.starts_with("plugin:")) granted.insert(key);
  // Collecting into a set hides duplicates, so the size comparison at the end is what notices a
  // command listed twice.
  std::set<std::string> dispatched;
  for (std::string_view name : desktop_command_names()) dispatched.insert(std::string(name));
  EXPECT_EQ(granted, dispatched);
  EXPECT_EQ(dispatched.size(), desktop_command_names().size()) << "a command is listed twice";
}

// A pattern has to cover the entire label: "main" matches neither a longer nor a shorter one. "?"
// stands for exactly one character, while "*" may stand for none.
TEST(Glob, MatchesWholeLabels) {
  EXPECT_TRUE(fw::Glob("main").matches("main"));
  EXPECT_FALSE(fw::Glob("main").matches("main2"));
  EXPECT_FALSE(fw::Glob("main").matches("mai"));
  EXPECT_TRUE(fw::Glob("m*n").matches("main"));
  EXPECT_TRUE(fw::Glob("ma?n").matches("main"));
  EXPECT_FALSE(fw::Glob("ma?n").matches("maain"));
  EXPECT_TRUE(fw::Glob("*").matches(""));
}

}  // namespace
}  // namespace qv::context
