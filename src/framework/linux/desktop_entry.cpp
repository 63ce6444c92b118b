/*
 * Builds the text of a desktop entry that starts a program at login, and reads such a file back to
 * tell whether it is switched on. Arguments pass through two layers in a fixed order: each is
 * quoted for the Exec command line, then the joined line is escaped as a key file string. The
 * reading side goes through GLib's key file parser and shares no state with the writing side.
 */
#include "framework/linux/desktop_entry.h"

#include <glib.h>

#include <string_view>

#include "framework/process.h"

namespace qv::fw {
namespace {

constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";

// The general escapes of a desktop entry string value.
std::string escape_string(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string quote_argument(std::string_view arg) {
  std::string out;
  // An empty argument needs quotes, or it would vanish from the command line.
  const bool quoted = arg.empty() || arg.find_first_of(kReserved) != std::string_view::npos;
  if (quoted) out += '"';
  for (char c : arg) {
    if (c == '%') {
      // A percent sign alone does not force quotes: 50% becomes 50%%.
      out += "%%";  // field codes start with a percent sign
    } else if (quoted && (c == '"' || c == '`' || c == '$' || c == '\\')) {
      out += '\\';
      out += c;
    } else {
      out += c;
    }
  }
  if (quoted) out += '"';
  return out;
}

}  // namespace

Result<std::string> desktop_exec_value(const std::vector<std::string>& argv) {
  std::string line;
  for (const auto& arg : argv) {
    if (!g_utf8_validate(arg.data(), static_cast<gssize>(arg.size()), nullptr))
      return fail("an argument is not UTF-8 text");
    if (arg.find('\0') != std::string::npos) return fail("an argument holds a NUL character");
    // Even an empty argument yields two quote characters, so the line is empty only before the
    // first argument.
    if (!line.empty()) line += ' ';
    line += quote_argument(arg);
  }
  // Escaping comes last and doubles the backslashes quoting added: a$b is quoted as "a\$b" and
  // stored as "a\\$b".
  return escape_string(line);
}

Result<std::string> autostart_entry(const std::string& name, const std::string& program,
                                    const std::vector<std::string>& args) {
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  auto exec = desktop_exec_value(argv);
  if (!exec) return fail(exec.error());
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Version=1.0\n"
         "Name=" +
         escape_string(name) +
         "\n"
         "Exec=" +
         *exec +
         "\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

std::filesystem::path autostart_entry_path(const std::string& identifier) {
  return user_config_dir("autostart") / (identifier + ".desktop");
}

// A file that cannot be loaded or lacks the desktop group counts as disabled.
bool autostart_entry_enabled(const std::filesystem::path& path) {
  GKeyFile* file = g_key_file_new();
  bool enabled = false;
  if (g_key_file_load_from_file(file, path.c_str(), G_KEY_FILE_NONE, nullptr) &&
      g_key_file_has_group(file, G_KEY_FILE_DESKTOP_GROUP)) {
    auto flag = [&](const char* key, bool fallback) {
      GError* error = nullptr;
      gboolean value = g_key_file_get_boolean(file, G_KEY_FILE_DESKTOP_GROUP, key, &error);
      // A missing key also reads as FALSE; only the error tells it from a stored false.
      if (error) {
        g_error_free(error);
        return fallback;
      }
      return value != FALSE;
    };
    // With neither key present the entry is enabled; Hidden=true overrides the other key.
    enabled = !flag("Hidden", false) && flag("X-GNOME-Autostart-enabled", true);
  }
  g_key_file_free(file);
  return enabled;
}

}  // namespace qv::fw
