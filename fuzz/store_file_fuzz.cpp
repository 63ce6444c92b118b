// Store files and the sealed session file as the store plugin reads them.
// The first byte chooses the file: 0 the plain store, 1 the session file
// sealed under the user's key, 2 the session file as the bytes stand.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "framework/linux/linux.secret_key.h"
#include "framework/linux/store_file.h"
#include "fuzz_app.h"

namespace {

struct Files {
  std::uint32_t plain_rid = 0;
  std::uint32_t session_rid = 0;
  qv::fw::StoreKeyBytes key{};
};

std::uint32_t open_store(qv::fuzz::FuzzApp& shell, const char* name) {
  auto answer = shell.call("plugin:store|load", {{"path", name}, {"options", {{"autoSave", false}}}});
  if (!answer.ok) {
    std::fprintf(stderr, "store load failed: %s\n", answer.json.c_str());
    std::abort();
  }
  return qv::fw::Json::parse(answer.json).get<std::uint32_t>();
}

Files& files(qv::fuzz::FuzzApp& shell) {
  static Files* f = [&shell] {
    auto* out = new Files;
    out->plain_rid = open_store(shell, "quorvel-desktop.dat");
    out->session_rid = open_store(shell, "quorvel-auth.dat");
    auto key =
        qv::fw::make_user_key_provider(shell.config_dir(), shell.app().context().config.identifier)->key_for_writing();
    if (!key) std::abort();
    out->key = *key;
    return out;
  }();
  return *f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  auto& shell = qv::fuzz::shared_app();
  Files& f = files(shell);
  const std::uint8_t mode = data[0] % 3;
  std::string content(reinterpret_cast<const char*>(data + 1), size - 1);
  if (mode == 1) content = qv::fw::seal(content, f.key);
  const char* name = mode == 0 ? "quorvel-desktop.dat" : "quorvel-auth.dat";
  const std::uint32_t rid = mode == 0 ? f.plain_rid : f.session_rid;
  std::ofstream(shell.config_dir() / name, std::ios::binary | std::ios::trunc) << content;

  auto reloaded = shell.call("plugin:store|reload", {{"rid", rid}});
  auto entries = shell.call("plugin:store|entries", {{"rid", rid}});
  if (!reloaded.ok || !entries.ok) {
    std::fprintf(stderr, "reading the store failed: %s %s\n", reloaded.json.c_str(), entries.json.c_str());
    std::abort();
  }
  // What was read survives a save and the next load: a store never writes
  // a file that it would refuse.
  auto before = qv::fw::Json::parse(entries.json);
  if (!before.empty()) {
    const qv::fw::Json marker = {{"rid", rid}, {"key", "fuzz.saved"}, {"value", true}};
    auto set = shell.call("plugin:store|set", marker);
    auto saved = shell.call("plugin:store|save", {{"rid", rid}});
    auto again = shell.call("plugin:store|reload", {{"rid", rid}});
    auto after = shell.call("plugin:store|entries", {{"rid", rid}});
    before.erase(std::remove_if(before.begin(), before.end(), [](const auto& e) { return e[0] == "fuzz.saved"; }),
                 before.end());
    before.push_back({"fuzz.saved", true});
    if (!set.ok || !saved.ok || !again.ok || qv::fw::Json::parse(after.json) != before) {
      std::fprintf(stderr, "a saved store did not read back: %s\n", saved.json.c_str());
      std::abort();
    }
  }
  // Refused files are kept aside; a long run would fill the folder.
  for (const auto& e : std::filesystem::directory_iterator(shell.config_dir()))
    if (e.path().filename().string().find(".refused-") != std::string::npos) std::filesystem::remove(e.path());
  return 0;
}
