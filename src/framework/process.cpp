/*
 * Reads the process's arguments from procfs and derives the user's configuration and runtime
 * folders from the environment. An XDG variable counts only when it holds an absolute path;
 * otherwise a fallback is used.
 */
#include "framework/process.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace qv::fw {

std::vector<std::string> process_arguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  std::size_t start = 0;
  // Each argument ends in a NUL: "app\0\0-x\0" gives "app", an empty string and "-x". Empty
  // arguments keep their place.
  while (start < all.size()) {
    std::size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    args.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return args;
}

namespace {
std::filesystem::path home_dir() {
  const char* home = std::getenv("HOME");
  return home && *home ? home : "/";
}
}  // namespace

std::filesystem::path user_config_dir(const std::string& identifier) {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  std::filesystem::path base = (xdg && *xdg == '/') ? std::filesystem::path(xdg) : home_dir() / ".config";
  return base / identifier;
}

Status ensure_private_dir(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir.parent_path(), ec);
  // A failure to create the parents shows up here as a mkdir error. EEXIST passes, and the stat
  // below decides whether the existing entry is a folder.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
    return fail("create " + dir.string() + " failed: " + std::strerror(errno));
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return fail(dir.string() + " is not a folder");
  // An existing folder with mode 0755 has 0055 left under the mask and is narrowed to 0700.
  if ((st.st_mode & 0077) != 0 && st.st_uid == ::getuid()) ::chmod(dir.c_str(), 0700);
  return {};
}

std::filesystem::path user_runtime_dir() {
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  if (xdg && *xdg == '/') return xdg;
  auto dir = std::filesystem::temp_directory_path() / ("quorvel-runtime-" + std::to_string(::getuid()));
  (void)ensure_private_dir(dir);
  return dir;
}

}  // namespace qv::fw
