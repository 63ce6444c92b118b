/*
 * Parses, prints and orders semantic versions. SemVer::parse cuts off the build metadata, then the
 * pre-release, and splits what remains into exactly three numbers. Ordering compares those numbers
 * first and goes through the pre-release identifiers only when they are equal.
 */
#include "framework/semver.h"

#include <cctype>
#include <charconv>
#include <vector>

namespace qv::fw {
namespace {

// The whole text must be consumed, so "1a" fails, as does a value beyond 64 bits. "0" is accepted
// but "01" is not.
bool parse_number(std::string_view s, std::uint64_t& out) {
  if (s.empty() || (s.size() > 1 && s[0] == '0')) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// A leading, trailing or doubled dot leaves an empty part and is refused, as in "rc." or "a..b".
bool valid_identifiers(std::string_view s) {
  if (s.empty()) return false;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = s.find('.', start);
    std::string_view part = s.substr(start, dot == std::string_view::npos ? s.npos : dot - start);
    if (part.empty()) return false;
    for (char c : part)
      if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-')) return false;
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

// The parts are views into the caller's text, which must outlive them. Empty text gives one empty
// part, not zero parts.
std::vector<std::string_view> split_dots(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = s.find('.', start);
    out.push_back(s.substr(start, dot == std::string_view::npos ? s.npos : dot - start));
    if (dot == std::string_view::npos) return out;
    start = dot + 1;
  }
}

bool all_digits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return !s.empty();
}

}  // namespace

std::optional<SemVer> SemVer::parse(std::string_view text) {
  SemVer v;
  // The plus is handled first because build metadata may contain hyphens: "1.0.0+a-b" has no
  // pre-release.
  if (auto plus = text.find('+'); plus != std::string_view::npos) {
    v.build = std::string(text.substr(plus + 1));
    if (!valid_identifiers(v.build)) return std::nullopt;
    text = text.substr(0, plus);
  }
  // Only the first hyphen divides, so "1.2.3-rc-1" has the pre-release "rc-1".
  if (auto dash = text.find('-'); dash != std::string_view::npos) {
    v.pre = std::string(text.substr(dash + 1));
    if (!valid_identifiers(v.pre)) return std::nullopt;
    text = text.substr(0, dash);
  }
  auto parts = split_dots(text);
  if (parts.size() != 3) return std::nullopt;
  if (!parse_number(parts[0], v.major) || !parse_number(parts[1], v.minor) || !parse_number(parts[2], v.patch))
    return std::nullopt;
  return v;
}

std::string SemVer::to_string() const {
  std::string s = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  if (!pre.empty()) s += "-" + pre;
  if (!build.empty()) s += "+" + build;
  return s;
}

std::strong_ordering SemVer::operator<=>(const SemVer& o) const {
  if (auto c = major <=> o.major; c != 0) return c;
  if (auto c = minor <=> o.minor; c != 0) return c;
  if (auto c = patch <=> o.patch; c != 0) return c;
  // With equal numbers, the version without a pre-release is the greater: 1.0.0-rc sorts before
  // 1.0.0.
  if (pre.empty() || o.pre.empty()) {
    if (pre.empty() && o.pre.empty()) return std::strong_ordering::equal;
    return pre.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
  }
  auto a = split_dots(pre), b = split_dots(o.pre);
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    bool an = all_digits(a[i]), bn = all_digits(b[i]);
    // Numeric identifiers compare by value, which puts rc.9 before rc.10; as text the order would
    // be reversed.
    if (an && bn) {
      std::uint64_t x = 0, y = 0;
      std::from_chars(a[i].data(), a[i].data() + a[i].size(), x);
      std::from_chars(b[i].data(), b[i].data() + b[i].size(), y);
      if (auto c = x <=> y; c != 0) return c;
    } else if (an != bn) {
      // A numeric identifier sorts below one with letters: 1.0.0-1 comes before 1.0.0-alpha.
      return an ? std::strong_ordering::less : std::strong_ordering::greater;
    } else if (auto c = a[i].compare(b[i]); c != 0) {
      return c < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
    }
  }
  // All shared identifiers are equal here, so the longer list is the greater: alpha comes before
  // alpha.1.
  return a.size() <=> b.size();
}

}  // namespace qv::fw
