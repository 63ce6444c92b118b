/*
 * Turns the named JSON arguments of one page call into C++ values, reporting a bad value as an
 * error Result. Each typed decoder first fetches the value through member(), then checks its JSON
 * kind and range. i32() and str() wrap a lookup error with invalid(), while unsigned_up_to()
 * passes it on as it is.
 */
#include "framework/args.h"

namespace qv::fw {

std::string describe_json(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "boolean `" + v.dump() + "`";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "integer `" + v.dump() + "`";
    case Json::value_t::number_float:
      return "floating point `" + v.dump() + "`";
    case Json::value_t::string:
      // dump() already puts the text in quotes and escapes it, so no backticks are added.
      return "string " + v.dump();
    case Json::value_t::array:
      return "sequence";
    case Json::value_t::object:
      return "map";
    default:
      return "value";
  }
}

std::optional<std::uint64_t> json_as_unsigned(const Json& v) {
  // This test must come first, since is_number_integer() is true for unsigned values too. Read as
  // int64, a value above 2^63-1 would turn negative and be refused below.
  if (v.is_number_unsigned()) return v.get<std::uint64_t>();
  if (v.is_number_integer() && v.get<std::int64_t>() >= 0) return std::uint64_t(v.get<std::int64_t>());
  return std::nullopt;
}

// The pointer leads into the request's own arguments and is valid only as long as they are. A key
// whose value is null counts as present.
Result<const Json*> CallArgs::member(std::string_view key) const {
  const std::string& c = command_;
  if (request_.bytes_payload)
    return fail("command " + c + " expected a value for key " + std::string(key) +
                " but the IPC call used a bytes payload");
  const Json& args = request_.args;
  if (!args.is_object()) return fail("command " + c + " missing required key " + std::string(key));
  auto it = args.find(key);
  if (it == args.end()) return fail("command " + c + " missing required key " + std::string(key));
  return &*it;
}

std::string CallArgs::invalid(std::string_view key, std::string_view what) const {
  return "invalid args `" + std::string(key) + "` for command `" + command_ + "`: " + std::string(what);
}

Result<std::int32_t> CallArgs::i32(std::string_view key) const {
  auto v = member(key);
  if (!v) return fail(invalid(key, v.error()));
  const Json& j = **v;
  if (j.is_number_integer() || j.is_number_unsigned()) {
    // Unsigned values are compared as unsigned: 2^64-1 read as int64 would be -1 and would pass
    // the range check.
    bool fits = j.is_number_unsigned()
                    ? j.get<std::uint64_t>() <= 2147483647ull
                    : j.get<std::int64_t>() >= -2147483648ll && j.get<std::int64_t>() <= 2147483647ll;
    if (fits) return static_cast<std::int32_t>(j.get<std::int64_t>());
    // An integer outside the range, such as 2147483648, is an invalid value; 2.0 or "2" is an
    // invalid type and gets the message below.
    return fail(invalid(key, "invalid value: " + describe_json(j) + ", expected i32"));
  }
  return fail(invalid(key, "invalid type: " + describe_json(j) + ", expected i32"));
}

Result<std::string> CallArgs::str(std::string_view key) const {
  auto v = member(key);
  if (!v) return fail(invalid(key, v.error()));
  const Json& j = **v;
  if (j.is_string()) return j.get<std::string>();
  return fail(invalid(key, "invalid type: " + describe_json(j) + ", expected a string"));
}

Result<std::uint64_t> CallArgs::unsigned_up_to(std::string_view key, std::uint64_t max) const {
  auto v = member(key);
  if (!v) return fail(v.error());
  auto n = json_as_unsigned(**v);
  // The limit is inclusive, and both failures share one message: with max 10, 10 is accepted,
  // while 11, -1 and 1.0 are refused.
  if (!n || *n > max) return fail(invalid(key, "expected a non-negative integer, found " + (*v)->dump()));
  return *n;
}

}  // namespace qv::fw
