/*
 * Drives the opener plugin through page calls on the in-memory shell and checks both the answer
 * and the journal of opened addresses. A refusal has to show up twice, as an error answer and as a
 * journal that stays empty, so an address opened before its error is noticed too. Errors are
 * compared as JSON text because that is the form the page receives.
 */
#include <gtest/gtest.h>

#include "shell_fixture.h"

namespace qv {
namespace {

using fw::Json;
using test::ShellApp;

TEST(OpenerPlugin, OpensOnlyWebMailAndPhoneAddressesOfTheScope) {
  struct Case {
    std::string url;
    std::string opened;  // empty: refused
    std::string error = {};
  };
  // The upper-case row shows that only the scheme is rewritten: Example.com/Path keeps its
  // capitals. The last row puts a second address behind a line break, so an allowed https start is
  // not enough.
  const Case cases[] = {
      {"https://quorvel.app/legal/terms?x=1#y", "https://quorvel.app/legal/terms?x=1#y"},
      {"http://example.com", "http://example.com"},
      {"mailto:team@example.com", "mailto:team@example.com"},
      {"tel:+441234567", "tel:+441234567"},
      {"HTTPS://Example.com/Path", "https://Example.com/Path"},  // the scheme is compared in lower case
      {"JavaScript:alert(1)", "", "opener: the scheme \"javascript:\" is not allowed to open"},
      {"javascript:alert(1)", "", "opener: the scheme \"javascript:\" is not allowed to open"},
      {"file:///etc/passwd", "", "opener: the scheme \"file:\" is not allowed to open"},
      {"FILE:///etc/passwd", "", "opener: the scheme \"file:\" is not allowed to open"},
      {"data:text/html,x", "", "opener: the scheme \"data:\" is not allowed to open"},
      {"ftp://x", "", "opener: the scheme \"ftp:\" is not allowed to open"},
      {"http:evil", "", "opener: \"http:evil\" is not allowed by the opener's scope"},
      {"/app/home", "", "opener: \"/app/home\" is not an absolute address"},
      {"", "", "opener: \"\" is not an absolute address"},
      {"https://x.example/\nfile:///etc/passwd", "", "opener: the address holds control characters"},
  };
  for (const auto& c : cases) {
    // A new shell for each row starts with an empty journal, so addresses opened by earlier rows
    // cannot satisfy or spoil the checks.
    ShellApp shell;
    auto [ok, answer] = shell.call("plugin:opener|open_url", {{"url", c.url}});
    if (c.opened.empty()) {
      EXPECT_FALSE(ok) << c.url;
      EXPECT_EQ(answer, Json(c.error).dump()) << c.url;
      EXPECT_TRUE(shell.journal->opened_urls.empty()) << c.url;
    } else {
      EXPECT_TRUE(ok) << c.url << ": " << answer;
      EXPECT_EQ(shell.journal->opened_urls, std::vector<std::string>{c.opened});
    }
  }
}

TEST(OpenerPlugin, RefusesANamedProgramAndRevealing) {
  ShellApp shell;
  auto with = shell.call("plugin:opener|open_url", {{"url", "https://example.com"}, {"with", "/bin/sh"}});
  EXPECT_EQ(with, std::make_pair(false, Json("opener: opening with a named program is not supported").dump()));
  auto reveal = shell.call("plugin:opener|reveal_item_in_dir", {{"paths", {"/etc"}}});
  EXPECT_EQ(reveal, std::make_pair(false, Json("opener: reveal_item_in_dir is not supported").dump()));
  // A number in place of the address is refused too; the wording of that error is left open.
  EXPECT_FALSE(shell.call("plugin:opener|open_url", {{"url", 5}}).first);
  EXPECT_TRUE(shell.journal->opened_urls.empty());
}

}  // namespace
}  // namespace qv
