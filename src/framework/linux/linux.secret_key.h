// The key that protects the store's private files for the current user.
// It lives in the Secret Service (the user's keyring, reached over the
// session bus) when the keyring's default collection is there and unlocked;
// otherwise in a key file that only the user can read inside the private
// per-user folder. Keeping the key never makes the keyring ask the user
// anything.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "framework/linux/store_file.h"
#include "framework/result.h"

namespace qv::fw {

class StoreKeyProvider {
 public:
  virtual ~StoreKeyProvider() = default;
  // The key earlier files were written with; nullopt when none exists yet.
  virtual Result<std::optional<StoreKeyBytes>> existing_key() = 0;
  // The key to write with; created and kept on first use.
  virtual Result<StoreKeyBytes> key_for_writing() = 0;
};

enum class KeyHome { None, SecretService, KeyFile };

class UserKeyProvider final : public StoreKeyProvider {
 public:
  struct Options {
    std::filesystem::path dir;  // the private per-user folder
    std::string identifier;     // names the keyring item
    bool use_secret_service = true;
    // A keyring that waits on an unlock prompt must not hold a store
    // call forever.
    std::chrono::milliseconds timeout{10000};
  };
  explicit UserKeyProvider(Options options);
  ~UserKeyProvider() override;

  Result<std::optional<StoreKeyBytes>> existing_key() override;
  Result<StoreKeyBytes> key_for_writing() override;

  // Where the key in use was found or kept (None before the first use).
  KeyHome home() const;
  std::filesystem::path key_file() const { return options_.dir / kKeyFileName; }

  static constexpr const char* kKeyFileName = ".store-key";

 private:
  Result<std::optional<StoreKeyBytes>> existing_locked();
  bool secret_service_reachable() const;

  Options options_;
  std::string schema_name_;
  mutable std::mutex mutex_;
  std::optional<StoreKeyBytes> key_;
  KeyHome home_ = KeyHome::None;
  bool fallback_logged_ = false;
};

// The provider for `dir`; QUORVEL_SECRET_SERVICE=off in the environment
// keeps the key in the key file only.
std::shared_ptr<UserKeyProvider> make_user_key_provider(std::filesystem::path dir, std::string identifier);

// One Secret Service item of the schema "<identifier>.StoreKey"; used by
// the provider and by tests that look into the keyring.
Result<std::optional<std::string>> secret_service_lookup(const std::string& identifier,
                                                         std::chrono::milliseconds timeout);

}  // namespace qv::fw
