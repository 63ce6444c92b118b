/*
 * Finds the store key or makes one, looking first at the copy in memory, then the key file, then
 * the keyring. Only key_for_writing creates a key: it offers a random one to the keyring and falls
 * back to the key file. mutex_ is held through each lookup or creation, and key_ and home_ change
 * together once a key has been found or kept. Calls to the keyring run under with_deadline, so a
 * silent one turns into an error.
 */
#include "framework/linux/linux.secret_key.h"

#include <libsecret/secret.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <thread>

namespace qv::fw {
namespace {

std::string schema_name_for(const std::string& identifier) { return identifier + ".StoreKey"; }

// The schema borrows the name's characters, so the string must outlive it; callers keep both as
// locals. The zeroed rest of the attributes ends the list.
SecretSchema make_schema(const std::string& name) {
  SecretSchema schema{};
  schema.name = name.c_str();
  schema.flags = SECRET_SCHEMA_NONE;
  schema.attributes[0] = {"identifier", SECRET_SCHEMA_ATTRIBUTE_STRING};
  return schema;
}

// Runs `body` with a cancellable that is cancelled once `timeout` passes.
template <class F>
auto with_deadline(std::chrono::milliseconds timeout, F body) {
  // The body runs on the calling thread and the watchdog only trips the cancellable, so the limit
  // works only for calls that were given it.
  GCancellable* cancellable = g_cancellable_new();
  std::mutex mutex;
  std::condition_variable done_cv;
  bool done = false;
  std::thread watchdog([&] {
    std::unique_lock lock(mutex);
    // wait_for returns false only when the time is up and done is still unset, so a body that
    // finished in time is not cancelled.
    if (!done_cv.wait_for(lock, timeout, [&] { return done; })) g_cancellable_cancel(cancellable);
  });
  auto result = body(cancellable);
  {
    std::lock_guard lock(mutex);
    done = true;
  }
  done_cv.notify_all();
  // Joined before the unref, as the watchdog may still be using the cancellable.
  watchdog.join();
  g_object_unref(cancellable);
  return result;
}

// Frees the error, so the caller must not touch it afterwards. The fallback also covers calls that
// return null without setting an error.
std::string take_error(GError* error, const char* fallback) {
  if (!error) return fallback;
  std::string message = error->message ? error->message : fallback;
  g_error_free(error);
  return message;
}

Result<std::optional<StoreKeyBytes>> decode_hex_key(const char* hex) {
  StoreKeyBytes key{};
  std::size_t len = 0;
  // With no end pointer, sodium_hex2bin rejects text it can't parse to the end, and digits beyond
  // the key's size fail too. Too few pass it and are caught by the length: 62 digits give 31
  // bytes, not 32.
  if (sodium_hex2bin(key.data(), key.size(), hex, std::strlen(hex), nullptr, &len, nullptr) != 0 || len != key.size())
    return fail("the keyring holds a damaged store key");
  return std::optional<StoreKeyBytes>(key);
}

// The keyring's default collection, only when it is there and unlocked: a
// missing or locked one would need the user (a "choose a password for the
// new keyring" or unlock dialog over the window), so the key goes to the key
// file instead. Nothing here, nor the item creation below, unlocks or
// creates a collection.
Result<SecretCollection*> unlocked_default_collection(GCancellable* cancellable) {
  GError* error = nullptr;
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, cancellable, &error);
  if (!service) return fail(take_error(error, "the keyring did not answer"));
  SecretCollection* collection =
      secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, cancellable, &error);
  g_object_unref(service);
  // A missing default collection gives null with no error set, which is when the fallback text is
  // used.
  if (!collection) return fail(take_error(error, "the keyring has no default collection"));
  if (secret_collection_get_locked(collection)) {
    g_object_unref(collection);
    return fail("the keyring's default collection is locked");
  }
  return collection;
}

Status secret_service_store(const std::string& identifier, const StoreKeyBytes& key,
                            std::chrono::milliseconds timeout) {
  // Two digits for each of the 32 key bytes and the closing NUL: 65 characters.
  char hex[2 * 32 + 1];
  sodium_bin2hex(hex, sizeof hex, key.data(), key.size());
  const std::string name = schema_name_for(identifier);
  const SecretSchema schema = make_schema(name);
  const std::string label = "Key of the private files of " + identifier;
  SecretValue* value = secret_value_new(hex, -1, "text/plain");
  // The secret value holds its own copy, so the readable digits can be wiped at once.
  sodium_memzero(hex, sizeof hex);
  auto stored = with_deadline(timeout, [&](GCancellable* cancellable) -> Status {
    auto collection = unlocked_default_collection(cancellable);
    if (!collection) return fail(collection.error());
    GHashTable* attributes = secret_attributes_build(&schema, "identifier", identifier.c_str(), nullptr);
    GError* error = nullptr;
    // With REPLACE, an item with the same attributes is overwritten, so an identifier doesn't
    // gather several keys.
    SecretItem* item = secret_item_create_sync(*collection, &schema, attributes, label.c_str(), value,
                                               SECRET_ITEM_CREATE_REPLACE, cancellable, &error);
    g_hash_table_unref(attributes);
    g_object_unref(*collection);
    if (!item) return fail(take_error(error, "the keyring refused the key"));
    g_object_unref(item);
    return {};
  });
  secret_value_unref(value);
  return stored;
}

// Tells three cases apart: no file means no key yet, 32 raw bytes are the key, and any other size
// is an error, so that a damaged file is not mistaken for a missing one. The text read is wiped on
// both paths that saw it.
Result<std::optional<StoreKeyBytes>> read_key_file(const std::filesystem::path& path) {
  auto bytes = read_file_bounded(path, 4096);
  if (!bytes) return fail(bytes.error());
  if (!bytes->has_value()) return std::optional<StoreKeyBytes>();
  std::string& text = **bytes;
  if (text.size() != 32) {
    sodium_memzero(text.data(), text.size());
    return fail("the key file " + path.filename().string() + " is damaged");
  }
  StoreKeyBytes key{};
  std::memcpy(key.data(), text.data(), key.size());
  sodium_memzero(text.data(), text.size());
  return std::optional<StoreKeyBytes>(key);
}

}  // namespace

Result<std::optional<std::string>> secret_service_lookup(const std::string& identifier,
                                                         std::chrono::milliseconds timeout) {
  const std::string name = schema_name_for(identifier);
  const SecretSchema schema = make_schema(name);
  GError* error = nullptr;
  gchar* secret = with_deadline(timeout, [&](GCancellable* cancellable) {
    return secret_password_lookup_sync(&schema, cancellable, &error, "identifier", identifier.c_str(), nullptr);
  });
  // A null secret means either a failure or no such item, so the error has to be tested first.
  if (error) return fail(take_error(error, "the keyring did not answer"));
  if (!secret) return std::optional<std::string>();
  std::string out(secret);
  // Frees libsecret's buffer; the returned string is a plain copy, which existing_locked wipes
  // after decoding.
  secret_password_free(secret);
  return std::optional<std::string>(std::move(out));
}

UserKeyProvider::UserKeyProvider(Options options)
    : options_(std::move(options)), schema_name_(schema_name_for(options_.identifier)) {
  // Needed before the random bytes and hex calls. A repeated call returns 1, so several providers
  // can exist.
  if (sodium_init() < 0) std::cerr << "[store] the crypto library could not be initialised" << std::endl;
}

UserKeyProvider::~UserKeyProvider() {
  if (key_) sodium_memzero(key_->data(), key_->size());
}

KeyHome UserKeyProvider::home() const {
  std::lock_guard lock(mutex_);
  return home_;
}

// Looks only for signs of a session bus and doesn't connect, so true doesn't promise that a
// keyring will answer.
bool UserKeyProvider::secret_service_reachable() const {
  if (!options_.use_secret_service) return false;
  // Without a session bus, GLib would try to launch one through X11; a
  // process started before the desktop session must not do that.
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || *runtime != '/') return false;
  struct stat st {};
  // With XDG_RUNTIME_DIR=/run/user/1000 this looks for a socket at /run/user/1000/bus.
  return ::stat((std::filesystem::path(runtime) / "bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

Result<std::optional<StoreKeyBytes>> UserKeyProvider::existing_key() {
  std::lock_guard lock(mutex_);
  return existing_locked();
}

// The caller must hold mutex_, which is not recursive; that is why key_for_writing calls this and
// not existing_key. Only a found key is cached, so after an error or an empty result the next call
// looks again.
Result<std::optional<StoreKeyBytes>> UserKeyProvider::existing_locked() {
  if (key_) return key_;
  // A key file, once written, is what every later file was sealed with.
  auto from_file = read_key_file(key_file());
  if (!from_file) return fail(from_file.error());
  if (from_file->has_value()) {
    key_ = **from_file;
    home_ = KeyHome::KeyFile;
    return key_;
  }
  if (!secret_service_reachable()) return std::optional<StoreKeyBytes>();
  auto secret = secret_service_lookup(options_.identifier, options_.timeout);
  // Passed on as an error, not as "no key": the keyring may well hold one that could not be read
  // this time.
  if (!secret) return fail("the keyring did not answer: " + secret.error());
  if (!secret->has_value()) return std::optional<StoreKeyBytes>();
  auto key = decode_hex_key((*secret)->c_str());
  sodium_memzero((*secret)->data(), (*secret)->size());
  if (!key) return key;
  key_ = **key;
  home_ = KeyHome::SecretService;
  return key_;
}

// The lock spans lookup and creation, so two threads writing for the first time can't each make a
// key; the second finds the cached one.
Result<StoreKeyBytes> UserKeyProvider::key_for_writing() {
  std::lock_guard lock(mutex_);
  auto existing = existing_locked();
  if (existing && existing->has_value()) return **existing;
  if (!existing) std::cerr << "[store] " << existing.error() << "; starting a new key" << std::endl;

  StoreKeyBytes key{};
  // The new key stays local until the keyring or the file has taken it, so no caller gets a key
  // that was not kept.
  randombytes_buf(key.data(), key.size());
  if (secret_service_reachable()) {
    auto st = secret_service_store(options_.identifier, key, options_.timeout);
    if (st) {
      key_ = key;
      home_ = KeyHome::SecretService;
      return key;
    }
    // A repeat could come only after the file write below failed too, since a kept key is cached
    // and ends later calls early.
    if (!fallback_logged_) {
      std::cerr << "[store] keyring unavailable, keeping the key in a private file: " << st.error() << std::endl;
      fallback_logged_ = true;
    }
  }
  // The file gets the raw bytes, as read_key_file expects, while the keyring item holds hex
  // digits.
  std::string_view bytes(reinterpret_cast<const char*>(key.data()), key.size());
  if (auto st = write_file_atomic(key_file(), bytes, 0600); !st) {
    sodium_memzero(key.data(), key.size());
    return fail("keeping the store key failed: " + st.error());
  }
  key_ = key;
  home_ = KeyHome::KeyFile;
  return key;
}

std::shared_ptr<UserKeyProvider> make_user_key_provider(std::filesystem::path dir, std::string identifier) {
  UserKeyProvider::Options options;
  options.dir = std::move(dir);
  options.identifier = std::move(identifier);
  const char* mode = std::getenv("QUORVEL_SECRET_SERVICE");
  // Only the exact text "off" disables the keyring; unset, "OFF" or "0" leave it in use.
  options.use_secret_service = !(mode && std::string_view(mode) == "off");
  return std::make_shared<UserKeyProvider>(std::move(options));
}

}  // namespace qv::fw
