// Runs of the real sprintduel binary.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/cli_support.hpp"
#include "scenes/content.hpp"

using cli_support::TempDir;

namespace {

// Runs the built binary as a child process and checks what a user would see: exit status, printed
// text and files left behind. The tests hand their arguments to a helper that forks, executes,
// waits, and then reads the captured output back from a temporary folder. The signal test starts
// and waits in separate steps instead, because it has to act while the child is still running.
struct Child {
  pid_t pid = -1;
};

// Starts the binary with stdout and stderr going to files in `dir`.
Child start(const std::vector<std::string>& args, const TempDir& dir) {
  std::vector<std::string> argv = {SD_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  std::string out = dir.str("stdout"), err = dir.str("stderr");
  pid_t pid = fork();
  if (pid == 0) {
    // O_TRUNC lets one folder serve several runs in turn: each run replaces the output of the one
    // before.
    int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(o, 1);
    dup2(e, 2);
    // execv needs a null-terminated array of mutable pointers. These point into argv's strings,
    // which stay alive until the new program replaces the process.
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    execv(cargv[0], cargv.data());
    // Reached only when execv fails. Leaving here keeps the forked copy of the test process from
    // going on to run tests itself.
    _exit(127);
  }
  return {pid};
}

// Folds both ways of ending into one number: exit code 3 gives 3, while death by SIGTERM (15)
// gives 128 + 15 = 143.
int wait(Child c) {
  int status = 0;
  waitpid(c.pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct Outcome {
  int status;
  std::string out, err;
};

Outcome run(const std::vector<std::string>& args, const TempDir& dir) {
  // The child must have ended before the files are read, or the output could be incomplete.
  int status = wait(start(args, dir));
  return {status, cli_support::readFile(dir.path() / "stdout"),
          cli_support::readFile(dir.path() / "stderr")};
}

}  // namespace

TEST(Binary, RunsHeadlessFramesInAFreshDataFolder) {
  TempDir dir;
  Outcome r = run({"--headless", "--frames", "5", "--data-dir", dir.str("data"), "--dump-state",
                   dir.str("dump.json")},
                  dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "data" / "prefs.db"));
  EXPECT_NE(cli_support::readFile(dir.path() / "dump.json").find("\"frame\": 5"),
            std::string::npos);
}

TEST(Binary, ReportsBadUsageAndVersion) {
  TempDir dir;
  // --frames comes last on purpose, so no value follows it.
  Outcome r = run({"--headless", "--frames"}, dir);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(cli_support::firstLine(r.err), "sprintduel: --frames needs a value");
  r = run({"--version"}, dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, std::string("sprintduel ") + SD_VERSION + "\n");
}

TEST(Binary, ABrokenSaveIsKeptAsideAndTheGameStarts) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "data");
  const std::string junk = "this is not a database, but the player's file all the same\n";
  cli_support::writeFile(dir.path() / "data" / "prefs.db", junk);
  Outcome r = run({"--headless", "--frames", "2", "--data-dir", dir.str("data")}, dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("prefs.db"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("the game goes on with a new save: no row of it could be read"),
            std::string::npos)
      << r.err;
  // The old file is still there under another name, byte for byte.
  int kept = 0;
  // Matches by content, so the test doesn't depend on the name chosen for the kept file.
  for (auto& e : std::filesystem::directory_iterator(dir.path() / "data"))
    if (e.path().filename() != "prefs.db" && cli_support::readFile(e.path()) == junk) ++kept;
  EXPECT_EQ(kept, 1);
  // And the fresh save works.
  EXPECT_EQ(run({"--data-dir", dir.str("data"), "prefs", "set", "scor", "float", "5"}, dir).status,
            0);
  EXPECT_EQ(run({"--data-dir", dir.str("data"), "prefs", "get", "scor"}, dir).out, "5\n");
}

TEST(Binary, SigtermEndsAHeadlessRunNormally) {
  for (int sig : {SIGTERM, SIGINT}) {
    // A new folder for each signal, so the wait below can't be satisfied by the previous run's
    // save.
    TempDir dir;
    // Far more frames than the test waits for, so the signal is what ends the run.
    Child c = start({"--headless", "--frames", "2000000000", "--data-dir", dir.str("data"),
                     "--dump-state", dir.str("dump.json")},
                    dir);
    // Wait until the save exists, so the run is past start-up.
    for (int i = 0; i < 500 && !std::filesystem::exists(dir.path() / "data" / "prefs.db"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kill(c.pid, sig);
    EXPECT_EQ(wait(c), 0) << "signal " << sig;
    EXPECT_NE(cli_support::readFile(dir.path() / "stderr").find("interrupted"), std::string::npos);
    // The run stopped early and still said where it was.
    EXPECT_NE(cli_support::readFile(dir.path() / "dump.json").find("\"frame\""), std::string::npos);
  }
}

TEST(Binary, ContentThatFailsItsCheckStopsTheStartWithTheFileEntryAndReason) {
  TempDir dir;
  const auto content = dir.path() / "content";
  std::filesystem::create_directories(content);
  std::filesystem::copy(scenes::content::contentDir(), content,
                        std::filesystem::copy_options::recursive);
  const auto file = content / "vehicles" / "01-brisa-roadster.json";
  std::string text = cli_support::readFile(file);
  // The 12 characters replaced are exactly "mass": 1050 with its quotes. If that text is absent,
  // replace throws and the test fails instead of running on unchanged content.
  text.replace(text.find("\"mass\": 1050"), 12, "\"mass\": \"heavy\"");
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // binary starts.
  std::ofstream(file) << text;
  // The child inherits this through fork and execv; it is unset afterwards so that later tests in
  // this process don't see it.
  setenv("SPRINTDUEL_CONTENT_DIR", content.c_str(), 1);
  Outcome r = run({"--headless", "--frames", "1", "--data-dir", dir.str("data")}, dir);
  unsetenv("SPRINTDUEL_CONTENT_DIR");
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(cli_support::firstLine(r.err),
            "sprintduel: " + file.string() + ": /drive/mass: must be a number");
  // No save may have been created: the content check has to stop the start before that.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "data" / "prefs.db"));
}
