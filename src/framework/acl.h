// Access control: which command keys the page may call, from which window.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/json.h"

namespace qv::fw {

// A compiled window-label glob ("*" any run, "?" one character).
class Glob {
 public:
  explicit Glob(std::string pattern) : pattern_(std::move(pattern)) {}
  bool matches(std::string_view text) const;
  const std::string& pattern() const { return pattern_; }

 private:
  std::string pattern_;
};

struct PermissionDefinition {
  std::string identifier;
  std::vector<std::string> allow_commands;
  std::vector<std::string> deny_commands;
  std::optional<std::vector<Json>> allow_scope;
  std::optional<std::vector<Json>> deny_scope;
};

struct PermissionSet {
  std::string identifier;  // "default"
  std::string description;
  std::vector<std::string> permissions;
};

struct PermissionManifest {
  std::optional<PermissionSet> default_set;
  std::map<std::string, PermissionDefinition> permissions;  // ordered by identifier
};

enum class GrantOrigin { Local };

struct CommandGrant {
  GrantOrigin origin = GrantOrigin::Local;
  std::vector<Glob> windows;  // exactly one: "main"
};

struct GlobalScope {
  std::vector<Json> allow;
  std::vector<Json> deny;
};

struct AccessControlTables {
  std::map<std::string, PermissionManifest> manifests;       // component key →
  std::map<std::string, std::vector<CommandGrant>> allowed;  // command key → grants
  std::map<std::string, std::vector<CommandGrant>> denied;
  std::map<std::string, GlobalScope> global_scopes;  // plugin key →

  // True when the key is allowed, not denied, and a grant's window pattern
  // matches the calling window; local pages only.
  bool admits(std::string_view key, std::string_view window_label, bool local_origin) const;
  const GlobalScope* global_scope(std::string_view plugin) const;
};

}  // namespace qv::fw
