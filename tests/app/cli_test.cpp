/*
 * Runs the command line on the fixture build list and checks what its caller gets: exit status,
 * the exact text of both streams and the files in the data folder. The tests go through the local
 * run, except the one that asks dataFolder directly. Where one run writes and a later one reads,
 * the two share a data folder, so the order of the calls matters. A lambda takes the place of the
 * desktop front end where the window options are tested.
 */
#include "app/cli.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "app/cli_support.hpp"
#include "app/fixture_scenes.hpp"
#include "platform/store/pref_store.hpp"

using cli_support::firstLine;
using cli_support::Result;
using cli_support::TempDir;

namespace {

// Scene names and numbers in these tests refer to the fixture's list, in which scene 1 is race and
// a run without --scene starts at menu.
Result run(const std::vector<std::string>& args, const app::DesktopRunner& desktop = {}) {
  return cli_support::run(args, cli_fixture::buildList(), desktop);
}

struct BadArgs {
  std::vector<std::string> args;
  std::string reason;  // the first line of stderr, after "sprintduel: "
};

}  // namespace

// The cases share one loop, so adding a refusal takes only a new row. The reason is compared with
// the whole first line, so a change of wording in the parser needs the same change here.
TEST(CliErrors, BadUsageExitsTwoWithOneLineReasonThenUsage) {
  TempDir dir;
  // Names a folder that is never created here, so that its absence at the end shows that no case
  // made a save.
  const std::string d = dir.str("save");
  // Many values lie just past a limit: 18446744073709551616 is 2^64, one above the largest seed;
  // 2147483648 is one above the largest int; 257 and 65537 bytes are one above 256 and 65536. 2 s
  // at a step of 1e-12 s would be 2e12 frames, twice what a run can hold, and 1e39 is finite as a
  // double but not as a float. In the row with --frames followed by --dt, the next option must not
  // be swallowed as the missing value.
  const std::vector<BadArgs> cases = {
      {{"--frobnicate"}, "unknown option '--frobnicate'"},
      {{"-x"}, "unknown option '-x'"},
      {{"stray"}, "unexpected argument 'stray'"},
      {{"--headless", "--frames"}, "--frames needs a value"},
      {{"--headless", "--frames", "--dt", "1"}, "--frames needs a value"},
      {{"--headless", "--frames", "x"},
       "--frames: 'x' is not a whole number from 0 to 1000000000000"},
      {{"--headless", "--frames", "-3"},
       "--frames: '-3' is not a whole number from 0 to 1000000000000"},
      {{"--seed", "12x"}, "--seed: '12x' is not a whole number from 0 to 2^64-1"},
      {{"--seed", "-1"}, "--seed: '-1' is not a whole number from 0 to 2^64-1"},
      {{"--seed", "18446744073709551616"},
       "--seed: '18446744073709551616' is not a whole number from 0 to 2^64-1"},
      {{"--seed"}, "--seed needs a value"},
      {{"--seed", "1", "--seed", "2"}, "--seed is given twice"},
      {{"--headless", "--dt", "-1"}, "--dt: '-1' is not a number of seconds > 0 and <= 1"},
      {{"--headless", "--dt", "0"}, "--dt: '0' is not a number of seconds > 0 and <= 1"},
      {{"--headless", "--dt", "nan"}, "--dt: 'nan' is not a number of seconds > 0 and <= 1"},
      {{"--headless", "--seconds", "1s"}, "--seconds: '1s' is not a number of seconds >= 0"},
      {{"--size", "0x0"}, "--size: '0x0' is not WIDTHxHEIGHT in pixels (1 to 16384 each)"},
      {{"--size", "800"}, "--size: '800' is not WIDTHxHEIGHT in pixels (1 to 16384 each)"},
      {{"--size", "800x-600"},
       "--size: '800x-600' is not WIDTHxHEIGHT in pixels (1 to 16384 each)"},
      {{"--headless", "--frames", "5", "--seconds", "1"},
       "--frames and --seconds can't be combined"},
      {{"--script", "a.txt"}, "--script needs --headless or --screenshot"},
      {{"--dump-state", "a.json"}, "--dump-state needs --headless"},
      {{"--frames", "3"}, "--frames needs --headless or --screenshot"},
      {{"--headless", "--screenshot", "a.png"}, "--screenshot can't be combined with --headless"},
      {{"--screenshot", "a.png", "--frames", "0"},
       "--frames: a screenshot needs 1 to 1000000 frames"},
      {{"--bench-frames", "0"}, "--bench-frames: '0' is not a whole number >= 1"},
      {{"--headless", "--fullscreen"}, "--fullscreen needs a window, not --headless"},
      {{"--quality", "ultra"}, "--quality: 'ultra' is not low, medium or high"},
      {{"--headless", "--quality", "low"}, "--quality needs a window, not --headless"},
      {{"--verbose=yes"}, "--verbose takes no value"},
      {{"--headless", "--scene", "nowhere", "--data-dir", d},
       "no scene 'nowhere' in the build list"},
      {{"--headless", "--scene", "2", "--data-dir", d}, "no scene '2' in the build list"},
      {{"prefs"}, "prefs needs list, get KEY or set KEY TYPE VALUE"},
      {{"prefs", "drop"}, "prefs: unknown command 'drop' (list, get or set)"},
      {{"prefs", "get"}, "prefs get needs KEY"},
      {{"prefs", "set", "scor", "float"}, "prefs set needs KEY TYPE VALUE"},
      {{"prefs", "list", "extra"}, "unexpected argument 'extra'"},
      {{"--headless", "prefs", "list"}, "prefs can't be combined with --headless"},
      {{"--seed", "3", "prefs", "list"}, "--seed doesn't apply to prefs"},
      {{"--data-dir", d, "prefs", "set", "k", "int", "12x"},
       "prefs set: '12x' is not int (a whole number from -2147483648 to 2147483647)"},
      {{"--data-dir", d, "prefs", "set", "k", "int", "2147483648"},
       "prefs set: '2147483648' is not int (a whole number from -2147483648 to 2147483647)"},
      {{"--data-dir", d, "prefs", "set", "k", "int", "1.5"},
       "prefs set: '1.5' is not int (a whole number from -2147483648 to 2147483647)"},
      {{"--data-dir", d, "prefs", "set", "k", "float", "inf"},
       "prefs set: 'inf' is not float (a finite number)"},
      {{"--data-dir", d, "prefs", "set", "k", "float", "1e39"},
       "prefs set: '1e39' is not float (a finite number)"},
      {{"--data-dir", d, "prefs", "set", "k", "float", ""},
       "prefs set: '' is not float (a finite number)"},
      {{"--data-dir", d, "prefs", "set", "k", "bool", "1"},
       "prefs set: unknown type 'bool' (int, float or string)"},
      {{"--data-dir", d, "prefs", "set", "", "int", "1"}, "prefs set: the key is empty"},
      // What a run or the save can hold.
      {{"--headless", "--seconds", "1e18"},
       "--seconds: 1e+18 s is more frames than a run can hold (1000000000000)"},
      {{"--headless", "--seconds", "2", "--dt", "1e-12"},
       "--seconds: 2 s is more frames than a run can hold (1000000000000)"},
      {{"--headless", "--frames", "1000000000001"},
       "--frames: '1000000000001' is not a whole number from 0 to 1000000000000"},
      {{"--headless", "--dt", "1e300"}, "--dt: '1e300' is not a number of seconds > 0 and <= 1"},
      {{"--data-dir", d, "prefs", "set", std::string(257, 'k'), "int", "1"},
       "prefs set: the key is 257 bytes, over the limit of 256"},
      {{"--data-dir", d, "prefs", "get", std::string(257, 'k')},
       "prefs get: the key is 257 bytes, over the limit of 256"},
      {{"--data-dir", d, "prefs", "set", "User0", "string", std::string(65537, 'n')},
       "prefs set: the value is 65537 bytes, over the limit of 65536 for a string"},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (auto& a : c.args) shown += a + " ";
    // Puts the arguments into the failure message, since the assertions are the same for all rows.
    SCOPED_TRACE(shown);
    Result r = run(c.args);
    EXPECT_EQ(r.status, app::kExitUsage);
    EXPECT_EQ(firstLine(r.err), "sprintduel: " + c.reason);
    // The leading newline demands that the usage starts a line of its own after the reason.
    EXPECT_NE(r.err.find("\nusage: sprintduel"), std::string::npos);
    // Errors stay off stdout, so a caller reading the output never takes a message for a result.
    EXPECT_EQ(r.out, "");
  }
  // Nothing refused touched the save.
  EXPECT_FALSE(std::filesystem::exists(d));
}

TEST(Cli, HelpAndVersion) {
  Result r = run({"--help"});
  EXPECT_EQ(r.status, 0);
  // rfind from position 0 can match only at the very start, which makes this a "starts with" test.
  EXPECT_EQ(r.out.rfind("usage: sprintduel", 0), 0u);
  r = run({"--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, std::string("sprintduel ") + SD_VERSION + "\n");
}

// Runs with the default, empty runner. The three rows are a plain start, a screenshot and a
// benchmark, and each is refused as a usage error although its options are well formed.
TEST(Cli, WindowedModesWithoutADesktopFrontEndAreRefused) {
  TempDir dir;
  for (auto args : std::vector<std::vector<std::string>>{
           {}, {"--screenshot", "a.png"}, {"--bench-frames", "10"}}) {
    args.push_back("--data-dir");
    args.push_back(dir.str("save"));
    Result r = run(args);
    EXPECT_EQ(r.status, app::kExitUsage);
    EXPECT_EQ(firstLine(r.err), "sprintduel: this build has no desktop front end (try --headless)");
  }
}

TEST(Cli, DesktopGetsTheWindowOptionsAndTheSaveIsFlushedAfterIt) {
  TempDir dir;
  // Stays empty until the runner is called, which tells "not called" from "called with default
  // options".
  std::optional<app::DesktopOptions> got;
  std::string scene;
  // Captures by reference, so got and scene hold what the latest run passed. The checks after each
  // run must come before the next one overwrites them. The scene is read inside the call because
  // the engine belongs to runCli.
  auto desktop = [&](engine::Engine& e, const app::DesktopOptions& o) {
    got = o;
    scene = e.scenes().activeSceneName();
    // Set without an explicit save: the later prefs get finds 7 only if runCli flushes the store
    // once the runner has returned.
    e.store().setInt("fromDesktop", 7);
    return 0;
  };
  Result r = run({"--data-dir", dir.str(), "--size", "800x600", "--fullscreen", "--scene", "race"},
                 desktop);
  // Has to be fatal, as the lines below dereference got.
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(got);
  EXPECT_EQ(got->width, 800);
  EXPECT_EQ(got->height, 600);
  EXPECT_TRUE(got->fullscreen);
  EXPECT_TRUE(got->quitRequested);
  EXPECT_EQ(scene, "race");
  r = run({"--data-dir", dir.str(), "prefs", "get", "fromDesktop"});
  EXPECT_EQ(r.out, "7\n");

  // Picks by number the scene that the first run picked by name, and both must lead to race.
  r = run({"--data-dir", dir.str(), "--screenshot", "shot.png", "--frames", "3", "--scene", "1"},
          desktop);
  EXPECT_EQ(got->screenshotPath, "shot.png");
  EXPECT_EQ(got->frames, 3);
  EXPECT_EQ(scene, "race");
  r = run({"--data-dir", dir.str(), "--bench-frames", "20", "--quality", "medium"}, desktop);
  EXPECT_EQ(got->benchFrames, 20);
  EXPECT_EQ(got->quality, "medium");
  // No --scene was given. The string still held race from the run before, so menu also shows that
  // the runner was called again.
  EXPECT_EQ(scene, "menu");
}

TEST(CliPrefs, SetGetListRoundTripThroughTheSave) {
  TempDir dir;
  // Takes the words by value and puts the data folder in front of them. Each call is a complete
  // run of its own, so a value read back has been through the save on disk.
  auto prefs = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"--data-dir", dir.str(), "prefs"});
    return run(args);
  };
  EXPECT_EQ(prefs({"set", "scor", "float", "1350"}).status, 0);
  // After prefs set a leading minus belongs to the value and doesn't start an option.
  EXPECT_EQ(prefs({"set", "secili", "int", "-7"}).status, 0);
  EXPECT_EQ(prefs({"set", "jant", "float", "2.5"}).status, 0);
  EXPECT_EQ(prefs({"set", "RandomName", "string", "Ayşe Nur"}).status, 0);
  // The same holds for text with two dashes, which would be refused as an unknown option
  // elsewhere.
  EXPECT_EQ(prefs({"set", "User0", "string", "--not-an-option"}).status, 0);
  // The plus sign is accepted but not kept: the list below shows 300.
  EXPECT_EQ(prefs({"set", "Randomprcie", "int", "+300"}).status, 0);

  EXPECT_EQ(prefs({"get", "scor"}).out, "1350\n");
  EXPECT_EQ(prefs({"get", "secili"}).out, "-7\n");
  EXPECT_EQ(prefs({"get", "jant"}).out, "2.5\n");
  EXPECT_EQ(prefs({"get", "RandomName"}).out, "Ayşe Nur\n");
  EXPECT_EQ(prefs({"get", "User0"}).out, "--not-an-option\n");
  // Keys of the game that are not stored print their type's default.
  EXPECT_EQ(prefs({"get", "Moto3"}).out, "0\n");
  // The default of a string is empty, yet its line end is still printed.
  EXPECT_EQ(prefs({"get", "User5"}).out, "\n");
  // Moto20 is neither stored nor a key the game knows, so there is no type to take a default from.
  // The command fails with 1 and names the key on stderr, while Moto3 above succeeds with 0.
  Result unknown = prefs({"get", "Moto20"});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.out, "");
  EXPECT_NE(unknown.err.find("Moto20"), std::string::npos);

  Result list = prefs({"list"});
  EXPECT_EQ(list.status, 0);
  // Fields are separated by tabs and keys sorted by byte value, so capitals come first: User0
  // stands before jant. Moto3 and User5 are absent, which shows that get doesn't store the
  // defaults it prints.
  EXPECT_EQ(list.out,
            "RandomName\tstring\tAyşe Nur\n"
            "Randomprcie\tint\t300\n"
            "User0\tstring\t--not-an-option\n"
            "jant\tfloat\t2.5\n"
            "scor\tfloat\t1350\n"
            "secili\tint\t-7\n");

  // A write replaces the type; the game's own type is pointed out.
  Result retyped = prefs({"set", "scor", "int", "5"});
  // The mismatch is only a note on stderr: the write goes through with status 0, and the next get
  // reads the int.
  EXPECT_EQ(retyped.status, 0);
  EXPECT_EQ(retyped.err, "sprintduel: note: the game reads scor as float\n");
  EXPECT_EQ(prefs({"get", "scor"}).out, "5\n");
}

TEST(CliPrefs, AnUnusableDataFolderExitsThreeNamingIt) {
  TempDir dir;
  cli_support::writeFile(dir.path() / "plain", "not a folder");
  // A path below a regular file can't be created by any user, so this fails even when the tests
  // run as root, where a folder without write permission would not.
  const std::string bad = dir.str("plain") + "/save";
  // Listing, setting and a headless run all need the save, and each must fail in the same way.
  for (auto args : std::vector<std::vector<std::string>>{
           {"prefs", "list"}, {"prefs", "set", "scor", "float", "1"}, {"--headless"}}) {
    args.insert(args.begin(), {"--data-dir", bad});
    Result r = run(args);
    EXPECT_EQ(r.status, app::kExitSave);
    EXPECT_NE(r.err.find(bad), std::string::npos) << r.err;
    // The first newline must be the last character. An empty text would pass too, with npos on
    // both sides, but the check above has ruled that out.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
  }
}

// Goes down the order of choice: the folder given, then an absolute XDG_DATA_HOME, then HOME, then
// none. It changes the environment of the whole test process, so its checks are EXPECT, not
// ASSERT: a failed one still reaches the restore calls at the end.
TEST(Cli, DataFolderFollowsXdgThenHome) {
  // Copies the value, since the pointer from getenv may not outlast a setenv. An unset variable
  // becomes nullopt, which keeps it apart from one set to an empty text.
  auto keep = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  auto restore = [](const char* name, const std::optional<std::string>& v) {
    // A variable that was unset must be unset again, not left empty.
    if (v)
      setenv(name, v->c_str(), 1);
    else
      unsetenv(name);
  };
  auto xdg = keep("XDG_DATA_HOME"), home = keep("HOME");
  app::CliOptions o;
  setenv("XDG_DATA_HOME", "/x/data", 1);
  setenv("HOME", "/h", 1);
  EXPECT_EQ(app::dataFolder(o), std::filesystem::path("/x/data/sprintduel"));
  setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored
  EXPECT_EQ(app::dataFolder(o), std::filesystem::path("/h/.local/share/sprintduel"));
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(app::dataFolder(o), std::filesystem::path("/h/.local/share/sprintduel"));
  o.dataDir = "/given";
  EXPECT_EQ(app::dataFolder(o), std::filesystem::path("/given"));
  // The given folder would win over the environment, so it has to go before the case with neither
  // variable; XDG_DATA_HOME is still unset from above.
  o.dataDir.reset();
  unsetenv("HOME");
  EXPECT_EQ(app::dataFolder(o), std::nullopt);
  restore("XDG_DATA_HOME", xdg);
  restore("HOME", home);
}

TEST(Cli, OptionsTakeTheEqualsFormToo) {
  TempDir dir;
  Result r = run({"--data-dir=" + dir.str(), "--headless", "--frames=2", "--seed=9"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The file proves that the path after the equals sign was the one used.
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "prefs.db"));
}
