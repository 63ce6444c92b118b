/*
 * Decides whether a command key may be called from a given window, by exact key lookup followed by
 * wildcard matching of the window label against each grant.
 */
#include "framework/acl.h"

namespace qv::fw {

bool Glob::matches(std::string_view text) const {
  // Iterative wildcard match with backtracking to the last "*".
  std::size_t p = 0, t = 0, star = std::string::npos, mark = 0;
  const std::string& pat = pattern_;
  while (t < text.size()) {
    if (p < pat.size() && (pat[p] == '?' || pat[p] == text[t])) {
      ++p;
      ++t;
    } else if (p < pat.size() && pat[p] == '*') {
      star = p++;
      mark = t;
    } else if (star != std::string::npos) {
      // On a mismatch the last star takes one more character and matching resumes after it. For
      // "ma*n" and "main", the star first takes nothing, "n" fails against "i", the star takes
      // "i", and "n" then matches.
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pat.size() && pat[p] == '*') ++p;
  return p == pat.size();
}

namespace {
bool any_grant_matches(const std::vector<CommandGrant>& grants, std::string_view window, bool local) {
  for (const auto& grant : grants) {
    if (grant.origin == GrantOrigin::Local && !local) continue;
    for (const auto& glob : grant.windows)
      if (glob.matches(window)) return true;
  }
  return false;
}
}  // namespace

bool AccessControlTables::admits(std::string_view key, std::string_view window, bool local_origin) const {
  auto it = allowed.find(std::string(key));
  // A key needs a matching grant first; a matching denial then overrules it, however many grants
  // there are.
  if (it == allowed.end() || !any_grant_matches(it->second, window, local_origin)) return false;
  auto denied_it = denied.find(std::string(key));
  return denied_it == denied.end() || !any_grant_matches(denied_it->second, window, local_origin);
}

const GlobalScope* AccessControlTables::global_scope(std::string_view plugin) const {
  auto it = global_scopes.find(std::string(plugin));
  return it == global_scopes.end() ? nullptr : &it->second;
}

}  // namespace qv::fw
