// The key-value store: JSON files in the per-user folder that the page
// opens by name and holds by resource id. The files the application names
// as sealed are kept sealed under the user's key; every other file is plain
// JSON.
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <iostream>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "framework/linux/linux.secret_key.h"
#include "framework/linux/store_file.h"
#include "framework/plugins.h"

namespace qv::fw {
namespace {

using namespace std::chrono_literals;

// 16 MiB (16 * 1048576 = 16777216 bytes). It bounds both reading and writing, and the written size
// is measured after sealing.
constexpr std::size_t kMaxStoreBytes = 16u << 20;
constexpr std::chrono::milliseconds kDefaultAutoSave = 100ms;
// The gate for handle: a name missing here is reported as not handled, even if on_store has a
// branch for it. A new command has to be added in both places.
constexpr std::array<std::string_view, 14> kCommands = {"load",  "get",   "set",    "delete",   "save",
                                                        "has",   "keys",  "values", "entries",  "length",
                                                        "clear", "reset", "reload", "get_store"};

void log(const std::string& line) { std::cerr << "[store] " << line << std::endl; }

// One open file. The fields above `mutex` are set by load before the store is shared and are then
// read without a lock. Where both locks are needed, write_mutex is taken before mutex; the
// opposite order could deadlock with write_store.
struct Store {
  std::string name;
  std::filesystem::path path;
  bool sealed = false;
  std::shared_ptr<StoreKeyProvider> keys;
  Json defaults = Json::object();
  // Empty means auto-save is off, and changes wait for an explicit save or the flush at exit.
  std::optional<std::chrono::milliseconds> auto_save;

  std::mutex mutex;  // guards the fields below
  Json data = Json::object();
  // The store has unsaved changes while this differs from saved_generation.
  std::uint64_t generation = 0;        // raised by every change
  std::uint64_t saved_generation = 0;  // what the file holds
  bool on_disk = false;
  bool save_scheduled = false;

  std::mutex write_mutex;  // one write at a time, each with the newest data
};

// The file's content, or the defaults when there is none or it is refused.
// A refused file is kept aside under another name (one log line), so the
// next save starts a new one without losing the old. `legacy` is set for a
// plain file that should have been sealed.
struct ReadOutcome {
  Json data = Json::object();
  bool exists = false;
  bool legacy = false;
};

// Fills in missing top-level keys only; nested objects are not merged, and a stored null counts as
// present. {"a": 1} with the defaults {"a": 0, "b": 2} gives {"a": 1, "b": 2}.
Json with_defaults(Json data, const Json& defaults) {
  for (const auto& [key, value] : defaults.items())
    if (!data.contains(key)) data[key] = value;
  return data;
}

// Moves the file out of the way and returns `out`, whose data read_store has already set to the
// defaults.
ReadOutcome refuse(const Store& store, ReadOutcome out, const std::string& why) {
  auto aside = keep_aside(store.path);
  if (!aside) {
    log(store.name + " " + why + ", starting empty; it could not be kept aside: " + aside.error());
    return out;
  }
  log(store.name + " " + why + ", starting empty; the file is kept as " + aside->filename().string());
  // Nothing is left at the store's path, so on_disk becomes false and the next write_store writes
  // even if no key has changed.
  out.exists = false;
  return out;
}

// Returns usable data in every case; problems are logged, not returned. The caller must see to it
// that no write to the same file runs meanwhile: load holds the slot's mutex, reload the
// write_mutex.
ReadOutcome read_store(const Store& store) {
  ReadOutcome out;
  out.data = store.defaults;
  auto bytes = read_file_bounded(store.path, kMaxStoreBytes);
  if (!bytes) return refuse(store, out, "cannot be read (" + bytes.error() + ")");
  // No error and no content means there is no file yet: the defaults apply and `exists` stays
  // false.
  if (!bytes->has_value()) return out;
  out.exists = true;
  std::string text = std::move(**bytes);
  if (store.sealed) {
    if (looks_protected(text)) {
      // Three outcomes: an error means the key cannot be had now, an empty value means there is no
      // key, and otherwise the key is there. Just the second, or a failed unseal, has the file put
      // aside.
      auto key = store.keys->existing_key();
      if (!key) {
        // The keyring may answer next time; the file stays where it is.
        log(store.name + " cannot be opened, starting empty: " + key.error());
        return out;
      }
      if (!key->has_value()) return refuse(store, out, "cannot be opened (no key for this user)");
      auto plain = unseal(text, **key);
      if (!plain) return refuse(store, out, "cannot be opened (" + plain.error() + ")");
      text = std::move(*plain);
    } else {
      // Plain text where sealed text is due. It still has to parse below before it is taken over.
      out.legacy = true;
    }
  }
  auto parsed = parse_json(text);
  if (!parsed || !parsed->is_object()) {
    // Keeps load from writing at once: the legacy flag would make it save the defaults in place of
    // a file that was refused.
    out.legacy = false;
    return refuse(store, out,
                  parsed ? std::string("is not a JSON object") : "is not a JSON object (" + parsed.error() + ")");
  }
  out.data = with_defaults(std::move(*parsed), store.defaults);
  return out;
}

// Writes the store when it holds changes the file lacks; answers once the
// file is on disk.
Status write_store(Store& store) {
  // Held from the snapshot to the finished file, so an older snapshot cannot overwrite a newer
  // one. A second caller waits here and then often finds its changes already saved.
  std::lock_guard write_lock(store.write_mutex);
  Json snapshot;
  std::uint64_t generation = 0;
  {
    std::lock_guard lock(store.mutex);
    // Both conditions are needed: a store without a file is written even if nothing changed, so an
    // explicit save creates it.
    if (store.on_disk && store.saved_generation == store.generation) return {};
    snapshot = store.data;
    generation = store.generation;
  }
  // Works on the copy without store.mutex, so reads and changes go on during the slow part.
  // Invalid UTF-8 is replaced, since the default handler would throw.
  std::string text = snapshot.dump(2, ' ', false, Json::error_handler_t::replace);
  if (store.sealed) {
    auto key = store.keys->key_for_writing();
    if (!key) return fail("store: saving " + store.name + " failed: " + key.error());
    text = seal(text, *key);
  }
  // A file the next load would refuse is not written; the old one stays.
  if (text.size() > kMaxStoreBytes)
    return fail("store: saving " + store.name + " failed: the content is larger than " +
                std::to_string(kMaxStoreBytes) + " bytes");
  if (auto st = write_file_atomic(store.path, text, 0600); !st)
    return fail("store: saving " + store.name + " failed: " + st.error());
  // Records the generation of the snapshot, not the current one. If the snapshot was 5 and a set
  // raised the store to 6 during the write, 5 is recorded and the store still counts as unsaved.
  std::lock_guard lock(store.mutex);
  store.on_disk = true;
  store.saved_generation = std::max(store.saved_generation, generation);
  return {};
}

// Records a change (store.mutex held) and, with auto-save on, writes the
// file shortly afterwards, once for a burst of changes.
void changed(App& app, const std::shared_ptr<Store>& store) {
  // Counted even with auto-save off, because write_store and flush rely on it to see the change.
  ++store->generation;
  // The first change starts the timer and later ones do not restart it: with 100 ms, changes at 0,
  // 30 and 60 ms share one write at about 100 ms.
  if (!store->auto_save || store->save_scheduled) return;
  store->save_scheduled = true;
  // The callback holds the store by shared pointer, so a store the page has closed still gets its
  // pending save.
  app.after(*store->auto_save, [store] {
    {
      std::lock_guard lock(store->mutex);
      // Cleared before the write: a change that arrives after the snapshot is taken can then
      // schedule a save of its own.
      store->save_scheduled = false;
    }
    if (auto st = write_store(*store); !st) log("auto-save: " + st.error());
  });
}

// One per file name, kept for the life of the Service. The store stays here after the page closes
// its resource, so opening the file again finds the same data rather than a second copy competing
// for the file.
struct Slot {
  std::mutex mutex;  // one load of a file at a time
  std::shared_ptr<Store> store;
  std::uint32_t rid = 0;
};

// State shared by the plugin and its load jobs. `mutex` guards the maps and `keys`; `closing` is
// atomic and read without it. A load job locks its slot first and this mutex second, so code
// holding this mutex must not lock a slot.
struct Service {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<Slot>, std::less<>> slots;  // by file name
  std::map<std::uint32_t, std::shared_ptr<Store>> by_rid;
  std::map<std::string, std::uint32_t, std::less<>> rid_by_name;  // the latest id of each open file
  std::shared_ptr<StoreKeyProvider> keys;
  std::atomic<bool> closing{false};

  // The rid's store, only while the page still holds that resource.
  std::shared_ptr<Store> find(App& app, std::uint32_t rid) {
    std::lock_guard lock(mutex);
    auto it = by_rid.find(rid);
    if (it == by_rid.end()) return nullptr;
    // The page may have closed the resource, or the id may now stand for something else. Comparing
    // the pointers catches both, and the stale entry is dropped.
    if (app.resource<void>(rid).get() != it->second.get()) {
      by_rid.erase(it);
      return nullptr;
    }
    return it->second;
  }

  // Saves every store with unsaved changes. The slots are copied out first, because locking them
  // under the service mutex would reverse the lock order of a load job and could deadlock.
  void flush() {
    std::vector<std::shared_ptr<Slot>> open;
    {
      std::lock_guard lock(mutex);
      for (auto& [name, slot] : slots) open.push_back(slot);
    }
    std::vector<std::shared_ptr<Store>> stores;
    for (auto& slot : open) {
      // Waits for a load of this file that is under way, so its store is included.
      std::lock_guard slot_lock(slot->mutex);
      if (slot->store) stores.push_back(slot->store);
    }
    for (auto& store : stores) {
      bool dirty;
      {
        std::lock_guard lock(store->mutex);
        // Compares generations only: a store that was opened but not changed gets no file here,
        // though an explicit save would create one.
        dirty = store->saved_generation != store->generation;
      }
      if (!dirty) continue;
      if (auto st = write_store(*store); !st) log(st.error());
    }
  }
};

// Accepts whole numbers from 0 to 4294967295 whether the Json holds them as signed or unsigned;
// -1, 1.5 and 4294967296 give nullopt.
std::optional<std::uint32_t> as_rid(const Json& v) {
  if (v.is_number_unsigned() && v.get<std::uint64_t>() <= UINT32_MAX) return v.get<std::uint32_t>();
  if (v.is_number_integer() && v.get<std::int64_t>() >= 0 && v.get<std::int64_t>() <= UINT32_MAX)
    return static_cast<std::uint32_t>(v.get<std::int64_t>());
  return std::nullopt;
}

// Returns a reference into the request, or to a shared null, so callers need no separate test for
// a missing argument and cannot tell it from an explicit null.
const Json& arg(const Invocation& call, const char* key) {
  static const Json kMissing;
  const Json& args = call.request.args;
  if (!args.is_object()) return kMissing;
  auto it = args.find(key);
  return it == args.end() ? kMissing : *it;
}

class StorePlugin final : public Plugin {
 public:
  explicit StorePlugin(std::vector<std::string> sealed_files)
      : sealed_files_(std::move(sealed_files)), service_(std::make_shared<Service>()) {}
  ~StorePlugin() override {
    // Set before the flush, so load jobs that start from now on refuse instead of opening stores
    // the flush would miss.
    service_->closing = true;
    service_->flush();
  }

  std::string_view name() const override { return "store"; }

  void on_exit(App&) override {
    service_->closing = true;
    service_->flush();
  }

  bool handle(App& app, const std::string& command, Invocation& call) override {
    if (std::find(kCommands.begin(), kCommands.end(), command) == kCommands.end()) return false;
    if (command == "load") {
      load(app, call);
    } else if (command == "get_store") {
      get_store(app, call);
    } else {
      // The remaining commands work on an open store and need its rid.
      auto rid = as_rid(arg(call, "rid"));
      if (!rid) {
        call.responder->reject("store: `rid` must be the resource id of an open store");
        return true;
      }
      auto store = service_->find(app, *rid);
      if (!store) {
        call.responder->reject("store: no open store has the resource id " + std::to_string(*rid));
        return true;
      }
      on_store(app, command, store, call);
    }
    return true;
  }

 private:
  // Checks the arguments and picks the slot on the calling thread, then leaves the reading to a
  // job that answers with the rid.
  void load(App& app, Invocation& call) {
    const Json& path = arg(call, "path");
    if (!path.is_string()) return call.responder->reject("store: `path` must be a file name");
    std::string name = path.get<std::string>();
    // Must come before the name is joined to the folder below.
    if (auto st = check_store_name(name); !st) return call.responder->reject(st.error());

    const Json& options = arg(call, "options");
    std::optional<std::chrono::milliseconds> auto_save = kDefaultAutoSave;
    Json defaults = Json::object();
    if (!options.is_null()) {
      if (!options.is_object()) return call.responder->reject("store: `options` must be an object");
      // Missing, null or true gives 100 ms, false turns auto-save off, and 250 means 250 ms. Zero
      // is accepted and still goes through the timer.
      if (auto it = options.find("autoSave"); it != options.end() && !it->is_null()) {
        if (it->is_boolean())
          auto_save = it->get<bool>() ? std::optional(kDefaultAutoSave) : std::nullopt;
        else if (it->is_number_unsigned() || (it->is_number_integer() && it->get<std::int64_t>() >= 0))
          auto_save = std::chrono::milliseconds(it->get<std::int64_t>());
        else
          return call.responder->reject("store: `options.autoSave` must be a boolean or a number of milliseconds");
      }
      if (auto it = options.find("defaults"); it != options.end() && !it->is_null()) {
        if (!it->is_object()) return call.responder->reject("store: `options.defaults` must be an object");
        defaults = *it;
      }
    }

    auto dir = app.config_dir();
    if (!dir) return call.responder->reject("store: " + dir.error());
    std::shared_ptr<Slot> slot;
    std::shared_ptr<StoreKeyProvider> keys;
    {
      // Two loads of the same new name must end up with one Slot, so lookup and creation share the
      // lock. The key provider is likewise made once, on the first load, and reused.
      std::lock_guard lock(service_->mutex);
      if (!service_->keys) service_->keys = make_user_key_provider(*dir, app.context().config.identifier);
      keys = service_->keys;
      auto& entry = service_->slots[name];
      if (!entry) entry = std::make_shared<Slot>();
      slot = entry;
    }

    // Reading may wait on the disk or the keyring: off the main thread.
    const bool sealed = std::find(sealed_files_.begin(), sealed_files_.end(), name) != sealed_files_.end();
    // Holds the service and slot by shared pointer and does not touch `this`, so the job does not
    // depend on the plugin; `app` is held by reference and must outlive it.
    app.spawn([&app, service = service_, slot, keys, name, file = *dir / name, sealed, auto_save,
               defaults = std::move(defaults), responder = call.responder]() mutable {
      if (service->closing) return responder->reject("store: the application is exiting");
      std::lock_guard slot_lock(slot->mutex);
      // The page still holds the resource, so it gets the same id. The `autoSave` and `defaults`
      // of this later call are not applied.
      if (slot->store && app.resource<void>(slot->rid).get() == slot->store.get())
        return responder->resolve(slot->rid);  // already open: the same store
      if (!slot->store) {
        auto store = std::make_shared<Store>();
        store->name = name;
        store->path = file;
        store->sealed = sealed;
        store->keys = keys;
        store->defaults = std::move(defaults);
        store->auto_save = auto_save;
        ReadOutcome read = read_store(*store);
        store->data = std::move(read.data);
        store->on_disk = read.exists;
        if (read.legacy) {
          // A plain file of an earlier version is sealed right away.
          store->generation = 1;
          if (auto st = write_store(*store); !st) log(st.error());
        }
        slot->store = std::move(store);
      }
      // Opened before and closed by the page since: the same store (with any
      // change still waiting for its save) under a new id.
      slot->rid = app.add_resource(slot->store);
      {
        // An older id of this store may linger in by_rid until find drops it; rid_by_name moves
        // straight to the new one.
        std::lock_guard lock(service->mutex);
        service->by_rid[slot->rid] = slot->store;
        service->rid_by_name[name] = slot->rid;
      }
      responder->resolve(slot->rid);
    });
  }

  // Looks up a store without opening it: a file that is not open resolves to null rather than
  // rejecting.
  void get_store(App& app, Invocation& call) {
    const Json& path = arg(call, "path");
    if (!path.is_string()) return call.responder->reject("store: `path` must be a file name");
    std::lock_guard lock(service_->mutex);
    auto it = service_->rid_by_name.find(path.get<std::string>());
    if (it == service_->rid_by_name.end()) return call.responder->resolve(nullptr);
    auto store = service_->by_rid.find(it->second);
    if (store == service_->by_rid.end() || app.resource<void>(it->second).get() != store->second.get())
      return call.responder->resolve(nullptr);  // closed by the page since
    call.responder->resolve(it->second);
  }

  // Runs one command on an open store. Save and reload touch the disk and go to a job; the others
  // work on the data in memory under store->mutex and answer at once.
  void on_store(App& app, const std::string& command, const std::shared_ptr<Store>& store, Invocation& call) {
    auto& responder = *call.responder;
    if (command == "save") {
      app.spawn([store, responder = call.responder] {
        if (auto st = write_store(*store); !st) return responder->reject(st.error());
        responder->resolve(nullptr);
      });
      return;
    }
    if (command == "reload") {
      app.spawn([store, responder = call.responder] {
        // Waits for a write in progress, so the reload does not race with it. Taken before
        // store->mutex, as in write_store.
        std::lock_guard write_lock(store->write_mutex);
        ReadOutcome read = read_store(*store);
        std::lock_guard lock(store->mutex);
        store->data = std::move(read.data);
        store->on_disk = read.exists;
        // The new data counts as saved and unsaved changes are discarded: with generation 7 and
        // saved_generation 5, both become 8.
        store->saved_generation = ++store->generation;
        responder->resolve(nullptr);
      });
      return;
    }

    const bool needs_key = command == "get" || command == "set" || command == "delete" || command == "has";
    const Json& key = arg(call, "key");
    if (needs_key && !key.is_string()) return responder.reject("store: `key` must be a string");
    // `args` is known to be an object here, since handle has already found the `rid` in it.
    if (command == "set" && !call.request.args.contains("value")) return responder.reject("store: `value` is missing");

    std::lock_guard lock(store->mutex);
    Json& data = store->data;
    if (command == "get") {
      auto it = data.find(key.get<std::string>());
      // The second element says whether the key was found, which tells a stored null, [null,
      // true], from a missing key, [null, false].
      if (it == data.end()) return responder.resolve(Json::array({nullptr, false}));
      return responder.resolve(Json::array({*it, true}));
    }
    if (command == "set") {
      // An existing key keeps its place; a new one goes last.
      data[key.get<std::string>()] = call.request.args["value"];
      changed(app, store);
      return responder.resolve(nullptr);
    }
    if (command == "delete") {
      bool removed = data.erase(key.get<std::string>()) > 0;
      // Deleting a key that is not there leaves the generation alone and causes no save.
      if (removed) changed(app, store);
      return responder.resolve(removed);
    }
    if (command == "has") return responder.resolve(data.contains(key.get<std::string>()));
    if (command == "length") return responder.resolve(data.size());
    if (command == "keys" || command == "values" || command == "entries") {
      Json out = Json::array();
      for (const auto& [k, v] : data.items()) {
        if (command == "keys")
          out.push_back(k);
        else if (command == "values")
          out.push_back(v);
        else
          out.push_back(Json::array({k, v}));
      }
      return responder.resolve(out);
    }
    if (command == "clear" || command == "reset") {
      // Clear leaves the store empty without its defaults, reset restores them. The defaults also
      // come back after a clear when the file is next read, because read_store merges them in.
      data = command == "clear" ? Json::object() : store->defaults;
      changed(app, store);
      return responder.resolve(nullptr);
    }
    responder.reject("store: " + command + " is not supported");
  }

  const std::vector<std::string> sealed_files_;
  // Shared with the load jobs, which may still be running when the plugin is destroyed.
  std::shared_ptr<Service> service_;
};

}  // namespace

std::unique_ptr<Plugin> make_store_plugin(std::vector<std::string> sealed_files) {
  return std::make_unique<StorePlugin>(std::move(sealed_files));
}

}  // namespace qv::fw
