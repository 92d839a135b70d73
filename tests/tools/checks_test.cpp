// The checks that .ci/run makes before the tests: the layer rule and the formatting.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/cli_support.hpp"

namespace fs = std::filesystem;
using cli_support::TempDir;
using cli_support::writeFile;

namespace {

struct Shell {
  int status;
  std::string out;
};

// Runs a command through the shell with its stderr joined to stdout.
Shell sh(const std::string& cmd) {
  // A status of -1 means there is no exit code: popen failed, or the command didn't exit normally.
  Shell r{-1, {}};
  FILE* p = ::popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  // Reads to end of file before pclose, so a command with much output can't block on a full pipe.
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
  int st = ::pclose(p);
  // pclose returns a wait status, not the exit code, so the code has to be extracted before a test
  // can compare it with 0, 1 or 2.
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

const std::string kSource = SD_SOURCE_DIR;

}  // namespace

TEST(CheckLayers, PassesOnTheTreeAndNamesEachPlantedInclude) {
  Shell tree = sh(kSource + "/scripts/check-layers");
  EXPECT_EQ(tree.status, 0) << tree.out;

  TempDir dir;
  for (const char* d : {"platform/core", "game/race", "scenes", "app"})
    fs::create_directories(dir.path() / d);
  writeFile(dir.path() / "platform/core/ok.cpp", "#include \"platform/core/engine.hpp\"\n");
  writeFile(dir.path() / "platform/core/bad.hpp",
            "#pragma once\n// #include \"game/race/x.hpp\" in a comment is fine\n"
            "#include \"scenes/venue.hpp\"\n");
  // The blank second line and the spaces around # check that line counting and directive matching
  // cope with both.
  writeFile(dir.path() / "game/race/bad.cpp",
            "#include \"game/race/bad.hpp\"\n\n  #  include \"app/cli.hpp\"\n");
  // The same SDL include is planted under scenes, where it must be reported, and under app, where
  // it must pass.
  writeFile(dir.path() / "scenes/sdl.cpp", "#include <SDL.h>\n");
  writeFile(dir.path() / "app/fine.cpp", "#include <SDL.h>\n#include \"scenes/venue.hpp\"\n");
  Shell planted = sh(kSource + "/scripts/check-layers " + dir.str());
  EXPECT_EQ(planted.status, 1);
  const std::string root = dir.str();
  for (const std::string& where : {root + "/platform/core/bad.hpp:3:",
                                   root + "/game/race/bad.cpp:3:", root + "/scenes/sdl.cpp:1:"})
    EXPECT_NE(planted.out.find(where), std::string::npos) << where << " in\n" << planted.out;
  EXPECT_EQ(planted.out.find("ok.cpp"), std::string::npos) << planted.out;
  EXPECT_EQ(planted.out.find("fine.cpp"), std::string::npos) << planted.out;
  EXPECT_EQ(planted.out.find("bad.hpp:2:"), std::string::npos) << planted.out;

  // Exit code 2 keeps a missing directory distinct from 1, a broken rule.
  EXPECT_EQ(sh(kSource + "/scripts/check-layers /nonexistent").status, 2);
}

TEST(CheckFormat, NamesAFileClangFormatWouldChangeAndPassesOneItWouldNot) {
  if (sh("command -v clang-format").status != 0) GTEST_SKIP() << "clang-format is not installed";
  // Inside the checkout, so that the committed .clang-format applies.
  TempDir scratch;
  // The TempDir only lends its unique name here; the files go in a sibling of the test binary,
  // which TempDir doesn't delete, hence the remove_all below.
  fs::path dir =
      fs::path(SD_BINARY).parent_path() / ("format-check-" + scratch.path().filename().string());
  fs::create_directories(dir);
  writeFile(dir / "good.cpp", "int add(int a, int b) {\n  return a + b;\n}\n");
  writeFile(dir / "bad.cpp", "int add(int a,int b){\nreturn a+b;}\n");
  Shell good = sh(kSource + "/scripts/check-format " + (dir / "good.cpp").string());
  Shell bad = sh(kSource + "/scripts/check-format " + (dir / "good.cpp").string() + " " +
                 (dir / "bad.cpp").string());
  // Both runs have already captured their output, so the files can go before the expectations.
  fs::remove_all(dir);
  EXPECT_EQ(good.status, 0) << good.out;
  EXPECT_EQ(bad.status, 1) << bad.out;
  EXPECT_NE(bad.out.find((dir / "bad.cpp").string() + ":1:"), std::string::npos) << bad.out;
  EXPECT_EQ(bad.out.find("good.cpp"), std::string::npos) << bad.out;
}
