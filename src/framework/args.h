// Decoding the named arguments of one call from the page. Every error names
// the command, and a value of the wrong shape reads
// "invalid args `<key>` for command `<command>`: <what>".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "framework/ipc.h"
#include "framework/result.h"

namespace qv::fw {

class CallArgs {
 public:
  // `command` is the name errors give the call: the request's own name, or
  // a plugin's command without its "plugin:<name>|" prefix.
  explicit CallArgs(const IpcRequest& request) : CallArgs(request, request.command) {}
  CallArgs(const IpcRequest& request, std::string_view command) : request_(request), command_(command) {}

  // The value of `key`; "command <command> missing required key <key>" when
  // there is none.
  Result<const Json*> member(std::string_view key) const;
  // "invalid args `<key>` for command `<command>`: <what>"
  std::string invalid(std::string_view key, std::string_view what) const;

  // Strict decoders: a float, a string of digits or an out-of-range number
  // is refused, and every error (a missing key too) is wrapped by invalid().
  Result<std::int32_t> i32(std::string_view key) const;
  Result<std::string> str(std::string_view key) const;
  // A non-negative integer up to `max`; a missing key is not wrapped.
  Result<std::uint64_t> unsigned_up_to(std::string_view key, std::uint64_t max) const;

 private:
  const IpcRequest& request_;
  std::string command_;
};

// How a JSON value is described in a decoding error: "null", "boolean
// `true`", "integer `7`", "floating point `2.5`", "string \"x\"",
// "sequence", "map".
std::string describe_json(const Json& value);

// A non-negative integer of any JSON integer kind.
std::optional<std::uint64_t> json_as_unsigned(const Json& value);

}  // namespace qv::fw
