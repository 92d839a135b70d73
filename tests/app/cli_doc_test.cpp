// The example script of docs/cli.md runs as written, on the game's own scenes.
#include <gtest/gtest.h>

#include <string>

#include "app/cli_support.hpp"
#include "scenes/build_list.hpp"

using cli_support::TempDir;

TEST(CliDoc, TheExampleScriptRunsAsWritten) {
  const std::string doc = cli_support::readFile(std::string(SD_SOURCE_DIR) + "/docs/cli.md");
  // The first fenced block after "Example:".
  size_t at = doc.find("Example:");
  ASSERT_NE(at, std::string::npos) << "docs/cli.md has no example";
  // The fence must be bare: one with a language name after the backticks isn't matched, and the
  // search would run on to a later fence.
  size_t open = doc.find("```\n", at);
  ASSERT_NE(open, std::string::npos);
  // Steps over the three backticks and the newline just matched, 3 + 1 = 4 characters.
  open += 4;
  size_t close = doc.find("```", open);
  ASSERT_NE(close, std::string::npos);
  const std::string script = doc.substr(open, close - open);
  // Stops before running a block that checks nothing, which could exit with 0 and prove little.
  ASSERT_NE(script.find("expect"), std::string::npos) << script;

  TempDir dir;
  cli_support::writeFile(dir.path() / "example.sds", script);
  auto r = cli_support::run(
      {"--headless", "--data-dir", dir.str("save"), "--script", dir.str("example.sds")},
      scenes::gameBuildList());
  EXPECT_EQ(r.status, 0) << r.err << "\n" << script;
}
