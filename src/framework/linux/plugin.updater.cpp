// The updater: fetches the release manifest, downloads the package with
// progress and accepts it only when its minisign signature verifies against
// the configured key, then installs it.
//
// Manifest: {"version", "notes", "pub_date", "platforms": {"<target>":
// {"url", "signature"}}}, where "signature" is the Base64 of the whole
// .minisig file. This build's target is "linux-x86_64" ("linux-aarch64" on
// arm64); a manifest without it offers no update. Versions compare as
// numbers against the package version. The package for these targets is the
// program's own executable: a download starts only when the program's folder
// takes a new file, and installing puts the package in place of the running
// program once it has shown that it starts here (replace_program.h); the
// page then asks the process plugin to start it.
// The Windows installer mode of the settings has nothing to act on here.
//
// Every network and disk step runs on the worker pool. A check without
// "timeout" gets 30 s; the package download has no deadline but ends after
// 60 s without a byte, and holds at most 512 MiB in memory. Closing the
// update's resource ends its running download.
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>

#include "framework/args.h"
#include "framework/linux/http_fetch.h"
#include "framework/linux/minisign.h"
#include "framework/linux/relaunch.h"
#include "framework/linux/replace_program.h"
#include "framework/plugins.h"
#include "framework/semver.h"

namespace qv::fw {
namespace {

#if defined(__aarch64__)
constexpr const char* kTarget = "linux-aarch64";
#else
constexpr const char* kTarget = "linux-x86_64";
#endif
constexpr std::chrono::milliseconds kDefaultCheckTimeout{30000};
constexpr std::size_t kMaxManifest = std::size_t(1) << 20;

constexpr const char* kNotDownloaded = "Update.install called before Update.download";

struct PendingUpdate {
  std::string version;
  std::string url;
  std::string signature;  // Base64 of the .minisig file
  std::shared_ptr<FetchCancel> cancel = std::make_shared<FetchCancel>();
};

// What the page holds for an offered update. The downloads hold the update
// itself; when the page closes its handle, a running download stops.
struct UpdateHandle {
  explicit UpdateHandle(std::shared_ptr<PendingUpdate> offered) : update(std::move(offered)) {}
  ~UpdateHandle() { update->cancel->cancel(); }
  UpdateHandle(const UpdateHandle&) = delete;
  UpdateHandle& operator=(const UpdateHandle&) = delete;

  std::shared_ptr<PendingUpdate> update;
};

// The downloaded bytes are held as a std::vector<std::uint8_t> resource.
using DownloadedPackage = std::vector<std::uint8_t>;

struct Settings {
  std::vector<std::string> endpoints;
  minisign::PublicKey pubkey;
};

// What the plugin and its running downloads share; workers hold it, so it
// outlives the plugin when a download is still running at exit.
struct UpdaterState {
  std::mutex mutex;
  std::optional<Settings> settings;
  std::map<std::uint32_t, std::weak_ptr<UpdateHandle>> updates;
  std::map<std::uint32_t, std::weak_ptr<DownloadedPackage>> packages;

  std::optional<Settings> current_settings() {
    std::lock_guard lock(mutex);
    return settings;
  }

  // Resource ids are shared with other plugins and never reused, so an id
  // recorded here names this plugin's object for as long as it is open.
  template <class T>
  std::uint32_t remember(App& app, std::shared_ptr<T> object, std::map<std::uint32_t, std::weak_ptr<T>>& table) {
    std::uint32_t rid = app.add_resource(object);
    std::lock_guard lock(mutex);
    std::erase_if(table, [](const auto& entry) { return entry.second.expired(); });
    table.emplace(rid, object);
    return rid;
  }

  template <class T>
  std::shared_ptr<T> lookup(App& app, std::uint32_t rid, std::map<std::uint32_t, std::weak_ptr<T>>& table) {
    {
      std::lock_guard lock(mutex);
      if (!table.contains(rid)) return nullptr;
    }
    return app.resource<T>(rid);
  }
};

Json text_or_null(const Json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? *it : Json(nullptr);
}

std::string http_status_text(const HttpResponse& response) {
  return "HTTP " + std::to_string(response.status) + (response.reason.empty() ? "" : " " + response.reason);
}

Result<Json> run_check(App& app, UpdaterState& state, const std::string& endpoint, std::chrono::milliseconds timeout) {
  FetchOptions options;
  options.timeout = timeout;
  options.max_body = kMaxManifest;
  auto response = http_get(endpoint, options);
  if (!response) return fail("update check failed: " + response.error());
  if (response->status == 204) return Json(nullptr);
  if (response->status != 200)
    return fail("update check failed: the update server answered " + http_status_text(*response));

  auto parsed =
      parse_json(std::string_view(reinterpret_cast<const char*>(response->body.data()), response->body.size()));
  if (!parsed && parsed.error() != kNotJson) return fail("invalid update manifest: " + parsed.error());
  if (!parsed || !parsed->is_object()) return fail("invalid update manifest: not a JSON object");
  Json& manifest = *parsed;
  auto version_text = manifest.find("version");
  if (version_text == manifest.end() || !version_text->is_string())
    return fail("invalid update manifest: \"version\" is missing");
  auto version = SemVer::parse(version_text->get<std::string>());
  if (!version) return fail("invalid update manifest: version " + version_text->dump() + " does not parse");

  const SemVer& current = app.context().package.version;
  if (!(*version > current)) return Json(nullptr);

  auto platforms = manifest.find("platforms");
  if (platforms == manifest.end() || !platforms->is_object()) return Json(nullptr);
  auto target = platforms->find(kTarget);
  if (target == platforms->end()) return Json(nullptr);
  if (!target->is_object() || !target->contains("url") || !(*target)["url"].is_string() ||
      !target->contains("signature") || !(*target)["signature"].is_string())
    return fail(std::string("invalid update manifest: platform ") + kTarget + " needs \"url\" and \"signature\"");

  auto pending = std::make_shared<PendingUpdate>();
  pending->version = version_text->get<std::string>();
  pending->url = (*target)["url"].get<std::string>();
  pending->signature = (*target)["signature"].get<std::string>();
  if (auto st = check_fetch_url(pending->url); !st) return fail("invalid update manifest: " + st.error());

  Json answer = Json::object();
  answer["rid"] = state.remember(app, std::make_shared<UpdateHandle>(pending), state.updates);
  answer["currentVersion"] = current.to_string();
  answer["version"] = pending->version;
  answer["date"] = text_or_null(manifest, "pub_date");
  answer["body"] = text_or_null(manifest, "notes");
  answer["rawJson"] = manifest;
  return answer;
}

// Downloads and verifies the package.
Result<std::shared_ptr<DownloadedPackage>> run_download(App& app, const PendingUpdate& pending,
                                                        const minisign::PublicKey& key, const std::string& window,
                                                        std::uint64_t channel) {
  auto send = [&](const Json& event) { app.send_to_channel(window, channel, event); };
  FetchOptions options;
  options.on_start = [&](std::optional<std::uint64_t> length) {
    Json data = Json::object();
    if (length) data["contentLength"] = *length;
    send({{"event", "Started"}, {"data", data}});
  };
  options.on_chunk = [&](std::size_t n) { send({{"event", "Progress"}, {"data", {{"chunkLength", n}}}}); };
  options.cancel = pending.cancel;
  auto response = http_get(pending.url, options);
  if (pending.cancel->cancelled()) return fail("download cancelled");
  if (!response) return fail("download failed: " + response.error());
  if (response->status != 200) return fail("download failed: the server answered " + http_status_text(*response));
  send({{"event", "Finished"}});

  auto signature = minisign::parse_signature_base64(pending.signature);
  if (!signature) return fail("update rejected: " + signature.error());
  if (auto st = minisign::verify(key, *signature, response->body); !st) return fail("update rejected: " + st.error());

  return std::make_shared<DownloadedPackage>(std::move(response->body));
}

// Whether the running program could be replaced at all: asked before a
// download, so a folder that cannot be written costs no transfer.
Status check_install_possible(const UpdaterOptions& options) {
  auto program = options.program();
  if (!program) return fail("install failed: " + program.error());
  return check_program_replaceable(*program);
}

// Puts the downloaded package in place of the running program once it has
// shown that it starts here.
Status run_install(const UpdaterOptions& options, const PendingUpdate& update, const DownloadedPackage& package) {
  auto program = options.program();
  if (!program) return fail("install failed: " + program.error());
  if (auto st = replace_program(*program, package, {options.check_args, options.before_replace}); !st) return st;
  std::fprintf(stderr, "[updater] installed %s at %s\n", update.version.c_str(), program->c_str());
  return {};
}

class UpdaterPlugin final : public Plugin {
 public:
  explicit UpdaterPlugin(UpdaterOptions options) : options_(std::move(options)) {
    if (!options_.program) options_.program = current_executable;
  }
  std::string_view name() const override { return "updater"; }

  Status init(App& app, const Json& settings) override {
    // An install cut short leaves its temporary file beside the program.
    app.spawn([program = options_.program] {
      if (auto path = program()) remove_stray_update_files(*path);
    });
    if (settings.is_null()) return {};
    if (!settings.is_object()) return fail("the updater settings must be an object");
    auto endpoints = settings.find("endpoints");
    if (endpoints == settings.end() || !endpoints->is_array() || endpoints->empty())
      return fail("updater: \"endpoints\" must be a non-empty array of addresses");
    Settings s;
    for (const auto& e : *endpoints) {
      if (!e.is_string()) return fail("updater: every endpoint must be a string");
      s.endpoints.push_back(e.get<std::string>());
    }
    auto pubkey = settings.find("pubkey");
    if (pubkey == settings.end() || !pubkey->is_string()) return fail("updater: \"pubkey\" must be a string");
    auto key = minisign::parse_public_key_base64(pubkey->get<std::string>());
    if (!key) return fail("updater: " + key.error());
    s.pubkey = *key;
    std::lock_guard lock(state_->mutex);
    state_->settings = std::move(s);
    return {};
  }

  bool handle(App& app, const std::string& command, Invocation& call) override {
    if (command == "check")
      check(app, call);
    else if (command == "download")
      download(app, call, false);
    else if (command == "download_and_install")
      download(app, call, true);
    else if (command == "install")
      install(app, call);
    else
      return false;
    return true;
  }

 private:
  void check(App& app, Invocation& call) {
    const Json& args = call.request.args;
    std::chrono::milliseconds timeout = kDefaultCheckTimeout;
    if (args.is_object() && args.contains("timeout") && !args["timeout"].is_null()) {
      auto t = CallArgs(call.request, "check").unsigned_up_to("timeout", std::uint64_t(1) << 32);
      if (!t) return call.responder->reject(t.error());
      timeout = std::chrono::milliseconds(*t);
    }
    auto settings = state_->current_settings();
    if (!settings) return call.responder->reject("the updater is not configured");
    app.spawn([&app, state = state_, responder = call.responder, endpoint = settings->endpoints.front(), timeout] {
      auto answer = run_check(app, *state, endpoint, timeout);
      if (answer)
        responder->resolve(*answer);
      else
        responder->reject(answer.error());
    });
  }

  void download(App& app, Invocation& call, bool then_install) {
    CallArgs args(call.request, then_install ? "download_and_install" : "download");
    auto channel = args.unsigned_up_to("onEvent", UINT64_MAX);
    if (!channel) return call.responder->reject(channel.error());
    auto rid = args.unsigned_up_to("rid", UINT32_MAX);
    if (!rid) return call.responder->reject(rid.error());
    auto handle = state_->lookup(app, std::uint32_t(*rid), state_->updates);
    if (!handle) return call.responder->reject("no update with resource id " + std::to_string(*rid));
    auto settings = state_->current_settings();
    if (!settings) return call.responder->reject("the updater is not configured");

    app.spawn([&app, state = state_, options = options_, responder = call.responder, window = call.request.window,
               channel = *channel, pending = handle->update, key = settings->pubkey, then_install] {
      if (auto st = check_install_possible(options); !st) return responder->reject(st.error());
      auto package = run_download(app, *pending, key, window, channel);
      if (!package) return responder->reject(package.error());
      if (!then_install) return responder->resolve(state->remember(app, *package, state->packages));
      if (auto st = run_install(options, *pending, **package); !st) return responder->reject(st.error());
      responder->resolve(nullptr);
    });
  }

  void install(App& app, Invocation& call) {
    const Json& args = call.request.args;
    auto update_rid = CallArgs(call.request, "install").unsigned_up_to("updateRid", UINT32_MAX);
    if (!update_rid) return call.responder->reject(update_rid.error());
    auto handle = state_->lookup(app, std::uint32_t(*update_rid), state_->updates);
    if (!handle) return call.responder->reject("no update with resource id " + std::to_string(*update_rid));
    std::optional<std::uint64_t> bytes_rid;
    if (args.contains("bytesRid")) bytes_rid = json_as_unsigned(args["bytesRid"]);
    std::shared_ptr<DownloadedPackage> package;
    if (bytes_rid && *bytes_rid <= UINT32_MAX)
      package = state_->lookup(app, std::uint32_t(*bytes_rid), state_->packages);
    if (!package) return call.responder->reject(kNotDownloaded);
    app.spawn([options = options_, responder = call.responder, update = handle->update, package] {
      if (auto st = run_install(options, *update, *package); !st) return responder->reject(st.error());
      responder->resolve(nullptr);
    });
  }

  UpdaterOptions options_;
  std::shared_ptr<UpdaterState> state_ = std::make_shared<UpdaterState>();
};

}  // namespace

std::unique_ptr<Plugin> make_updater_plugin(UpdaterOptions options) {
  return std::make_unique<UpdaterPlugin>(std::move(options));
}

}  // namespace qv::fw
