/*
 * Checks the script language at two levels. The ScriptParse tests call parseScript directly and
 * compare its error messages and parsed commands. The HeadlessScript tests run the whole command
 * line on the fixture scenes, mostly through runScript, which writes the script to a temporary
 * folder and collects the exit status, the output, the state dump and the stored prefs. Error
 * texts are compared in full, so changing a message's wording means changing it here too.
 */
#include "app/headless/script.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/cli_support.hpp"
#include "app/fixture_scenes.hpp"

using app::headless::Op;
using app::headless::Program;
using cli_support::firstLine;
using cli_support::Result;
using cli_support::TempDir;

namespace {

// Runs `script` headless on the fixture scenes with a fresh save; extra args go after.
struct ScriptRunResult : Result {
  // Stays null when the run wrote no dump, which is why tests ask is_object() before reading from
  // it.
  nlohmann::json dump;
  std::string prefs;  // `prefs list` of the save afterwards
};

// Makes two runs on one save folder: the first plays the script, the second lists the prefs it
// left behind. The dump and the prefs are read while the temporary folder is still in scope.
ScriptRunResult runScript(const std::string& script, std::vector<std::string> extra = {}) {
  TempDir dir;
  cli_support::writeFile(dir.path() / "t.sds", script);
  std::vector<std::string> args = {"--headless",        "--data-dir",     dir.str("save"),
                                   "--script",          dir.str("t.sds"), "--dump-state",
                                   dir.str("dump.json")};
  // Appended last, so a test can add options such as --frames or --dt to the fixed ones.
  args.insert(args.end(), extra.begin(), extra.end());
  ScriptRunResult r;
  // Assigns only the Result base, which leaves dump and prefs to be filled below.
  static_cast<Result&>(r) = cli_support::run(args, cli_fixture::buildList());
  // Messages name the file as given; make them stable for the tests.
  for (std::string* s : {&r.err, &r.out}) {
    std::string path = dir.str("t.sds");
    // Replaces every occurrence of the full path. The loop ends because the shorter "t.sds" put in
    // its place can't contain that path again.
    for (size_t p; (p = s->find(path)) != std::string::npos;) s->replace(p, path.size(), "t.sds");
  }
  // A script refused at parsing leaves no dump file, and parsing a missing one would hide the
  // error the test is after.
  if (std::filesystem::exists(dir.path() / "dump.json"))
    r.dump = nlohmann::json::parse(cli_support::readFile(dir.path() / "dump.json"));
  // Without a save folder prefs stays empty, so a test can tell that nothing was stored.
  if (std::filesystem::exists(dir.path() / "save"))
    r.prefs =
        cli_support::run({"--data-dir", dir.str("save"), "prefs", "list"}, cli_fixture::buildList())
            .out;
  return r;
}

}  // namespace

TEST(ScriptParse, MalformedLinesNameFileLineAndCause) {
  struct Case {
    std::string text;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"# intro\n\n  fly away\n", "s.sds:3: unknown command 'fly'"},
      {"wait\n", "s.sds:1: wait: missing SECONDS"},
      {"wait 1 2\n", "s.sds:1: wait: too many arguments"},
      {"wait soon\n",
       "s.sds:1: wait: SECONDS must be a number of seconds from 0 to 1e9, got 'soon'"},
      {"wait -1\n", "s.sds:1: wait: SECONDS must be a number of seconds from 0 to 1e9, got '-1'"},
      {"frames 1.5\n",
       "s.sds:1: frames: N must be a whole number from 0 to 1000000000000, got '1.5'"},
      {"wait 1e18\n",
       "s.sds:1: wait: SECONDS must be a number of seconds from 0 to 1e9, got '1e18'"},
      {"frames 1000000000001\n",
       "s.sds:1: frames: N must be a whole number from 0 to 1000000000000, got '1000000000001'"},
      {"click\n", "s.sds:1: click: missing NAME"},
      {"click Play Now\n", "s.sds:1: click: too many arguments"},
      {"click \"Play Now\n", "s.sds:1: unterminated quote"},
      {"tap 10\n", "s.sds:1: tap: missing Y"},
      {"tap 10 y\n", "s.sds:1: tap: Y must be a number, got 'y'"},
      {"drag 1 2 3 4\n", "s.sds:1: drag: missing SECONDS"},
      {"type\n", "s.sds:1: type: missing TEXT"},
      {"key press a\n", "s.sds:1: key: expected down or up, got 'press'"},
      {"key down hyperspace\n", "s.sds:1: key: unknown key 'hyperspace'"},
      {"key down\n", "s.sds:1: key: missing KEY"},
      {"hold space\n", "s.sds:1: hold: missing SECONDS"},
      {"hold nokey 1\n", "s.sds:1: hold: unknown key 'nokey'"},
      {"ad skip\n", "s.sds:1: ad: expected finish or close, got 'skip'"},
      {"scene\n", "s.sds:1: scene: missing NAME"},
      {"scene v9\n", "s.sds:1: scene: no scene named 'v9' in the build list"},
      {"expect\n", "s.sds:1: expect: missing active|inactive|text|pref|scene"},
      {"expect visible X\n",
       "s.sds:1: expect: expected active, inactive, text, pref or scene, got 'visible'"},
      {"expect text Label\n", "s.sds:1: expect: missing TEXT"},
      {"expect pref scor\n", "s.sds:1: expect: missing VALUE"},
      {"expect active A B\n", "s.sds:1: expect: too many arguments"},
      {"frames 1\r\nframes x\r\n",
       "s.sds:2: frames: N must be a whole number from 0 to 1000000000000, got 'x'"},
  };
  // With the build list at hand the parser can refuse a scene that isn't in it, such as v9, before
  // anything runs.
  engine::BuildList scenes = cli_fixture::buildList();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Program p;
    std::string error;
    EXPECT_FALSE(app::headless::parseScript(c.text, "s.sds", p, error, &scenes));
    EXPECT_EQ(error, c.error);
    // Holds even where an earlier line was good, as in the last case: a failed parse hands over no
    // part of the script.
    EXPECT_TRUE(p.commands.empty());
  }
}

// Passes no build list, which the parser doesn't require. A text loses the spaces around it unless
// it is one quoted string as a whole; then the quotes go, the inner spaces stay and \" becomes a
// quote.
TEST(ScriptParse, NamesMayBeQuotedAndTextsRunToTheEndOfTheLine) {
  Program p;
  std::string error;
  ASSERT_TRUE(
      app::headless::parseScript("click \"Play Now\"\n"
                                 "type   Ali Veli  \n"
                                 "expect text \"Big Label\" Merhaba Ali Veli\n"
                                 "expect pref RandomName \"\"\n"
                                 "expect pref User0 \"  spaced \\\"x\\\" \"\n"
                                 "expect text Label \"a\" and \"b\"\n"
                                 "key down left_ctrl\n"
                                 "hold space 0.5\n"
                                 "drag 1 2 3.5 -4 0.25\n",
                                 "s.sds", p, error))
      << error;
  // Fatal on a mismatch, because the lines below index into the commands.
  ASSERT_EQ(p.commands.size(), 9u);
  EXPECT_EQ(p.commands[0].op, Op::Click);
  EXPECT_EQ(p.commands[0].name, "Play Now");
  EXPECT_EQ(p.commands[1].text, "Ali Veli");
  EXPECT_EQ(p.commands[2].name, "Big Label");
  EXPECT_EQ(p.commands[2].text, "Merhaba Ali Veli");
  // Quotes are how a script asks for an empty text; with nothing after the key the parser reports
  // a missing VALUE.
  EXPECT_EQ(p.commands[3].text, "");
  EXPECT_EQ(p.commands[4].text, "  spaced \"x\" ");
  EXPECT_EQ(p.commands[5].text, "\"a\" and \"b\"");  // not one quoted string: taken as it is
  EXPECT_EQ(p.commands[6].key, engine::Key::LeftCtrl);
  EXPECT_EQ(p.commands[7].op, Op::Hold);
  EXPECT_DOUBLE_EQ(p.commands[7].seconds, 0.5);
  EXPECT_EQ(p.commands[8].to, engine::Vec2(3.5f, -4));
  // Commands keep their source line, which later failures at run time are reported with.
  EXPECT_EQ(p.commands[8].line, 9);
}

TEST(HeadlessScript, AMalformedScriptRunsNoFrame) {
  ScriptRunResult r = runScript("tap 150 130\ntype Ada\nclick SaveButton\nfly\n");
  EXPECT_EQ(r.status, app::kExitUsage);
  EXPECT_EQ(r.err, "t.sds:4: unknown command 'fly'\n");
  EXPECT_FALSE(r.dump.is_object());  // nothing ran, nothing dumped
  // No User0 here: the save button was never clicked.
  EXPECT_EQ(r.prefs, "");
}

// A script that can't be read to its end is refused before the save is touched.
TEST(HeadlessScript, AScriptThatIsNoFileOrTooBigIsBadUsage) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "folder");
  cli_support::writeFile(dir.path() / "big.sds", "frames 1\n");
  // 16u << 20 is 16777216, the limit itself, so the file is exactly one byte over it.
  std::filesystem::resize_file(dir.path() / "big.sds", (16u << 20) + 1);  // sparse: quick
  const std::vector<std::pair<std::string, std::string>> cases = {
      {dir.str("none"), ": cannot read the script: No such file or directory"},
      {dir.str("folder"), ": the script is a folder, not a file"},
      {"/dev/zero", ": the script is not a regular file (a device, pipe or socket)"},
      {dir.str("big.sds"),
       ": the script is 16777217 bytes, over the limit of 16 MB (16777216 bytes)"},
  };
  for (const auto& [path, why] : cases) {
    SCOPED_TRACE(path);
    // Calls run directly, as runScript would write a readable script of its own.
    Result r = cli_support::run({"--headless", "--data-dir", dir.str("save"), "--script", path},
                                cli_fixture::buildList());
    EXPECT_EQ(r.status, app::kExitUsage);
    EXPECT_EQ(r.err, path + why + "\n");
  }
  // Checked after the loop: the four runs share this save path, so any of them creating it would
  // fail here.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "save"));
}

// Walks through most commands in one run, where later lines build on earlier ones: the tap at
// 150,130 lands inside the name field, so the typing goes there, and the save button then copies
// that text to User0 and the greeting. spaceDowns reaches 1 after the hold and 2 after the
// separate key press. Going back with "scene menu" builds the menu anew, which is why the name
// field is empty at the end.
TEST(HeadlessScript, APassingScriptDrivesTheFixture) {
  ScriptRunResult r = runScript(
      "# the name field is at 100..400 x 100..160\n"
      "expect scene menu\n"
      "expect active Title\n"
      "expect inactive Secret\n"
      "expect text NameField \"\"\n"
      "tap 150 130\n"
      "type Ada Lovelace\n"  // the field keeps 8 characters
      "expect text NameField Ada Love\n"
      "click SaveButton\n"
      "expect text Greeting Merhaba Ada Love\n"  // on the greeting's child
      "expect pref User0 Ada Love\n"
      "expect pref scor 0\n"  // a key of the game that isn't stored: its default
      "hold space 0.1\n"
      "expect pref spaceDowns 1\n"
      "key down space\n"
      "key up space\n"
      "expect pref spaceDowns 2\n"
      "drag 10 20 110 70 0.05\n"
      "expect pref touchEndX 110\n"
      "expect pref touchEndY 70\n"
      "click PlayButton\n"
      "expect pref played 1\n"
      "frames 1\n"  // the load requested by the button happens at the next frame
      "expect scene race\n"
      "expect text Counter frame 1\n"
      "scene menu\n"
      "expect scene menu\n"
      "expect text NameField \"\"\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  ASSERT_TRUE(r.dump.is_object());
  // The dump is taken after the script's last command, so it shows the menu again and not the
  // race.
  EXPECT_EQ(r.dump.at("scene").get<std::string>(), "menu");
}

// Expectations take no frame. Waits are counted in whole frames: 0.5 s is 30, while 0.001 s still
// takes 1 and 0 s takes none. Input commands need frames because the scene sees a press and its
// release in separate updates.
TEST(HeadlessScript, CommandsTakeTheirFramesAndTheRunLastsAsLongAsTheScript) {
  struct Case {
    std::string script;
    int frames;
  };
  // At 1/60 s a frame.
  const std::vector<Case> cases = {
      {"", 0},
      {"expect scene menu\n", 0},
      {"wait 0\n", 0},
      {"frames 7\n", 7},
      {"wait 0.5\n", 30},
      {"wait 0.001\n", 1},
      {"click SaveButton\n", 1},
      {"type x\nkey down a\nkey up a\n", 3},
      {"tap 1 1\n", 2},
      {"hold space 0.1\n", 7},      // down, 6 frames held, up
      {"drag 0 0 10 10 0.1\n", 8},  // press, 6 moves, release
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    ScriptRunResult r = runScript(c.script);
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(r.dump.is_object());
    // The script alone sets the length here, so the frame count in the dump is the sum of what its
    // commands took.
    EXPECT_EQ(r.dump.at("frame").get<double>(), c.frames);
  }
  // With another frame length, frames keeps its count and the time follows (3 x 0.5 = 1.5 s),
  // while wait keeps its time and the count follows (1 / 0.25 = 4).
  ScriptRunResult r = runScript("frames 3\n", {"--dt", "0.5"});
  EXPECT_DOUBLE_EQ(r.dump.at("time").get<double>(), 1.5);
  r = runScript("wait 1\n", {"--dt", "0.25"});
  EXPECT_EQ(r.dump.at("frame").get<double>(), 4);
}

// The limit given on the command line decides the length, whether the script is shorter or longer
// than that.
TEST(HeadlessScript, FramesOrSecondsBoundTheRun) {
  // A short script runs on to the end of the frames asked for...
  ScriptRunResult r = runScript("frames 2\nexpect scene menu\n", {"--frames", "10"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.dump.at("frame").get<double>(), 10);
  // Half a second at the default 1/60 s a frame makes 30 frames, even with an empty script.
  r = runScript("", {"--seconds", "0.5"});
  EXPECT_EQ(r.dump.at("frame").get<double>(), 30);
  // ...expectations standing right at the end are still checked...
  r = runScript("frames 2\nexpect scene race\n", {"--frames", "2"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "t.sds:2: expected scene \"race\", got \"menu\"\n");
  // ...and a script cut short by them fails, naming where it stopped.
  r = runScript("frames 2\nclick PlayButton\nexpect pref played 1\n", {"--frames", "2"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "t.sds:2: not reached: the run ended after 2 frames\n");
  EXPECT_EQ(r.dump.at("frame").get<double>(), 2);
}

// Can't use runScript, which always passes --script. An empty script runs 0 frames, but no script
// at all runs 1.
TEST(HeadlessScript, WithoutScriptOrLengthOneFrameRuns) {
  TempDir dir;
  Result r = cli_support::run(
      {"--headless", "--data-dir", dir.str(), "--dump-state", dir.str("d.json"), "--scene", "race"},
      cli_fixture::buildList());
  ASSERT_EQ(r.status, 0) << r.err;
  nlohmann::json d = nlohmann::json::parse(cli_support::readFile(dir.path() / "d.json"));
  EXPECT_EQ(d.at("frame").get<double>(), 1);
  EXPECT_EQ(d.at("scene").get<std::string>(), "race");
  // The index counts from 0 in the order of the build list, where race comes second.
  EXPECT_EQ(d.at("buildIndex").get<double>(), 1);
}

// Covers a failure of each expectation and of click and ad. Texts must match in full: "Sprint"
// doesn't pass for "Sprint Duel". An unstored key the game knows compares by its default, while an
// unknown one has no value to compare.
TEST(HeadlessScript, TheFirstFailureStopsTheRunWithExitOne) {
  struct Case {
    std::string script;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"frames 1\nexpect active Secret\nclick PlayButton\n",
       "t.sds:2: expected Secret active, got inactive"},
      {"expect inactive Title\n", "t.sds:1: expected Title inactive, got active"},
      {"expect active Ghost\n", "t.sds:1: expected Ghost active, got no object named \"Ghost\""},
      {"expect text Title Sprint\n",
       "t.sds:1: expected text \"Sprint\" on Title, got \"Sprint Duel\""},
      {"expect text Watcher x\n", "t.sds:1: expected text \"x\" on Watcher, got no text"},
      {"expect pref scor 1350\n", "t.sds:1: expected pref scor \"1350\", got \"0\""},
      {"expect pref nokey 1\n",
       "t.sds:1: expected pref nokey \"1\", got no such key (not stored and not a key of the "
       "game)"},
      {"expect scene race\n", "t.sds:1: expected scene \"race\", got \"menu\""},
      {"click Title\n", "t.sds:1: click Title: no active button named \"Title\""},
      {"click Secret\n", "t.sds:1: click Secret: no active button named \"Secret\""},
      {"ad finish\n", "t.sds:1: ad: no advertisement is showing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    // The added lines would store "played" and load the race, so they leave clear traces if the
    // run goes on past the failure.
    ScriptRunResult r = runScript(c.script + "click PlayButton\nframes 1\n");
    EXPECT_EQ(r.status, app::kExitExpectation);
    // The whole error output is one message, so no second failure was reported.
    EXPECT_EQ(r.err, c.error + "\n");
    // Nothing after the failure ran; the dump shows where the run stopped.
    EXPECT_EQ(r.prefs.find("played"), std::string::npos);
    // A failed expectation still writes the dump, unlike a script that doesn't parse.
    ASSERT_TRUE(r.dump.is_object());
    EXPECT_EQ(r.dump.at("scene").get<std::string>(), "menu");
  }
}
