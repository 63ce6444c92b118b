#include <glib.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "framework/linux/desktop_entry.h"
#include "framework/linux/relaunch.h"
#include "plugin_call.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using fw::Json;
using test::ShellApp;
using test::slurp;

// What a desktop session runs for an entry's Exec value: GLib's key-file
// string rules, then its shell-style word splitting, then "%%" → "%".
std::vector<std::string> exec_as_launched(const std::string& exec_value) {
  GKeyFile* file = g_key_file_new();
  const std::string text = "[Desktop Entry]\nExec=" + exec_value + "\n";
  std::vector<std::string> out;
  if (g_key_file_load_from_data(file, text.data(), text.size(), G_KEY_FILE_NONE, nullptr)) {
    gchar* exec = g_key_file_get_string(file, "Desktop Entry", "Exec", nullptr);
    gchar** argv = nullptr;
    if (exec && g_shell_parse_argv(exec, nullptr, &argv, nullptr)) {
      for (gchar** a = argv; *a; ++a) {
        std::string arg = *a;
        for (std::size_t p = arg.find("%%"); p != std::string::npos; p = arg.find("%%", p + 1)) arg.erase(p, 1);
        out.push_back(arg);
      }
      g_strfreev(argv);
    }
    g_free(exec);
  }
  g_key_file_free(file);
  return out;
}

TEST(AutostartEntry, ExecLineStartsTheProgramExactlyWhateverItsPath) {
  struct Case {
    std::string program;
    std::string exec;  // the value as written in the file
  };
  const Case cases[] = {
      {"/opt/quorvel/quorvel-desktop", "/opt/quorvel/quorvel-desktop --autostart"},
      {"/home/a b/Quorvel Desktop/quorvel", R"("/home/a b/Quorvel Desktop/quorvel" --autostart)"},
      {"/tmp/say \"hi\"/q", R"("/tmp/say \\"hi\\"/q" --autostart)"},
      {"/tmp/back\\slash/q", R"("/tmp/back\\\\slash/q" --autostart)"},
      {"/tmp/$HOME/q", R"("/tmp/\\$HOME/q" --autostart)"},
      {"/tmp/`id`/q", R"("/tmp/\\`id\\`/q" --autostart)"},
      {"/tmp/it's/q", R"("/tmp/it's/q" --autostart)"},
      {"/tmp/100%/q", "/tmp/100%%/q --autostart"},
      {"/tmp/a;b&c|d/q", R"("/tmp/a;b&c|d/q" --autostart)"},
      {"/tmp/new\nline/q", R"("/tmp/new\nline/q" --autostart)"},
  };
  for (const auto& c : cases) {
    auto exec = fw::desktop_exec_value({c.program, "--autostart"});
    ASSERT_TRUE(exec.ok()) << c.program;
    EXPECT_EQ(*exec, c.exec) << c.program;
    EXPECT_EQ(exec_as_launched(*exec), (std::vector<std::string>{c.program, "--autostart"})) << c.program;
  }
  EXPECT_FALSE(fw::desktop_exec_value({"/tmp/\xff/q"}).ok()) << "an entry holds UTF-8 text only";
}

TEST(AutostartPlugin, EnableWritesTheEntryAndDisableRemovesIt) {
  ShellApp shell;
  const fs::path entry = shell.home / "config" / "autostart" / "app.quorvel.desktop.desktop";
  auto is_enabled = [&] { return shell.call("plugin:autostart|is_enabled").second; };
  EXPECT_EQ(is_enabled(), "false");

  EXPECT_EQ(shell.call("plugin:autostart|enable"), std::make_pair(true, std::string("null")));
  auto program = fw::current_executable();
  ASSERT_TRUE(program.ok());
  EXPECT_EQ(slurp(entry),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Version=1.0\n"
            "Name=Quorvel\n"
            "Exec=" +
                fw::desktop_exec_value({program->string(), "--autostart"}).value() +
                "\n"
                "Terminal=false\n"
                "X-GNOME-Autostart-enabled=true\n");
  EXPECT_EQ(is_enabled(), "true");
  EXPECT_EQ(shell.call("plugin:autostart|enable").first, true) << "enabling twice is fine";
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(entry.parent_path())) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{entry.filename().string()}) << "no temporary file is left";

  // An entry the user switched off in the desktop's settings counts as off.
  for (const char* off : {"Hidden=true\n", "X-GNOME-Autostart-enabled=false\n"}) {
    std::ofstream(entry) << "[Desktop Entry]\nType=Application\nName=Quorvel\nExec=q\n" << off;
    EXPECT_EQ(is_enabled(), "false") << off;
  }

  EXPECT_EQ(shell.call("plugin:autostart|disable"), std::make_pair(true, std::string("null")));
  EXPECT_FALSE(fs::exists(entry));
  EXPECT_EQ(is_enabled(), "false");
  EXPECT_EQ(shell.call("plugin:autostart|disable").first, true) << "disabling twice is fine";
}

}  // namespace
}  // namespace qv
