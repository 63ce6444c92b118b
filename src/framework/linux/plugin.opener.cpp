// The link opener: hands a web, mail or telephone address to the system's
// default handler. The page decides nothing here: the scheme is checked
// again and the address must match the opener's global scope.
#include <algorithm>
#include <array>
#include <cctype>

#include "framework/plugins.h"

namespace qv::fw {
namespace {

// Written in lower case and without the colon, because normalise compares them with the lowered
// text before the first colon.
constexpr std::array<std::string_view, 4> kSchemes = {"http", "https", "mailto", "tel"};

// The address with its scheme in lower case, or the reason it never opens.
Result<std::string> normalise(const std::string& url) {
  // The unsigned type matters: bytes of 0x80 and above, as in UTF-8 text, would be negative in a
  // signed char and fall below 0x20.
  for (unsigned char c : url)
    if (c < 0x20 || c == 0x7f) return fail("opener: the address holds control characters");
  // "example.com" has no colon and ":80" has an empty scheme; both are refused as not absolute.
  const auto colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return fail("opener: \"" + url + "\" is not an absolute address");
  std::string scheme = url.substr(0, colon);
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (std::find(kSchemes.begin(), kSchemes.end(), scheme) == kSchemes.end())
    return fail("opener: the scheme \"" + scheme + ":\" is not allowed to open");
  return scheme + url.substr(colon);
}

// An address is in scope when at least one allow entry matches and no deny entry does, so deny
// wins over allow. With no scope, or with an empty allow list, nothing opens.
bool in_scope(const GlobalScope* scope, const std::string& url) {
  if (!scope) return false;
  // An entry without a string `url` matches no address, in either list.
  auto matches = [&](const Json& entry) {
    auto it = entry.find("url");
    return it != entry.end() && it->is_string() && Glob(it->get<std::string>()).matches(url);
  };
  return std::any_of(scope->allow.begin(), scope->allow.end(), matches) &&
         std::none_of(scope->deny.begin(), scope->deny.end(), matches);
}

class OpenerPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "opener"; }

  bool handle(App& app, const std::string& command, Invocation& call) override {
    if (command == "reveal_item_in_dir") {
      call.responder->reject("opener: reveal_item_in_dir is not supported");
      return true;
    }
    if (command != "open_url") return false;
    open_url(app, call);
    return true;
  }

 private:
  // Every check rejects and returns before the backend is reached. The order matters: the scope is
  // tested on the normalised address, so its globs see a lower-case scheme, and that same string
  // is what the backend opens.
  static void open_url(App& app, Invocation& call) {
    const Json& args = call.request.args;
    if (!args.is_object() || !args.contains("url") || !args["url"].is_string())
      return call.responder->reject("opener: `url` must be a string");
    // A null `with` counts as absent; any other value is refused rather than ignored, so the page
    // is not told that its chosen program was used.
    if (auto with = args.find("with"); with != args.end() && !with->is_null())
      return call.responder->reject("opener: opening with a named program is not supported");
    auto url = normalise(args["url"].get<std::string>());
    if (!url) return call.responder->reject(url.error());
    if (!in_scope(app.context().acl.global_scope("opener"), *url))
      return call.responder->reject("opener: \"" + *url + "\" is not allowed by the opener's scope");
    if (auto st = app.backend().open_url(*url); !st) return call.responder->reject("opener: " + st.error());
    call.responder->resolve(nullptr);
  }
};

}  // namespace

std::unique_ptr<Plugin> make_opener_plugin() { return std::make_unique<OpenerPlugin>(); }

}  // namespace qv::fw
